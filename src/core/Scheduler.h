#pragma once
// Timers on an injected millisecond clock. Nothing here reads a real clock:
// the owner (the app loop, the headless driver, the simulator, a test) moves
// time forward with advanceTo(), and due timers fire in the order of their due
// times, ties in the order they were first scheduled.
//
// Timers live in a slab of reusable slots, so scheduling allocates nothing
// once the slab and the queue have grown to the game's working size (keep
// callbacks small, a few pointers, so Callback stores them inline).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/Callback.h"

namespace kelvarro {

using TimerId = std::uint64_t;  // 0 never names a timer
inline constexpr int kEndless = 0;

class Scheduler {
  public:
    using Callback = kelvarro::Callback;

    // Fires `callback` after delayMs, then every delayMs again until it has
    // fired `iterations` times (kEndless: until cancelled). A timer scheduled
    // from inside a callback counts its delay from the firing timer's due time.
    template <class F>
    TimerId schedule(double delayMs, F&& callback, int iterations = 1) {
        Slot& slot = claim(delayMs, iterations);
        if constexpr (std::is_same_v<std::decay_t<F>, Callback>) {
            slot.callback = std::move(callback);
        } else {
            slot.callback.emplace(std::forward<F>(callback));  // built in place, never moved
        }
        return arm(slot);
    }

    // All three do nothing (and return false / -1) for a timer that already
    // fired its last time, was cancelled, or never existed.
    bool cancel(TimerId id);
    double pause(TimerId id);  // remaining ms until the next firing, or -1
    bool resume(TimerId id);

    bool isPending(TimerId id) const;  // will still fire (paused timers count)
    bool isPaused(TimerId id) const;
    double remaining(TimerId id) const;  // -1 when not pending

    // Fires every timer due at or before nowMs, then sets the clock to nowMs.
    // Not to be called from inside a timer's callback.
    void advanceTo(double nowMs);
    // Fires timers in order until none is left running, the ones they schedule
    // included; the clock ends at the last due time. For runs that play on
    // without waiting (endless timers would keep it going for ever).
    void drain();
    double now() const { return now_; }
    // Due time of the earliest running (not paused) timer.
    std::optional<double> nextDue() const;
    std::size_t pendingCount() const { return live_; }
    void clear();

  private:
    struct Slot {
        Callback callback;
        double delay = 0;
        double due = 0;           // while paused: the time that was left
        std::uint64_t order = 0;  // ties fire in the order timers were first scheduled
        Slot* nextFree = nullptr;
        std::uint32_t index = 0;
        std::uint32_t generation = 1;
        int iterationsLeft = 1;  // kEndless: forever
        bool used = false;
        bool paused = false;
        bool firing = false;  // its callback is running right now
    };
    // A running timer has exactly one entry in the queue; a paused one has none.
    struct Entry {
        double due;
        std::uint64_t order;
        Slot* slot;
    };
    // Without branches: ties are common (steps of several timers meet), so
    // which way a comparison goes is hard to guess.
    static bool firesBefore(const Entry& a, double due, std::uint64_t order) {
        return (a.due < due) | ((a.due == due) & (a.order < order));
    }

    Slot& claim(double delayMs, int iterations) {
        Slot* slot = firstFree_;
        if (slot) {
            firstFree_ = slot->nextFree;
        } else {
            slot = &slots_.add();
        }
        slot->used = true;
        slot->paused = false;
        slot->delay = delayMs < 0 ? 0 : delayMs;
        slot->iterationsLeft = iterations < 0 ? kEndless : iterations;
        // A repeating timer needs a period, or advanceTo() would never return.
        if (slot->iterationsLeft != 1 && slot->delay < 1)
            slot->delay = 1;
        slot->due = now_ + slot->delay;
        slot->order = nextOrder_++;
        ++live_;
        return *slot;
    }
    TimerId arm(Slot& slot) {
        enqueue(slot.due, slot.order, &slot);
        // The id is the slot's index and its generation, so an id of a timer
        // that is gone never reaches the slot's next timer.
        return (static_cast<TimerId>(slot.generation) << 32) | (static_cast<TimerId>(slot.index) + 1);
    }
    Slot* find(TimerId id);
    const Slot* find(TimerId id) const;
    // Inline: every schedule and every firing of a repeating timer runs them.
    void enqueue(double due, std::uint64_t order, Slot* slot) {
        queue_.push_back(Entry{due, order, slot});
        insertFrom(queue_.size() - 1, due, order, slot);
    }
    // Writes the entry at `at`, or further towards the front past every entry
    // that fires before it; the rest of the queue is sorted. The entry comes in
    // registers: reading it back from a just-written slot of the array would
    // stall on the store.
    void insertFrom(std::size_t at, double due, std::uint64_t order, Slot* slot) {
        Entry* const first = queue_.data();
        Entry* place = first + at;
        while (place != first && firesBefore(place[-1], due, order)) {
            *place = place[-1];
            --place;
        }
        place->due = due;
        place->order = order;
        place->slot = slot;
    }
    void unqueue(const Slot& slot);
    void retire(Slot& slot);
    void recycle(Slot& slot);
    // Inlined into the two loops that fire timers: it runs for every firing.
    [[gnu::always_inline]] inline void fireNext();

    double now_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::size_t live_ = 0;
    // Slots in pages of 64 that never move: the queue points at them, and a
    // running callback's slot stays put while the callback schedules more.
    class Slots {
      public:
        Slot& operator[](std::uint32_t i) { return pages_[i >> 6][i & 63]; }
        const Slot& operator[](std::uint32_t i) const { return pages_[i >> 6][i & 63]; }
        std::uint32_t size() const { return size_; }
        Slot& add() {
            if ((size_ & 63) == 0)
                pages_.push_back(std::make_unique<Slot[]>(64));
            Slot& slot = (*this)[size_];
            slot.index = size_++;
            return slot;
        }

      private:
        std::vector<std::unique_ptr<Slot[]>> pages_;
        std::uint32_t size_ = 0;
    };
    Slots slots_;
    Slot* firstFree_ = nullptr;  // free slots, linked through nextFree
    // Sorted, the last to fire first: the next one is at the back. The game
    // and the simulator keep only a handful pending, so a sorted array beats a heap.
    std::vector<Entry> queue_;
};

}  // namespace kelvarro
