#pragma once
// The application loop: a fixed 30 fps update step on a clock of its own
// (real time in a window, virtual time headless), drawing apart from
// updating. Owns every platform service and hands them to the scenes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "runtime/Alerts.h"
#include "runtime/Audio.h"
#include "runtime/Device.h"
#include "runtime/FrameListeners.h"
#include "runtime/Graphics.h"
#include "runtime/Input.h"
#include "runtime/KeyHelp.h"
#include "runtime/Keys.h"
#include "runtime/Notice.h"
#include "runtime/Pointer.h"
#include "runtime/SceneManager.h"
#include "runtime/Services.h"
#include "runtime/Tween.h"

namespace kelvarro {

struct AppOptions {
    bool headless = false;  // offscreen drawing, virtual clock, dummy drivers
    bool fullscreen = false;
    bool maximised = false;
    bool software = false;  // the software renderer in a window
    bool vsync = true;
    int width = 1280, height = 720;
    std::uint64_t seed = 1;  // seeds the gameplay generator (and, apart, the cosmetic one)
    DeviceOptions device;
    std::filesystem::path assetRoot = ".";
    bool exitAfterFirstFrame = false;  // the start-up benchmark: stop once a frame is shown
};

inline constexpr double kFrameMs = 1000.0 / 30.0;
// The desktop entry's id, which the window's class names.
inline constexpr const char* kDesktopAppId = "com.qorvanta.kelvarro";

class App {
  public:
    explicit App(AppOptions options, Log log = Log());
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool ok() const { return graphics_ && graphics_->ok(); }
    const std::string& error() const { return error_; }
    const AppOptions& options() const { return options_; }
    const Log& log() const { return log_; }

    Services& services() { return *services_; }
    Graphics& graphics() { return *graphics_; }
    SceneManager& scenes() { return *scenes_; }
    Scheduler& timers() { return timers_; }
    Tweens& tweens() { return tweens_; }
    Alerts& alerts() { return alerts_; }
    Audio& audio() { return *audio_; }
    Device& device() { return *device_; }
    FrameListeners& frames() { return frames_; }
    Group& stage() { return *stage_; }
    // News for the player over the scenes that stops nothing (a spin finished at the start).
    Notice& notice() { return *notice_; }
    // Where the outside services cover the game (a store's confirmation, an ad):
    // above the scenes and overlays, below the alerts. While it holds anything it
    // takes every touch.
    const GroupPtr& coverLayer() const { return coverLayer_; }
    bool covered() const;

    // The loop's clock: frame n ends at n * 1000 / 30 ms.
    double now() const { return static_cast<double>(frame_) * 1000.0 / 30.0; }
    std::uint64_t frame() const { return frame_; }

    // One update step of 1/30 s.
    void step();
    // Steps until the clock has moved on by at least ms; while suspended the
    // time passes outside the game and the clock stays where it is.
    void advance(double ms);
    // The same towards a clock reading, at most maxSteps at a time (a browser
    // frame must not run long); true once the clock is there, suspended or asked to quit.
    bool advanceTowards(double targetMs, int maxSteps);
    // Carries out queued scene changes (after every handler).
    void settle();

    // Touches in content units, through the same routing as real input.
    void touch(int id, TouchPhase phase, Point content);
    // The roots that may take a new touch, topmost first.
    std::vector<DisplayObject*> touchRoots();

    // Keys go where a touch would: an open alert (Escape gives its cancel
    // answer, the first button unless the alert names another), else the keys' help, else the overlay's key
    // table and, below a modal overlay no further, the scene's; what none of
    // them binds goes to gameKey. F1 or '?' shows the help, F11 toggles
    // fullscreen. True when something took the key.
    bool keyDown(SDL_Keycode key);
    void keyUp(SDL_Keycode key);
    void showKeyHelp(bool shown);
    bool keyHelpShown() const { return keyHelpShown_; }

    // Minimised or hidden: the loop's clock stands still (timers, tweens, the
    // spin cycle with them) and the sound holds. Restoring lets both go on
    // and runs the resume handlers (the return from the background). Neither
    // does anything a second time in a row.
    void suspend();
    void restore();
    bool suspended() const { return suspended_; }

    // After the window changed size: the same layout, drawn sharp at the new size.
    void windowResized();
    // The scenes built from now on lay out for the window's present shape.
    void adoptWindowShape();

    // Whether a live button (visible, enabled, taking touches) is the topmost
    // thing a touch at this point would reach.
    bool liveButtonAt(Point content);
    // A wheel turn at this point scrolls the scroll view a touch there would
    // reach; false when there is none. dy > 0 is the wheel turned up.
    bool wheel(Point content, double dx, double dy);

    // Draws the stage (changes nothing).
    void draw();
    bool screenshot(const std::string& file);

    // Handles the window's queued events (run() does it every frame); true when any came.
    bool pumpEvents();
    // The window's loop; returns when the window closes or quit() is asked.
    int run();
    // What the loop carries from one frame to the next.
    struct FrameClock {
        Uint64 last = 0;
        double carry = 0;
        bool dirty = true;
    };
    // One frame of the loop without waiting or drawing: events, the steps the real time owes
    // (30 a second). False once quit is asked.
    bool runFrame(FrameClock& clock);
    // Draws and shows what changed since the last frame shown.
    void presentIfDirty(FrameClock& clock);
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // The settings record for dumps; set by the game.
    std::function<nlohmann::json()> settingsDump;
    // Asked before any sound plays.
    std::function<bool()> soundOn;
    // The game's keys that no button stands for; true when it took the key.
    std::function<bool(SDL_Keycode)> gameKey;
    // What the keys' help lists; set by the game.
    std::vector<KeyHelpLine> keyHelp;

  private:
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleMouse(const SDL_Event& event);
    void handleKey(const SDL_KeyboardEvent& event);
    bool sceneKey(SDL_Keycode key);
    void updatePointer();
    void syncAlertView();

    AppOptions options_;
    Log log_;
    std::string error_;
    bool sdlStarted_ = false;
    std::unique_ptr<Graphics> graphics_;
    GroupPtr stage_, sceneLayer_, overlayLayer_, noticeLayer_, coverLayer_, helpLayer_, alertLayer_;
    Scheduler timers_;
    Tweens tweens_;
    Alerts alerts_;
    FrameListeners frames_;
    Rng gameplay_;
    Rng cosmetic_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Notice> notice_;
    struct StandIns;
    std::unique_ptr<StandIns> standIns_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Pointer> pointer_;
    KeyPresses keys_;
    std::map<SDL_Scancode, SDL_Keycode> keysDown_;  // what each held key stood for when it went down
    bool keyHelpShown_ = false;
    std::uint64_t frame_ = 0;
    std::uint64_t alertVersionShown_ = 0;
    bool quitRequested_ = false;
    bool mouseDown_ = false;
    bool mouseInside_ = false;
    int mouseX_ = 0, mouseY_ = 0;  // window coordinates
    bool suspended_ = false;
    bool resized_ = false;  // a resize waits for the next frame (a drag sends many)
};

}  // namespace kelvarro
