#pragma once
// A machine as one unit of rules: its tables, its generators and the points
// where its spin departs from the shared sequence. The engine (SlotMachine,
// SpinSequence, the schedule and the evaluation) reads these and names no
// machine; each machine's definition lives in rules/machines/.
#include <cstdint>
#include <span>

#include "core/Log.h"
#include "core/MachineId.h"
#include "core/Random.h"
#include "rules/FixedList.h"
#include "rules/RuleContext.h"
#include "rules/Schedule.h"
#include "rules/SlotRule.h"
#include "rules/SpinSequence.h"

namespace kelvarro {

using ConvertedCells = FixedList<WinCell, kMaxPaylines * kColumns>;

struct MachineDefinition {
    MachineId id{};
    // Its rule tables: paylines, paytable, symbol roles, free spins, the plain draw.
    void (*tables)(SlotRule& rule) = nullptr;
    // The outcome of a spin that counts on the machine's spin counter, which
    // stood at `spins` before it: the grid is filled, the steering moved.
    Outcome (*chooseOutcome)(SlotRule& rule, const RuleContext& context, std::int64_t spins) = nullptr;
    // Its super spin's grid; returns the super symbols placed where the machine counts them.
    int (*superSpinResult)(SlotRule& rule, Rng& rng, std::int64_t bigWinFrequency, const Log& log) = nullptr;
    // Its super-spin test on the visible grid.
    bool (*superSpinOn)(const SlotRule& rule) = nullptr;
    // A free spin's own draw; none: a free spin is chosen and counted as a paid one is.
    Generator (*freeSpinDraw)(SlotRule& rule, Rng& rng) = nullptr;
    // When the steps of a spin that has just started come, in order.
    void (*plan)(const SpinStart& start, SpinPlan& plan) = nullptr;
    // The super symbols' spread at its step (none: the machine has no such step);
    // `large` after three were placed, converted cells listed for the presentation.
    void (*spreadSuper)(SlotRule& rule, Rng& rng, bool large, std::int64_t bigWinFrequency,
                        ConvertedCells* converted) = nullptr;
    // A re-spin's draw: the held cells stay (none: the machine has no re-spins).
    void (*respinDraw)(SlotRule& rule, Rng& rng) = nullptr;
    // A super spin holds the fire and wild cells over re-spins; the test is made
    // on the spins that start a sequence only.
    bool fireSequence = false;
    bool jackpotStep = false;        // the after-spin jackpot step, on paid spins
    bool superCountInTrace = false;  // the trace line tells how many super symbols were placed
    bool levelBonusAtOnce = false;   // the level-up bonus is paid at once, not counted up
    // How the super-spin draw grows rarer after each hit.
    int bigWinIncrease = 0;
    int bigWinMaxFrequency = 0;
};

// The registry: the definition of every machine of the game, by id.
const MachineDefinition& machineDefinition(MachineId id);

}  // namespace kelvarro
