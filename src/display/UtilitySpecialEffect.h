#pragma once
// Motion effects made of tweens: objects flying along a curved path, a shake,
// and endless drifts of pictures down the board. Callers' tags are passed on
// to every tween, so an effect can be frozen or stopped by its tag.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GlobalVariable.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "display/UtilityImage.h"
#include "runtime/Easing.h"
#include "runtime/Tween.h"

namespace kelvarro {

struct PathPoint {
    double x = 0, y = 0;  // content units; offsets from the start with useDelta
    std::optional<double> alpha, rotation, xScale, yScale;
    std::optional<double> segmentTime;  // ms
    Easing easingMethod = nullptr;      // from this point on
    std::function<void()> onComplete;
};

struct PathOptions {
    bool useDelta = false;
    std::optional<double> constantTime;  // ms for the first move; durations follow the lengths
    Easing easingMethod = easing::linear;
    std::string tag;
    double delay = 0;  // ms
};

class UtilitySpecialEffect {
  public:
    UtilitySpecialEffect(Tweens& tweens, Scheduler& timers, Rng& cosmetic,
                         const GlobalVariable::BoardSpace& board, UtilityImage& images)
        : tweens_(tweens), timers_(timers), rng_(cosmetic), board_(board), images_(images) {}

    // One tween per point, all scheduled now, one after the other in time.
    void setPath(const DisplayPtr& object, const std::vector<PathPoint>& points, const PathOptions& options);

    // Flies each object from start to target on the curve kept in `path`
    // (filled on the first call from that call's start and target).
    void createFlyingObjects(const std::vector<DisplayPtr>& objects, Point start, Point target,
                             double duration, std::vector<PathPoint>& path, const std::string& tag,
                             double extraDelay = 0);

    // Shakes the object about its place; after duration it is back on it.
    void shakeObject(const DisplayPtr& object, double duration);

    // Pictures drifting from the top edge of the board to the bottom without end.
    void createRisingObject(Group& parent, const std::string& picture, int count, int minTime, int maxTime);
    std::vector<ImagePtr> createRisingObjectWithTag(Group& parent, const std::string& picture, int count,
                                                    int minTime, int maxTime, const std::string& tag);

  private:
    struct Drift;
    static void risingPass(const std::shared_ptr<Drift>& drift, const std::weak_ptr<Image>& picture);
    std::vector<ImagePtr> rising(Group& parent, const std::string& picture, int count, int minTime,
                                 int maxTime, const std::string& tag, bool tagged);

    Tweens& tweens_;
    Scheduler& timers_;
    Rng& rng_;
    GlobalVariable::BoardSpace board_;
    UtilityImage& images_;
};

}  // namespace kelvarro
