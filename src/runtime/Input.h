#pragma once
// Routes touches: a touch that begins goes to the topmost object under it
// that takes touches (and accepts it); its moves and its end go to the same
// object. A touch that begins on a control inside a scroll view is handed to
// the scroll view (the control gets "cancelled") once it moves more than the
// slop from where it began, either way.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "runtime/DisplayObject.h"

namespace kelvarro {

class ScrollView;

// The topmost object under p that takes touches, searching root's subtree.
DisplayObject* hitTarget(DisplayObject& root, Point p);
// The scroll view the object is (or lies in), else null.
ScrollView* scrollViewOf(DisplayObject& object);

class Input {
  public:
    // The roots that may take a new touch, topmost first (alerts, overlay, scene).
    using RootsProvider = std::function<std::vector<DisplayObject*>()>;
    explicit Input(RootsProvider roots) : roots_(std::move(roots)) {}

    void dispatch(TouchEvent event);
    void cancelAll();  // every held touch gets "cancelled"
    bool holds(int touchId) const { return focus_.count(touchId) > 0; }

    static constexpr double kScrollSlop = 5;  // content units

  private:
    struct Focus {
        std::weak_ptr<DisplayObject> target;
        std::weak_ptr<DisplayObject> scroll;  // the nearest scroll view above the target
        bool scrolling = false;
    };
    RootsProvider roots_;
    std::map<int, Focus> focus_;
    std::map<int, Point> starts_;
};

}  // namespace kelvarro
