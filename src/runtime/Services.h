#pragma once
// What every scene gets handed: the platform's services of this run. There
// is no global access to any of them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include "core/GlobalVariable.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "runtime/TraceFile.h"

namespace kelvarro {

class Graphics;
class Tweens;
class Audio;
class Alerts;
class Device;
class SceneManager;
class FrameListeners;
struct OutsideServices;
class SettingsStore;
class RecallStore;
struct RuleContext;

struct Services {
    const Log& log;
    Graphics& graphics;
    Tweens& tweens;
    Scheduler& timers;  // on the loop's clock
    Audio& audio;
    Alerts& alerts;
    Device& device;
    SceneManager& scenes;
    FrameListeners& frames;
    Rng& gameplay;  // outcomes of play, seeded by --seed
    Rng& cosmetic;  // looks only (effects, line colours); never gameplay
    GlobalVariable::BoardSpace board;
    OutsideServices* outside = nullptr;      // set by the game at start-up
    SettingsStore* settingsStore = nullptr;  // where saveSettings writes; set at start-up
    RecallStore* recall = nullptr;           // the last paid spins on record; set at start-up
    // The pictures a scene will be built from, so they can be decoded ahead; set by the game.
    std::function<std::vector<std::string>(std::string_view scene)> scenePictures{};
    RuleContext* rules = nullptr;  // the rules' context for the whole run; set at start-up
    TraceFile spinTrace{};         // one line per spin with --trace; closed (writes nothing) without
};

}  // namespace kelvarro
