#include "core/Scheduler.h"

#include <utility>

namespace kelvarro {

TimerId Scheduler::schedule(double delayMs, Callback callback, int iterations) {
    const TimerId id = nextId_++;
    Timer& timer = timers_[id];
    timer.delay = delayMs < 0 ? 0 : delayMs;
    timer.due = now_ + timer.delay;
    timer.iterationsLeft = iterations < 0 ? kEndless : iterations;
    // A repeating timer needs a period, or advanceTo() would never return.
    if (timer.iterationsLeft != 1 && timer.delay < 1)
        timer.delay = 1;
    timer.callback = std::move(callback);
    timer.order = nextOrder_++;
    enqueue(id, timer);
    return id;
}

void Scheduler::enqueue(TimerId id, Timer& timer) {
    ++timer.generation;
    queue_.push(Entry{timer.due, timer.order, id, timer.generation});
}

bool Scheduler::cancel(TimerId id) {
    return timers_.erase(id) > 0;
}

double Scheduler::pause(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end())
        return -1;
    Timer& timer = it->second;
    if (!timer.paused) {
        timer.paused = true;
        timer.remainingWhenPaused = timer.due > now_ ? timer.due - now_ : 0;
        ++timer.generation;  // the queued entry goes stale
    }
    return timer.remainingWhenPaused;
}

bool Scheduler::resume(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end() || !it->second.paused)
        return false;
    Timer& timer = it->second;
    timer.paused = false;
    timer.due = now_ + timer.remainingWhenPaused;
    enqueue(id, timer);
    return true;
}

bool Scheduler::isPending(TimerId id) const {
    return timers_.count(id) > 0;
}

bool Scheduler::isPaused(TimerId id) const {
    auto it = timers_.find(id);
    return it != timers_.end() && it->second.paused;
}

double Scheduler::remaining(TimerId id) const {
    auto it = timers_.find(id);
    if (it == timers_.end())
        return -1;
    const Timer& timer = it->second;
    if (timer.paused)
        return timer.remainingWhenPaused;
    return timer.due > now_ ? timer.due - now_ : 0;
}

void Scheduler::dropStale() const {
    while (!queue_.empty()) {
        const Entry& top = queue_.top();
        auto it = timers_.find(top.id);
        if (it != timers_.end() && !it->second.paused && it->second.generation == top.generation)
            return;
        queue_.pop();
    }
}

std::optional<double> Scheduler::nextDue() const {
    dropStale();
    if (queue_.empty())
        return std::nullopt;
    return queue_.top().due;
}

void Scheduler::advanceTo(double nowMs) {
    for (;;) {
        dropStale();
        if (queue_.empty() || queue_.top().due > nowMs)
            break;
        const Entry entry = queue_.top();
        queue_.pop();
        auto it = timers_.find(entry.id);
        Timer& timer = it->second;
        if (entry.due > now_)
            now_ = entry.due;
        const bool last = timer.iterationsLeft == 1;
        if (last) {
            // Move the callback out first: it may schedule, cancel or pause anything.
            Callback callback = std::move(timer.callback);
            timers_.erase(it);
            callback();
        } else {
            if (timer.iterationsLeft > 1)
                --timer.iterationsLeft;
            timer.due = entry.due + timer.delay;
            enqueue(entry.id, timer);
            Callback callback = timer.callback;  // the timer may be cancelled inside
            callback();
        }
    }
    if (nowMs > now_)
        now_ = nowMs;
}

void Scheduler::clear() {
    timers_.clear();
    queue_ = {};
}

}  // namespace kelvarro
