#pragma once
// Keys stand in for touches. A scene lists, as data, which key presses which
// of its buttons (by id); the key's down gives that button a touch's began
// and its up the touch's ended, so the button's own handler does the work and
// writes its own log. A key reaches only what a touch could: a visible,
// enabled button on the screen; otherwise it does nothing.
#include <SDL_keycode.h>

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "runtime/DisplayObject.h"

namespace kelvarro {

struct ScreenMetrics;

enum class KeyAction {
    Press,         // press the target (a button or another object taking touches)
    ScrollBack,    // the target scroll view moves one step towards its start
    ScrollOn,      // ... or towards its end
    PressCentred,  // press what takes touches nearest the target scroll view's middle
};

struct KeyBinding {
    const char* key;     // a key name as SDL_GetKeyFromName takes it ("Space", "Return", "1")
    const char* target;  // an object's id, or a button's key name
    KeyAction action = KeyAction::Press;
};
// A key may have several rows: the first whose target is live acts.
using KeyTable = std::span<const KeyBinding>;

// SDLK_UNKNOWN for a name SDL does not know.
SDL_Keycode keyFromName(std::string_view name);

// The topmost object under root with this id (or, for buttons, key name)
// that a touch could press now: visible, enabled, its middle on the screen.
DisplayObject* keyTarget(DisplayObject& root, std::string_view id, const ScreenMetrics& screen);

class KeyPresses {
  public:
    // Acts on the first live row for the key; true when the table binds the
    // key at all (the key then goes no further, live or not).
    bool press(SDL_Keycode key, KeyTable table, DisplayObject& root, const ScreenMetrics& screen);
    // The release of a key that pressed something: that object gets "ended".
    void release(SDL_Keycode key);
    // Every held key's object gets "cancelled" (an alert opened).
    void cancelAll();
    bool holds(SDL_Keycode key) const { return held_.count(key) > 0; }

  private:
    std::map<SDL_Keycode, std::weak_ptr<DisplayObject>> held_;
};

}  // namespace kelvarro
