#pragma once
// Per-frame handlers, called once per 30 fps update step with the loop's time.
#include <cstdint>
#include <functional>
#include <vector>

namespace kelvarro {

class FrameListeners {
  public:
    using Id = std::uint64_t;
    using Listener = std::function<void(double nowMs)>;

    Id add(Listener listener) {
        (running_ ? added_ : entries_).push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    bool remove(Id id) {
        bool found = false;
        for (auto* list : {&entries_, &added_}) {
            for (auto& e : *list) {
                if (e.id == id && e.fn) {
                    e.fn = nullptr;
                    found = true;
                }
            }
        }
        if (!running_)
            compact();
        return found;
    }
    void run(double nowMs) {
        running_ = true;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].fn)
                entries_[i].fn(nowMs);
        }
        running_ = false;
        compact();
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& e : entries_)
            n += e.fn ? 1 : 0;
        for (const auto& e : added_)
            n += e.fn ? 1 : 0;
        return n;
    }

  private:
    struct Entry {
        Id id;
        Listener fn;
    };
    void compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
        for (auto& e : added_) {
            if (e.fn)
                entries_.push_back(std::move(e));
        }
        added_.clear();
    }
    std::vector<Entry> entries_, added_;
    Id nextId_ = 1;
    bool running_ = false;
};

}  // namespace kelvarro
