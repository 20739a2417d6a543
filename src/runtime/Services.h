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

// One of the game's parts a scene reaches through Services. It always names
// one: the app's do-nothing stand-in until the game points it at its own, and
// that stand-in again after reset().
template <class T>
class ServiceSlot {
  public:
    explicit ServiceSlot(T& standIn) : standIn_(&standIn), current_(&standIn) {}
    ServiceSlot& operator=(T& part) {
        current_ = &part;
        return *this;
    }
    void reset() { current_ = standIn_; }
    T& operator*() const { return *current_; }
    T* operator->() const { return current_; }
    T* get() const { return current_; }

  private:
    T* standIn_;
    T* current_;
};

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
    // Until the start-up points them at the game's own, these are stand-ins
    // that do nothing: services that never start, a store and a context that
    // save nothing (and say so), no spins on record.
    ServiceSlot<OutsideServices> outside;
    ServiceSlot<SettingsStore> settingsStore;  // where saveSettings writes
    ServiceSlot<RecallStore> recall;           // the last paid spins on record
    ServiceSlot<RuleContext> rules;            // the rules' context for the whole run
    // The pictures a scene will be built from, so they can be decoded ahead; set by the game.
    std::function<std::vector<std::string>(std::string_view scene)> scenePictures{};
    TraceFile spinTrace{};  // one line per spin with --trace; closed (writes nothing) without
};

// Logs one analytics event through the outside services' logger.
void logEvent(Services& services, std::string_view name);

}  // namespace kelvarro
