#pragma once
// What the rules work on: the settings record and where it is saved, the
// gameplay random stream, the timers of the gradual credits, and the log.
// Timers the rules schedule keep a pointer to the context, so it must outlive
// them: the app keeps one for the whole run (a credit started on a board goes
// on after the board is gone), the simulator one per run.
#include <functional>
#include <string_view>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/Settings.h"

namespace kelvarro {

class RecallStore;

// True when the record reached the disk.
using SettingsSaver = std::function<bool(const GameSettings&)>;
using WallClock = std::function<std::int64_t()>;  // seconds since 1970

// The record's member that carries the gameplay stream from run to run.
inline constexpr std::string_view kGameplayStream = "gameplayStream";
void keepGameplayStream(GameSettings& settings, const Rng& rng);
// Puts the stream the record carries back on rng; false when there is none that reads.
bool takeUpGameplayStream(const GameSettings& settings, Rng& rng);

struct RuleContext {
    GameSettings& settings;
    Rng& rng;
    Scheduler& scheduler;
    const Log& log;
    SettingsSaver saver;
    // Where settled paid spins are put on record; none in the simulator.
    RecallStore* recall = nullptr;
    WallClock wallClock = nullptr;  // when spins on record were played; none in the simulator
    // A game not seeded on its command line keeps the gameplay stream's state in
    // the record with every save, so that the next start goes on from it.
    bool carriesStream = false;
    // Saves asked for while a SaveBatch is open go out as one when it closes.
    mutable int heldSaves = 0;
    mutable bool saveOwed = false;

    // False when the save failed. Inside a SaveBatch nothing is written yet,
    // and the answer is true: the batch's one save comes when it closes.
    bool saveSettings() const {
        if (heldSaves > 0) {
            saveOwed = true;
            return true;
        }
        if (carriesStream)
            keepGameplayStream(settings, rng);
        return !saver || saver(settings);
    }
};

// Makes the changes of a few rule operations one save, so the record never
// holds some of them without the others (a spin's deduction, its outcome and
// its state, say).
class SaveBatch {
  public:
    explicit SaveBatch(const RuleContext& context) : context_(context) { ++context_.heldSaves; }
    ~SaveBatch() {
        if (--context_.heldSaves == 0 && context_.saveOwed) {
            context_.saveOwed = false;
            context_.saveSettings();
        }
    }
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

  private:
    const RuleContext& context_;
};

}  // namespace kelvarro
