/*
 * Builds motion from tweens, either queued all at once or chained so that each starts the next. A
 * path becomes one tween per point, delayed by the summed durations of those before it; flying
 * objects are placed, shrunk and then sent through that same routine along one shared list of
 * offsets. Shakes and drifts chain instead: the end of a move starts the next with fresh random
 * values. Their callbacks share the state of the effect and hold the object weakly, so the chain
 * stops once the object is gone.
 */
#include "display/UtilitySpecialEffect.h"

#include <cmath>

#include "core/UtilityBasic.h"

namespace kelvarro {

namespace {
double length(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}
PathPoint pointAt(double x, double y) {
    PathPoint p;
    p.x = x;
    p.y = y;
    return p;
}
}  // namespace

void UtilitySpecialEffect::setPath(const DisplayPtr& object, const std::vector<PathPoint>& points,
                                   const PathOptions& options) {
    if (!object || points.empty())
        return;
    // With useDelta the points are offsets from where the object stands at this moment, so it must
    // be placed before the call.
    const Point base = options.useDelta ? Point{object->x, object->y} : Point{};
    double factor = 0;
    // The first move sets the speed for the rest: if 30 units are to take 200 ms, a later segment
    // of 60 units takes 400 ms.
    if (options.constantTime) {
        const double first = length(base.x + points[0].x - object->x, base.y + points[0].y - object->y);
        factor = *options.constantTime / first;
    }
    double delay = options.delay;
    Easing easing = options.easingMethod ? options.easingMethod : easing::linear;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PathPoint& p = points[i];
        double duration = 500;
        if (options.constantTime) {
            const double segment = i == 0 ? length(base.x + p.x - object->x, base.y + p.y - object->y)
                                          : length(p.x - points[i - 1].x, p.y - points[i - 1].y);
            duration = factor * segment;
        }
        // A point's own time wins over the computed one, and over the 500 ms used when there is no
        // constant time.
        if (p.segmentTime)
            duration = *p.segmentTime;
        if (p.easingMethod)
            easing = p.easingMethod;
        TweenParams tween;
        tween.to.x = base.x + p.x;
        tween.to.y = base.y + p.y;
        tween.to.alpha = p.alpha;
        tween.to.rotation = p.rotation;
        tween.to.xScale = p.xScale;
        tween.to.yScale = p.yScale;
        tween.time = duration;
        tween.delay = delay;
        tween.easing = easing;
        tween.tag = options.tag;
        if (p.onComplete)
            tween.onComplete = p.onComplete;
        tweens_.to(object, std::move(tween));
        // The tweens are handed over together, so this running delay alone keeps them in sequence:
        // moves of 500 and 200 ms start at 0 and 500 after the initial delay.
        delay += duration;
    }
}

void UtilitySpecialEffect::createFlyingObjects(const std::vector<DisplayPtr>& objects, Point start,
                                               Point target, double duration, std::vector<PathPoint>& path,
                                               const std::string& tag, double extraDelay) {
    if (path.empty()) {
        // The first leg covers 43% of the vertical distance but 10% of the horizontal, which bends
        // the curve. It then slightly overshoots the target at full board scale, makes two small
        // nudges, fades out on the target and runs on beyond it for 100 ms.
        const double dx = target.x - start.x, dy = target.y - start.y;
        const double sx = UtilityBasic::getSign(dx), sy = UtilityBasic::getSign(dy);
        PathPoint p1 = pointAt(0.1 * dx, 0.43 * dy);
        p1.alpha = 1;
        PathPoint p4 = pointAt(dx, 1.02 * dy);
        p4.xScale = board_.xScale;
        p4.yScale = board_.yScale;
        PathPoint p5 = pointAt(dx + 10 * sx, dy - 5 * sy);
        p5.segmentTime = 0.2 * duration;
        PathPoint p6 = pointAt(dx + 5 * sx, dy - 5 * sy);
        p6.segmentTime = 0.2 * duration;
        PathPoint p7 = pointAt(dx, dy);
        p7.segmentTime = 0.3 * duration;
        p7.alpha = 0;
        PathPoint p8 = pointAt(2 * dx, 2 * dy);
        p8.segmentTime = 100;
        path = {p1, pointAt(0.3 * dx, 0.76 * dy), pointAt(0.6 * dx, 0.98 * dy), p4, p5, p6, p7, p8};
    }
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const auto& object = objects[k];
        if (!object)
            continue;
        // Null entries are skipped but still counted, so they leave their gap. The gaps widen
        // along the list: objects 1 and 4 wait 20 and 160 ms before extraDelay is added.
        const double i = static_cast<double>(k + 1);
        const double s = rng_.uniform(6, 9) / 10.0;
        object->setPosition(start.x, start.y);
        object->setScale(s * board_.xScale, s * board_.yScale);
        PathOptions options;
        options.useDelta = true;
        // The duration is a measure of pace, not the whole flight time. With 600 ms and a target
        // 300 units straight to the right, the first four legs of 30, 60, 90 and 120 units take
        // 200, 400, 600 and 800 ms.
        options.constantTime = duration / 3;
        options.delay = 20 * std::pow(i, 1.5) + extraDelay;
        options.tag = tag;
        setPath(object, path, options);
    }
}

void UtilitySpecialEffect::shakeObject(const DisplayPtr& object, double duration) {
    if (!object)
        return;
    struct Shake {
        Tweens& tweens;
        Rng& rng;
        std::weak_ptr<DisplayObject> object;
        double x0, y0;
        TweenId back = 0, forth = 0;
        bool over = false;
    };
    auto shake = std::make_shared<Shake>(Shake{tweens_, rng_, object, object->x, object->y});
    // The back and forth moves start each other until the shake is over.
    auto move = std::make_shared<std::function<void(bool)>>();
    *move = [shake, weakMove = std::weak_ptr<std::function<void(bool)>>(move)](bool backwards) {
        auto object = shake->object.lock();
        if (!object || shake->over)
            return;
        // Offsets are taken from the resting place, not from the last position, so the random
        // steps cannot add up and carry the object away.
        const double a = shake->rng.uniform(1, 5), b = shake->rng.uniform(1, 3);
        TweenParams tween;
        tween.to.x = backwards ? shake->x0 - a : shake->x0 + a;
        tween.to.y = backwards ? shake->y0 - b : shake->y0 + b;
        tween.time = 50;
        // The function refers to itself weakly; a strong reference would form a cycle and never be
        // freed.
        tween.onComplete = [weakMove, backwards] {
            if (auto next = weakMove.lock())
                (*next)(!backwards);
        };
        (backwards ? shake->back : shake->forth) = shake->tweens.to(object, std::move(tween));
    };
    (*move)(true);
    // The timer keeps the chain alive and ends it.
    timers_.schedule(duration, [shake, move] {
        // Set before the cancels, so that a move called from now on starts nothing and the object
        // stays on its place.
        shake->over = true;
        if (auto object = shake->object.lock())
            object->setPosition(shake->x0, shake->y0);
        shake->tweens.cancel(shake->back);
        shake->tweens.cancel(shake->forth);
    });
}

// What the passes of one group of pictures share. Board and tag are copies because passes run long
// after the call that made them; the tweens and the generator are references and must outlive the
// passes.
struct UtilitySpecialEffect::Drift {
    Tweens& tweens;
    Rng& rng;
    GlobalVariable::BoardSpace board;
    int minTime, maxTime;
    std::string tag;
    bool tagged;
};

// One trip from the top edge to the bottom, 180 board units either side of the centre. Completion
// calls this again, which draws a new size, column and time.
void UtilitySpecialEffect::risingPass(const std::shared_ptr<Drift>& d, const std::weak_ptr<Image>& weak) {
    auto picture = weak.lock();
    if (!picture)
        return;
    const double size = d->tagged ? d->rng.uniform(5, 12) / 10.0 : d->rng.uniform(8, 20) / 10.0;
    picture->setScale(size * d->board.xScale, size * d->board.yScale);
    // Tagged pictures keep the alpha they have; a caller's change to it survives from pass to
    // pass.
    if (!d->tagged)
        picture->alpha = d->rng.uniform(3, 8) / 10.0;
    picture->x = d->board.xCenter + d->rng.uniform(-320, 320) * d->board.xScale;
    picture->y = d->board.yCenter - 180 * d->board.yScale;
    TweenParams tween;
    tween.to.y = d->board.yCenter + 180 * d->board.yScale;
    tween.time = d->rng.uniform(d->minTime, d->maxTime);
    tween.tag = d->tagged ? d->tag : std::string{};
    tween.onComplete = [d, weak] { risingPass(d, weak); };
    d->tweens.to(picture, std::move(tween));
}

std::vector<ImagePtr> UtilitySpecialEffect::rising(Group& parent, const std::string& picture, int count,
                                                   int minTime, int maxTime, const std::string& tag,
                                                   bool tagged) {
    Props props;
    props.file = picture;
    props.scale = {board_.xScale, board_.yScale};
    // Made off the board; the first pass puts each on the top edge.
    props.location = std::vector<Point>(static_cast<std::size_t>(std::max(0, count)), Point{0, -1000});
    // One picture is made per location, and a negative count makes none. All start at the top
    // together; their random times spread them out.
    auto pictures = images_.createImageArray(parent, props);
    auto drift = std::make_shared<Drift>(Drift{tweens_, rng_, board_, minTime, maxTime, tag, tagged});
    for (const auto& p : pictures)
        risingPass(drift, p);
    return pictures;
}

void UtilitySpecialEffect::createRisingObject(Group& parent, const std::string& picture, int count,
                                              int minTime, int maxTime) {
    // The list is dropped and the tag is empty, so the caller gets no handle on these pictures.
    rising(parent, picture, count, minTime, maxTime, {}, false);
}

std::vector<ImagePtr> UtilitySpecialEffect::createRisingObjectWithTag(Group& parent,
                                                                      const std::string& picture, int count,
                                                                      int minTime, int maxTime,
                                                                      const std::string& tag) {
    return rising(parent, picture, count, minTime, maxTime, tag, true);
}

}  // namespace kelvarro
