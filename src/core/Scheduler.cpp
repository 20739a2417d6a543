#include "core/Scheduler.h"

#include <algorithm>
#include <utility>

namespace kelvarro {
namespace {

// A timer id is its slot index + 1 in the low half and the slot's
// generation in the high half (made by arm()).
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

void Scheduler::unqueue(const Slot& slot) {
    for (std::size_t i = queue_.size(); i-- > 0;) {
        if (queue_[i].slot == &slot) {
            queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// No longer pending from here on; the slot itself is recycled once its
// callback is not running.
void Scheduler::retire(Slot& slot) {
    slot.used = false;
    ++slot.generation;
    --live_;
    if (!slot.firing)
        recycle(slot);
}

void Scheduler::recycle(Slot& slot) {
    slot.callback = nullptr;
    slot.nextFree = firstFree_;
    firstFree_ = &slot;
}

bool Scheduler::cancel(TimerId id) {
    Slot* slot = find(id);
    if (!slot)
        return false;
    if (!slot->paused)
        unqueue(*slot);
    retire(*slot);
    return true;
}

double Scheduler::pause(TimerId id) {
    Slot* slot = find(id);
    if (!slot)
        return -1;
    if (!slot->paused) {
        unqueue(*slot);
        slot->paused = true;
        slot->due = slot->due > now_ ? slot->due - now_ : 0;
    }
    return slot->due;
}

bool Scheduler::resume(TimerId id) {
    Slot* slot = find(id);
    if (!slot || !slot->paused)
        return false;
    slot->paused = false;
    slot->due = now_ + slot->due;
    enqueue(slot->due, slot->order, slot);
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
        return slot->due;
    return slot->due > now_ ? slot->due - now_ : 0;
}

std::optional<double> Scheduler::nextDue() const {
    if (queue_.empty())
        return std::nullopt;
    return queue_.back().due;
}

// Fires the timer at the back of the queue. The callback runs in place and
// may schedule, cancel, pause or resume anything, its own timer included.
void Scheduler::fireNext() {
    Entry& next = queue_.back();
    const double due = next.due;
    now_ = std::max(now_, due);  // a tie with the last firing is common: no branch

    Slot& slot = *next.slot;
    slot.firing = true;
    if (slot.iterationsLeft == 1) {
        queue_.pop_back();
        retire(slot);  // fired its last time: no longer pending from here on
    } else {
        // Its entry moves to the next due time; usually it stays the next to fire.
        if (slot.iterationsLeft > 1)
            --slot.iterationsLeft;
        slot.due = due + slot.delay;
        insertFrom(queue_.size() - 1, slot.due, next.order, &slot);
    }
    slot.callback();
    slot.firing = false;
    if (!slot.used)
        recycle(slot);
}

void Scheduler::advanceTo(double nowMs) {
    while (!queue_.empty() && queue_.back().due <= nowMs)
        fireNext();
    if (nowMs > now_)
        now_ = nowMs;
}

void Scheduler::drain() {
    while (!queue_.empty())
        fireNext();
}

void Scheduler::clear() {
    queue_.clear();
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].used)
            retire(slots_[i]);
    }
}

}  // namespace kelvarro
