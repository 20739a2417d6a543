#pragma once
// The kill soak: the three machines in autospin, each run killed with
// SIGKILL at a random moment (half at a virtual moment the game stands still
// at, half at a random real-time moment while it runs fast) and started again
// on the same folder; the folder is checked at every stop and start.
#include "tools/soak/Session.h"

namespace kelvarro::soak {

struct KillOptions {
    int kills = 100;
    std::int64_t longestVirtualMs = 90'000;  // a virtual kill falls in [0, this] of game time
    std::int64_t longestRealMs = 1500;       // a real-time kill falls in [10, this] ms of real time
};

// Prints the table; the exit code: 0 without failures, 1 with.
int runKillSoak(Session& session, const KillOptions& options);

}  // namespace kelvarro::soak
