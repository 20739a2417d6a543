/*
 * Moves display objects towards target values as the clock handed to advanceTo goes on. A new
 * tween joins active_ at once, or waits in added_ while advanceTo walks active_, so a completion
 * can start tweens without moving the elements under the loop. Cancelling sets the dead flag;
 * compact drops flagged tweens and merges the two lists once the walk is over. Objects are held
 * weakly, so a tween does not keep its object alive.
 */
#include "runtime/Tween.h"

#include <algorithm>

namespace kelvarro {

namespace {
// Slack in ms for rounding in the clock: a tween due at 600 counts as finished at 599.9999999.
constexpr double kEpsilon = 1e-6;
}

TweenId Tweens::to(const DisplayPtr& object, TweenParams params) {
    if (!object)
        return 0;
    Tween t;
    t.id = nextId_++;
    t.object = object;
    t.to = params.to;
    t.startAt = now_ + std::max(0.0, params.delay);
    t.time = std::max(0.0, params.time);
    t.easing = params.easing ? params.easing : easing::linear;
    t.onComplete = std::move(params.onComplete);
    t.tag = std::move(params.tag);
    (advancing_ ? added_ : active_).push_back(std::move(t));
    return nextId_ - 1;
}

template <class Fn>
void Tweens::forEach(Fn&& fn) {
    // Both lists are visited, so a completion can also cancel or pause a tween made earlier in the
    // same advance.
    for (auto& t : active_) {
        if (!t.dead)
            fn(t);
    }
    for (auto& t : added_) {
        if (!t.dead)
            fn(t);
    }
}

bool Tweens::cancel(TweenId id) {
    bool found = false;
    forEach([&](Tween& t) {
        if (t.id == id)
            t.dead = found = true;
    });
    // While advancing, the flag alone makes the loop skip the tween; erasing here would shift the
    // elements it is walking.
    if (!advancing_)
        compact();
    return found;
}

void Tweens::cancelTag(std::string_view tag) {
    forEach([&](Tween& t) {
        if (t.tag == tag)
            t.dead = true;
    });
    if (!advancing_)
        compact();
}

void Tweens::pauseTag(std::string_view tag) {
    forEach([&](Tween& t) {
        if (t.tag == tag && !t.paused) {
            t.paused = true;
            t.pausedAt = now_;
        }
    });
}

void Tweens::resumeTag(std::string_view tag) {
    forEach([&](Tween& t) {
        if (t.tag == tag && t.paused) {
            t.paused = false;
            // Shifting the start by the pause keeps the progress, or the delay still to run:
            // started at 100, paused at 300 and resumed at 1000, a tween starts at 800 and so is
            // still 200 ms in.
            t.startAt += now_ - t.pausedAt;
        }
    });
}

void Tweens::cancelObject(const DisplayObject* object) {
    forEach([&](Tween& t) {
        auto locked = t.object.lock();
        // Tweens whose object has gone are swept out along the way.
        if (!locked || locked.get() == object)
            t.dead = true;
    });
    if (!advancing_)
        compact();
}

void Tweens::cancelAll() {
    forEach([](Tween& t) { t.dead = true; });
    if (!advancing_)
        compact();
}

bool Tweens::isActive(TweenId id) const {
    const auto match = [&](const Tween& t) { return t.id == id && !t.dead; };
    return std::any_of(active_.begin(), active_.end(), match) ||
           std::any_of(added_.begin(), added_.end(), match);
}

bool Tweens::isPaused(TweenId id) const {
    const auto match = [&](const Tween& t) { return t.id == id && !t.dead && t.paused; };
    return std::any_of(active_.begin(), active_.end(), match) ||
           std::any_of(added_.begin(), added_.end(), match);
}

std::size_t Tweens::count() const {
    const auto alive = [](const Tween& t) { return !t.dead; };
    return std::count_if(active_.begin(), active_.end(), alive) +
           std::count_if(added_.begin(), added_.end(), alive);
}

std::size_t Tweens::countTag(std::string_view tag) const {
    const auto match = [&](const Tween& t) { return !t.dead && t.tag == tag; };
    return std::count_if(active_.begin(), active_.end(), match) +
           std::count_if(added_.begin(), added_.end(), match);
}

// Fills from only where to has a target; apply relies on this when it reads both without checking.
void Tweens::capture(const DisplayObject& o, const TweenProps& to, TweenProps& from) {
    if (to.x)
        from.x = o.x;
    if (to.y)
        from.y = o.y;
    if (to.alpha)
        from.alpha = o.alpha;
    if (to.xScale)
        from.xScale = o.xScale;
    if (to.yScale)
        from.yScale = o.yScale;
    if (to.rotation)
        from.rotation = o.rotation;
    for (std::size_t i = 0; i < 8; ++i) {
        if (to.corners[i])
            from.corners[i] = o.corners[i];
    }
}

void Tweens::apply(DisplayObject& o, const TweenProps& from, const TweenProps& to, double k) {
    const auto mix = [k](const std::optional<double>& a, const std::optional<double>& b) {
        // From 100 to 300 with k at 0.25 gives 150.
        return *a + (*b - *a) * k;
    };
    if (to.x)
        o.x = mix(from.x, to.x);
    if (to.y)
        o.y = mix(from.y, to.y);
    // An easing may return values outside 0 to 1; opacity is held in range, while the other
    // properties may overshoot.
    if (to.alpha)
        o.alpha = std::clamp(mix(from.alpha, to.alpha), 0.0, 1.0);
    if (to.xScale)
        o.xScale = mix(from.xScale, to.xScale);
    if (to.yScale)
        o.yScale = mix(from.yScale, to.yScale);
    if (to.rotation)
        o.rotation = mix(from.rotation, to.rotation);
    for (std::size_t i = 0; i < 8; ++i) {
        if (to.corners[i])
            o.corners[i] = mix(from.corners[i], to.corners[i]);
    }
}

void Tweens::advanceTo(double nowMs) {
    now_ = nowMs;
    advancing_ = true;
    // Index loop: completions may add tweens (they go to added_) or cancel some.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Tween& t = active_[i];
        if (t.dead || t.paused || now_ + kEpsilon < t.startAt)
            continue;
        auto object = t.object.lock();
        if (!object) {
            t.dead = true;
            continue;
        }
        // Start values are read on the first advance after the delay, so moves made by then,
        // earlier tweens' included, are the starting point.
        if (!t.started) {
            capture(*object, t.to, t.from);
            t.started = true;
        }
        // A time of 0 is done at once and never reaches the division below. The last step uses
        // exactly 1, whatever the easing gives at its end.
        const bool done = t.time <= 0 || now_ + kEpsilon >= t.startAt + t.time;
        const double k = done ? 1.0 : t.easing((now_ - t.startAt) / t.time);
        apply(*object, t.from, t.to, done ? 1.0 : k);
        if (done) {
            // Flagged before the callback, which therefore no longer finds this tween active.
            t.dead = true;
            if (active_[i].onComplete) {
                auto callback = std::move(active_[i].onComplete);
                callback();  // may touch active_ only through flags; the vector is not resized here
            }
        }
    }
    advancing_ = false;
    compact();
}

void Tweens::compact() {
    std::erase_if(active_, [](const Tween& t) { return t.dead; });
    if (!added_.empty()) {
        // Tweens cancelled before they joined are left out; the rest keep the order they were made
        // in.
        for (auto& t : added_) {
            if (!t.dead)
                active_.push_back(std::move(t));
        }
        added_.clear();
    }
}

}  // namespace kelvarro
