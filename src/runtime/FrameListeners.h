#pragma once
// Per-frame handlers, called once per 30 fps update step with the loop's time.
// A handler may add or remove handlers (itself included) while it runs: a
// removed one is only marked and is dropped once the run is over, so no
// callable is destroyed while it may still be on the call stack, and one added
// during a run first runs on the next.
#include <cstdint>
#include <functional>
#include <vector>

namespace kelvarro {

class FrameListeners {
  public:
    using Id = std::uint64_t;
    using Listener = std::function<void(double nowMs)>;

    Id add(Listener listener) {
        (depth_ > 0 ? added_ : entries_).push_back({nextId_, std::move(listener), true});
        return nextId_++;
    }
    bool remove(Id id) {
        bool found = false;
        for (auto* list : {&entries_, &added_}) {
            for (auto& e : *list) {
                if (e.id == id && e.live) {
                    e.live = false;
                    found = true;
                }
            }
        }
        if (depth_ == 0)
            compact();
        return found;
    }
    void run(double nowMs) {
        ++depth_;
        // Nothing is added to or erased from entries_ while depth_ > 0, so the
        // entry being called stays where it is.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].live)
                entries_[i].fn(nowMs);
        }
        if (--depth_ == 0)
            compact();
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (const auto* list : {&entries_, &added_}) {
            for (const auto& e : *list)
                n += e.live ? 1 : 0;
        }
        return n;
    }

  private:
    struct Entry {
        Id id;
        Listener fn;
        bool live;
    };
    void compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
        for (auto& e : added_) {
            if (e.live)
                entries_.push_back(std::move(e));
        }
        added_.clear();
    }
    std::vector<Entry> entries_, added_;
    Id nextId_ = 1;
    int depth_ = 0;
};

}  // namespace kelvarro
