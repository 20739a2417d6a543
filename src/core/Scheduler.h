#pragma once
// Timers on an injected millisecond clock. Nothing here reads a real clock:
// the owner (the app loop, the headless driver, the simulator, a test) moves
// time forward with advanceTo(), and due timers fire in the order of their due
// times, ties in the order they were scheduled.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <unordered_map>
#include <vector>

namespace kelvarro {

using TimerId = std::uint64_t;  // 0 never names a timer
inline constexpr int kEndless = 0;

class Scheduler {
  public:
    using Callback = std::function<void()>;

    // Fires `callback` after delayMs, then every delayMs again until it has
    // fired `iterations` times (kEndless: until cancelled). A timer scheduled
    // from inside a callback counts its delay from the firing timer's due time.
    TimerId schedule(double delayMs, Callback callback, int iterations = 1);

    // All three do nothing (and return false / -1) for a timer that already
    // fired its last time, was cancelled, or never existed.
    bool cancel(TimerId id);
    double pause(TimerId id);  // remaining ms until the next firing, or -1
    bool resume(TimerId id);

    bool isPending(TimerId id) const;  // will still fire (paused timers count)
    bool isPaused(TimerId id) const;
    double remaining(TimerId id) const;  // -1 when not pending

    // Fires every timer due at or before nowMs, then sets the clock to nowMs.
    void advanceTo(double nowMs);
    double now() const { return now_; }
    // Due time of the earliest running (not paused) timer.
    std::optional<double> nextDue() const;
    std::size_t pendingCount() const { return timers_.size(); }
    void clear();

  private:
    struct Timer {
        double delay = 0;
        double due = 0;
        double remainingWhenPaused = 0;
        int iterationsLeft = 1;  // kEndless: forever
        std::uint64_t generation = 0;
        std::uint64_t order = 0;  // ties fire in the order timers were first scheduled
        bool paused = false;
        Callback callback;
    };
    struct Entry {
        double due;
        std::uint64_t order;
        TimerId id;
        std::uint64_t generation;
        bool operator>(const Entry& other) const {
            return due != other.due ? due > other.due : order > other.order;
        }
    };
    void enqueue(TimerId id, Timer& timer);
    void dropStale() const;

    double now_ = 0;
    TimerId nextId_ = 1;
    std::uint64_t nextOrder_ = 0;
    std::unordered_map<TimerId, Timer> timers_;
    mutable std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue_;
};

}  // namespace kelvarro
