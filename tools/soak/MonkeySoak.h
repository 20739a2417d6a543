#pragma once
// The monkey soak: the real game played as a careless person plays it, from
// the soak's seed: taps on anything a dump lists (live or not) and anywhere
// on the screen, keys, holds, drags, alerts answered with any button, the
// window minimised and restored, waits of any length, and SIGKILLs at any
// moment. After every action and every restart the folder, the spin trace
// and the board are checked.
#include <cstdint>

#include "tools/soak/Session.h"

namespace kelvarro::soak {

struct MonkeyOptions {
    std::int64_t actions = 20'000;
    int killOneIn = 300;  // a SIGKILL after an action, once in this many on average
};

// Prints the table; the exit code: 0 without failures, 1 with.
int runMonkeySoak(Session& session, const MonkeyOptions& options);

}  // namespace kelvarro::soak
