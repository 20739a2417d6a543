#pragma once
// The long soak: many paid spins a machine in autospin, without kills,
// the ledger checked over every record written and the game's resident
// memory measured early, after a warm-up, half way and at the end of each run.
#include "tools/soak/Session.h"

namespace kelvarro::soak {

struct LongOptions {
    std::int64_t spins = 10'000;    // paid spins a machine
    std::int64_t earlySpins = 100;  // the first memory figure, for the record
    // The figure growth is measured from. The five house ads a level-up shows
    // keep their full-page pictures once shown, and it takes up to about 1,400
    // spins before every one has come.
    std::int64_t warmUpSpins = 2000;
    double growthLimit = 0.10;  // more resident memory growth than this is a failure
};

// Prints the table; the exit code: 0 without failures, 1 with.
int runLongSoak(Session& session, const LongOptions& options);

}  // namespace kelvarro::soak
