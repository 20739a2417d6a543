#pragma once
// The spin under way that a record keeps is read back at the start only when
// all of it is what the rules can have written: the right types, symbols of
// the machine, counts within what its free spins and re-spins reach. One that
// is not is set aside whole, so that no start crashes, hangs or pays on it.
#include <cstdint>
#include <optional>
#include <string>

#include "core/Settings.h"

namespace kelvarro {

// More free spins than a chain of re-triggers plausibly owes.
inline constexpr int kMaxOwedFreeSpins = 1000;

// Why the kept spin cannot be taken up; nothing when it can (or when there is none).
std::optional<std::string> keptSpinFault(const SpinUnderWay& member);

struct SetAsideSpin {
    std::string text;         // the member as the record held it (its JSON text)
    std::string reason;       // why it was set aside
    std::int64_t refund = 0;  // the bet given back (0 when none could be trusted)
};

// Takes a kept spin that cannot be taken up out of the record, and gives back
// its bet when the spin had not been paid yet and the bet is one the machine
// takes. The caller saves, keeps the text and tells the player.
std::optional<SetAsideSpin> setAsideUnreadableSpin(GameSettings& settings);

}  // namespace kelvarro
