#pragma once
// Tweens: timed moves of an object's position, opacity, scale, rotation and
// corner offsets towards target values, on the loop's clock. A tween reads its
// start values when its delay has passed. Tags group tweens so they can be
// paused, resumed or cancelled together; a paused tween keeps its place, and
// tweens still waiting for their delay are covered as well.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Callback.h"
#include "runtime/DisplayObject.h"
#include "runtime/Easing.h"

namespace kelvarro {

struct TweenProps {
    std::optional<double> x, y, alpha, xScale, yScale, rotation;
    std::array<std::optional<double>, 8> corners{};  // x1 y1 .. x4 y4
};

struct TweenParams {
    TweenProps to;
    double time = 500;  // ms
    double delay = 0;   // ms
    Easing easing = easing::linear;
    Callback onComplete;  // small captures stay inline: starting a tween allocates nothing
    std::string tag;
};

using TweenId = std::uint64_t;  // 0 never names a tween

class Tweens {
  public:
    explicit Tweens(double nowMs = 0) : now_(nowMs) {
        active_.reserve(256);
        added_.reserve(64);
    }

    TweenId to(const DisplayPtr& object, TweenParams params);

    bool cancel(TweenId id);
    void cancelTag(std::string_view tag);
    void pauseTag(std::string_view tag);
    void resumeTag(std::string_view tag);
    void cancelObject(const DisplayObject* object);
    void cancelAll();

    // Moves every running tween to nowMs; finished tweens call onComplete.
    void advanceTo(double nowMs);
    double now() const { return now_; }

    bool isActive(TweenId id) const;  // not finished nor cancelled (paused counts)
    bool isPaused(TweenId id) const;
    std::size_t count() const;
    std::size_t countTag(std::string_view tag) const;

  private:
    struct Tween {
        TweenId id = 0;
        std::weak_ptr<DisplayObject> object;
        TweenProps to;
        TweenProps from;
        double startAt = 0;
        double time = 0;
        double pausedAt = 0;
        Easing easing = easing::linear;
        Callback onComplete;
        std::string tag;
        bool started = false;
        bool paused = false;
        bool dead = false;
    };
    template <class Fn>
    void forEach(Fn&& fn);
    static void apply(DisplayObject& object, const TweenProps& from, const TweenProps& to, double k);
    static void capture(const DisplayObject& object, const TweenProps& to, TweenProps& from);
    void compact();

    double now_ = 0;
    TweenId nextId_ = 1;
    bool advancing_ = false;
    std::vector<Tween> active_;
    std::vector<Tween> added_;  // made while advancing; joined afterwards
};

}  // namespace kelvarro
