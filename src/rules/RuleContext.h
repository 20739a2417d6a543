#pragma once
// What the rules work on: the settings record and where it is saved, the
// gameplay random stream, the timers of the gradual credits, and the log.
// Timers the rules schedule keep a pointer to the context, so it must outlive
// them: the app keeps one for the whole run (a credit started on a board goes
// on after the board is gone), the simulator one per run.
#include <functional>
#include <string_view>
#include <utility>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/Settings.h"

namespace kelvarro {

class RecallStore;

// True when the record was taken to be stored (it may still be on its way to the disk).
using SettingsSaver = std::function<bool(const GameSettings&)>;
// Waits until every record handed to the saver is stored; false when the last one was not.
using SettingsBarrier = std::function<bool()>;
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
    // Where the saver writes behind the game's back: what the game says is saved
    // waits here until it is (none: every save is stored before the saver returns).
    SettingsBarrier settle = nullptr;
    // No board waits on the rules (the simulator): what they pace over time
    // runs at once, each step in turn, and keeps no timer.
    bool atOnce = false;
    // Saves asked for while a SaveBatch is open go out as one when it closes.
    mutable int heldSaves = 0;
    mutable bool saveOwed = false;
    mutable bool waitOwed = false;  // a save asked for inside the batch is one the game acts on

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
    // A save the game acts on (a purchase's credit, a collection shown as
    // done): returns once it is stored; false when it was not.
    bool saveSettingsDurably() const {
        if (heldSaves > 0) {
            waitOwed = true;
            return saveSettings();
        }
        const bool taken = saveSettings();
        return waitForSaves() && taken;
    }
    // Returns once every save handed over so far is stored.
    bool waitForSaves() const { return !settle || settle(); }

    // Runs `step` `times` times (at least once), the first after delayMs and
    // every delayMs after that, on the timers; or all of them now, in turn,
    // when atOnce. The timer's id, or 0 when the steps ran at once.
    template <class F>
    TimerId after(double delayMs, F&& step, int times = 1) const {
        if (!atOnce)
            return scheduler.schedule(delayMs, std::forward<F>(step), times);
        for (int i = 0; i < times; ++i)
            step();
        return 0;
    }
};

// Makes the changes of a few rule operations one save, so the record never
// holds some of them without the others (a spin's deduction, its outcome and
// its state, say).
class SaveBatch {
  public:
    explicit SaveBatch(const RuleContext& context) : context_(context) { ++context_.heldSaves; }
    // Only the outermost batch has work to do.
    ~SaveBatch() {
        if (--context_.heldSaves == 0)
            release();
    }
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

  private:
    void release() const {
        if (context_.saveOwed) {
            context_.saveOwed = false;
            context_.saveSettings();
            if (context_.waitOwed)
                context_.waitForSaves();
        }
        context_.waitOwed = false;
    }

    const RuleContext& context_;
};

}  // namespace kelvarro
