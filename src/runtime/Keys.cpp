/*
 * Turns key presses into touches on objects found by id. A press goes through the table's rows in
 * order until one finds a live target, which then gets a began at its own middle and is remembered
 * weakly by key; the release or a cancel looks it up there and finishes the touch. Scroll rows
 * move their view at once and leave nothing held.
 */
#include "runtime/Keys.h"

#include <SDL.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/Graphics.h"
#include "runtime/Widgets.h"

namespace kelvarro {

namespace {

constexpr int kKeyTouchId = 80;

// Only the object's middle counts: one partly on the screen with its middle outside is not
// pressable.
bool onScreen(const DisplayObject& o, const ScreenMetrics& m) {
    const Point p = o.contentPoint();
    return p.x >= m.visibleLeft && p.x <= m.visibleLeft + m.visibleWidth && p.y >= m.visibleTop &&
           p.y <= m.visibleTop + m.visibleHeight;
}

// Being a button adds a condition: it must also be enabled.
bool live(const DisplayObject& o, const ScreenMetrics& m) {
    if (!o.takesTouches() || !o.effectivelyVisible() || o.alpha <= 0 || !onScreen(o, m))
        return false;
    return o.kind() != Kind::Button || static_cast<const Button&>(o).isEnabled();
}

bool named(const DisplayObject& o, std::string_view id) {
    return o.id == id || (o.kind() == Kind::Button && static_cast<const Button&>(o).keyName == id);
}

// Start and position are the same point, so a key's touch never looks like a drag.
TouchEvent keyTouch(const DisplayObject& o, TouchPhase phase) {
    TouchEvent e;
    e.id = kKeyTouchId;
    e.phase = phase;
    const Point p = o.contentPoint();
    e.x = e.xStart = p.x;
    e.y = e.yStart = p.y;
    return e;
}

ScrollView* findScrollView(DisplayObject& root, std::string_view id) {
    ScrollView* found = nullptr;
    forEachObject(root, [&](DisplayObject& o) {
        if (o.kind() == Kind::ScrollView && o.id == id)
            found = static_cast<ScrollView*>(&o);
    });
    return found;
}

// What takes touches in the scroll view nearest its middle, if a touch could reach it.
DisplayObject* centred(ScrollView& view, const ScreenMetrics& m) {
    // Distance is measured across only, so vertical offsets do not matter.
    const double middle = view.contentPoint().x;
    DisplayObject* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    forEachObject(view.content(), [&](DisplayObject& o) {
        // The content group is among the objects visited but is only the container, so it must not
        // win.
        if (&o == &view.content() || !live(o, m))
            return;
        const double d = std::abs(o.contentPoint().x - middle);
        // Strictly nearer, so a tie keeps the first found: with the middle at 240, items at 200
        // and 280 leave the one at 200.
        if (d < bestDistance)
            best = &o, bestDistance = d;
    });
    return best;
}

}  // namespace

SDL_Keycode keyFromName(std::string_view name) {
    return SDL_GetKeyFromName(std::string(name).c_str());
}

DisplayObject* keyTarget(DisplayObject& root, std::string_view id, const ScreenMetrics& screen) {
    DisplayObject* found = nullptr;  // the last in drawing order is the topmost
    forEachObject(root, [&](DisplayObject& o) {
        if (named(o, id) && live(o, screen))
            found = &o;
    });
    return found;
}

bool KeyPresses::press(SDL_Keycode key, KeyTable table, DisplayObject& root, const ScreenMetrics& screen) {
    bool bound = false;
    for (const KeyBinding& row : table) {
        if (keyFromName(row.key) != key)
            continue;
        // Set before the target is looked for, so a bound key with no live target still returns
        // true.
        bound = true;
        DisplayObject* target = nullptr;
        if (row.action == KeyAction::Press) {
            target = keyTarget(root, row.target, screen);
        } else if (ScrollView* view = findScrollView(root, row.target); view && live(*view, screen)) {
            if (row.action != KeyAction::PressCentred) {
                view->step(row.action == KeyAction::ScrollOn ? 1 : -1);
                // Nothing goes into held_, so the key's release finds nothing to end.
                return true;
            }
            target = centred(*view, screen);
        }
        // This row's target is not live; a later row for the same key may have one that is.
        if (!target)
            continue;
        auto keep = target->shared_from_this();
        // Recorded before the touch, so a handler that opens something and cancels the held keys
        // finds this one too.
        held_[key] = keep;
        keep->touch(keyTouch(*keep, TouchPhase::Began));
        return true;
    }
    return bound;
}

void KeyPresses::release(SDL_Keycode key) {
    const auto it = held_.find(key);
    if (it == held_.end())
        return;
    auto target = it->second.lock();
    // Erased before the handler runs, so the key is no longer held if the handler asks or cancels.
    held_.erase(it);
    if (target)
        target->touch(keyTouch(*target, TouchPhase::Ended));
}

void KeyPresses::cancelAll() {
    // Moved out first, so a handler that changes held_ does not disturb this loop.
    auto held = std::move(held_);
    held_.clear();
    for (auto& [key, weak] : held) {
        if (auto target = weak.lock())
            target->touch(keyTouch(*target, TouchPhase::Cancelled));
    }
}

}  // namespace kelvarro
