#pragma once
// The application loop: a fixed 30 fps update step on a clock of its own
// (real time in a window, virtual time headless), drawing apart from
// updating. Owns every platform service and hands them to the scenes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "runtime/Alerts.h"
#include "runtime/Audio.h"
#include "runtime/Device.h"
#include "runtime/FrameListeners.h"
#include "runtime/Graphics.h"
#include "runtime/Input.h"
#include "runtime/SceneManager.h"
#include "runtime/Services.h"
#include "runtime/Tween.h"

namespace kelvarro {

struct AppOptions {
    bool headless = false;  // offscreen drawing, virtual clock, dummy drivers
    bool fullscreen = false;
    bool software = false;  // the software renderer in a window
    bool vsync = true;
    int width = 1280, height = 720;
    std::uint64_t seed = 1;  // seeds the gameplay generator (and, apart, the cosmetic one)
    DeviceOptions device;
    std::filesystem::path assetRoot = ".";
    bool exitAfterFirstFrame = false;  // the start-up benchmark: stop once a frame is shown
};

inline constexpr double kFrameMs = 1000.0 / 30.0;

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
    Group& alertLayer() { return *alertLayer_; }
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
    // Steps until the clock has moved on by at least ms.
    void advance(double ms);
    // Carries out queued scene changes (after every handler).
    void settle();

    // Touches in content units, through the same routing as real input.
    void touch(int id, TouchPhase phase, Point content);
    // The roots that may take a new touch, topmost first.
    std::vector<DisplayObject*> touchRoots();

    // Draws the stage (changes nothing).
    void draw();
    bool screenshot(const std::string& file);

    // The window's loop; returns when the window closes or quit() is asked.
    int run();
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // The settings record for dumps; set by the game.
    std::function<nlohmann::json()> settingsDump;
    // Asked before any sound plays.
    std::function<bool()> soundOn;

  private:
    void handleEvent(const SDL_Event& event);
    void syncAlertView();

    AppOptions options_;
    Log log_;
    std::string error_;
    bool sdlStarted_ = false;
    std::unique_ptr<Graphics> graphics_;
    GroupPtr stage_, sceneLayer_, overlayLayer_, coverLayer_, alertLayer_;
    Scheduler timers_;
    Tweens tweens_;
    Alerts alerts_;
    FrameListeners frames_;
    Rng gameplay_;
    Rng cosmetic_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<Input> input_;
    std::uint64_t frame_ = 0;
    std::uint64_t alertVersionShown_ = 0;
    bool quitRequested_ = false;
    bool mouseDown_ = false;
};

}  // namespace kelvarro
