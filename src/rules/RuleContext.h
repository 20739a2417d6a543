#pragma once
// What the rules work on: the settings record and where it is saved, the
// gameplay random stream, the timers of the gradual credits, and the log.
// Timers the rules schedule keep a pointer to the context, so it must outlive
// them: the app keeps one for the whole run (a credit started on a board goes
// on after the board is gone), the simulator one per run.
#include <functional>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/Settings.h"

namespace kelvarro {

using SettingsSaver = std::function<void(const GameSettings&)>;

struct RuleContext {
    GameSettings& settings;
    Rng& rng;
    Scheduler& scheduler;
    const Log& log;
    SettingsSaver saver;

    void saveSettings() const {
        if (saver)
            saver(settings);
    }
};

}  // namespace kelvarro
