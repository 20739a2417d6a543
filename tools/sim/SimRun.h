#pragma once
// Headless play of one machine through its whole schedule: paid spins, the
// free spins and re-spins they earn, super spins, the jackpot step, score and
// level-up bonuses, every credit run to its end on the timers.
#include <cstdint>
#include <functional>
#include <optional>

#include "core/MachineId.h"
#include "rules/SlotMachine.h"
#include "rules/SpinSequence.h"

namespace kelvarro::sim {

struct RunOptions {
    MachineId machine = MachineId::Pirate;
    const MachineDefinition* definition = nullptr;  // rules to play in place of the machine's own
    std::int64_t spins = 0;                         // paid spins
    std::uint64_t seed = 1;
    std::int64_t lineMultiplier = 100;
    int boost = 1;
};

// Where the coins won came from.
struct WinsBySource {
    std::int64_t paidLines = 0;   // line wins of plain paid spins
    std::int64_t superSpins = 0;  // line wins of paid super spins (deer: the sequence's final grid)
    std::int64_t freeSpins = 0;   // every line win inside free spins
    std::int64_t jackpot = 0;
    std::int64_t levelUp = 0;
    std::int64_t total() const { return paidLines + superSpins + freeSpins + jackpot + levelUp; }
};

struct RunSummary {
    RunOptions options;
    std::int64_t spinsPaid = 0;
    std::int64_t spinsPlayed = 0;
    std::int64_t freeSpinsPlayed = 0;
    std::int64_t respinsPlayed = 0;
    std::int64_t coinsBet = 0;
    std::int64_t gemsSpent = 0;
    WinsBySource won;
    std::int64_t finalBalance = 0;
    std::int64_t finalGems = 0;
    double totalScore = 0;
    int level = 1;
    std::int64_t jackpotAmount = 0;
    std::int64_t jackpotNumber = 0;
    std::int64_t jackpotTotal = 0;
    std::int64_t jackpotPayouts = 0;
    std::int64_t freeSpinTriggers = 0;
    std::int64_t superSpins = 0;  // spins whose grid the machine's super generator made
};

// Runs the whole simulation; `onSpin` (optional) hears of every spin played,
// after its credits have all been applied.
RunSummary run(const RunOptions& options, const std::function<void(const SpinRecord&)>& onSpin = {});

}  // namespace kelvarro::sim
