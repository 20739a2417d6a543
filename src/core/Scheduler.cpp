#include "core/Scheduler.h"

#include <algorithm>
#include <utility>

namespace kelvarro {
namespace {

// A timer id is its slot index and the slot's generation, so an id of a timer
// that is gone never reaches the slot's next timer.
TimerId makeId(std::uint32_t index, std::uint32_t generation) {
    return (static_cast<TimerId>(generation) << 32) | (static_cast<TimerId>(index) + 1);
}
std::uint32_t indexOf(TimerId id) {
    return static_cast<std::uint32_t>((id & 0xffffffffULL) - 1);
}
std::uint32_t generationOf(TimerId id) {
    return static_cast<std::uint32_t>(id >> 32);
}

}  // namespace

Scheduler::Slot* Scheduler::find(TimerId id) {
    if (id == 0)
        return nullptr;
    const std::uint32_t index = indexOf(id);
    if (index >= slots_.size())
        return nullptr;
    Slot& slot = slots_[index];
    return slot.used && slot.generation == generationOf(id) ? &slot : nullptr;
}

const Scheduler::Slot* Scheduler::find(TimerId id) const {
    return const_cast<Scheduler*>(this)->find(id);
}

std::uint32_t Scheduler::claim(double delayMs, int iterations) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = slots_.add();
    }
    Slot& slot = slots_[index];
    slot.used = true;
    slot.paused = false;
    slot.delay = delayMs < 0 ? 0 : delayMs;
    slot.iterationsLeft = iterations < 0 ? kEndless : iterations;
    // A repeating timer needs a period, or advanceTo() would never return.
    if (slot.iterationsLeft != 1 && slot.delay < 1)
        slot.delay = 1;
    slot.due = now_ + slot.delay;
    slot.order = nextOrder_++;
    ++live_;
    return index;
}

TimerId Scheduler::arm(std::uint32_t index) {
    enqueue(index);
    return makeId(index, slots_[index].generation);
}

void Scheduler::enqueue(std::uint32_t index) {
    Slot& slot = slots_[index];
    ++slot.queued;
    const Entry entry{slot.due, slot.order, index, slot.queued};
    // Insertion into the sorted array, from the back (the next to fire) on:
    // move every entry that fires before the new one a place further back.
    queue_.push_back(entry);
    std::size_t at = queue_.size() - 1;
    while (at > 0 && firesBefore(queue_[at - 1], entry)) {
        queue_[at] = queue_[at - 1];
        --at;
    }
    queue_[at] = entry;
}

void Scheduler::release(std::uint32_t index) {
    Slot& slot = slots_[index];
    slot.used = false;
    ++slot.generation;
    ++slot.queued;  // any queued entry goes stale
    --live_;
    // A running callback is let go of once it returns.
    if (slot.firing)
        return;
    slot.callback = nullptr;
    free_.push_back(index);
}

bool Scheduler::cancel(TimerId id) {
    if (!find(id))
        return false;
    release(indexOf(id));
    return true;
}

double Scheduler::pause(TimerId id) {
    Slot* slot = find(id);
    if (!slot)
        return -1;
    if (!slot->paused) {
        slot->paused = true;
        slot->remainingWhenPaused = slot->due > now_ ? slot->due - now_ : 0;
        ++slot->queued;  // its queued entry goes stale
    }
    return slot->remainingWhenPaused;
}

bool Scheduler::resume(TimerId id) {
    Slot* slot = find(id);
    if (!slot || !slot->paused)
        return false;
    slot->paused = false;
    slot->due = now_ + slot->remainingWhenPaused;
    enqueue(indexOf(id));
    return true;
}

bool Scheduler::isPending(TimerId id) const {
    return find(id) != nullptr;
}

bool Scheduler::isPaused(TimerId id) const {
    const Slot* slot = find(id);
    return slot && slot->paused;
}

double Scheduler::remaining(TimerId id) const {
    const Slot* slot = find(id);
    if (!slot)
        return -1;
    if (slot->paused)
        return slot->remainingWhenPaused;
    return slot->due > now_ ? slot->due - now_ : 0;
}

void Scheduler::dropStale() const {
    while (!queue_.empty()) {
        const Entry& top = queue_.back();
        const Slot& slot = slots_[top.slot];
        if (slot.used && !slot.paused && slot.queued == top.stamp)
            return;
        queue_.pop_back();
    }
}

std::optional<double> Scheduler::nextDue() const {
    dropStale();
    if (queue_.empty())
        return std::nullopt;
    return queue_.back().due;
}

// Fires the timer on top of the queue; the queue holds no stale entry on top.
// The callback runs in place and may schedule, cancel, pause or resume
// anything, its own timer included.
void Scheduler::fireNext() {
    const Entry entry = queue_.back();
    queue_.pop_back();
    if (entry.due > now_)
        now_ = entry.due;

    const std::uint32_t index = entry.slot;
    Slot& slot = slots_[index];
    slot.firing = true;
    if (slot.iterationsLeft == 1) {
        release(index);  // fired its last time: no longer pending from here on
    } else {
        if (slot.iterationsLeft > 1)
            --slot.iterationsLeft;
        slot.due = entry.due + slot.delay;
        enqueue(index);
    }
    slot.callback();
    slot.firing = false;
    if (!slot.used) {
        slot.callback = nullptr;
        free_.push_back(index);
    }
}

void Scheduler::advanceTo(double nowMs) {
    for (;;) {
        dropStale();
        if (queue_.empty() || queue_.back().due > nowMs)
            break;
        fireNext();
    }
    if (nowMs > now_)
        now_ = nowMs;
}

void Scheduler::drain() {
    for (;;) {
        dropStale();
        if (queue_.empty())
            return;
        fireNext();
    }
}

void Scheduler::clear() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].used)
            release(i);
    }
    queue_.clear();
}

}  // namespace kelvarro
