/*
 * Works out bonus amounts, waiting times and message texts purely from its arguments and the
 * game's constants; the caller supplies the clock and saves the result.
 */
#include "lobby/FreeCoins.h"

#include <algorithm>

#include "core/GlobalVariable.h"
#include "core/UtilityBasic.h"

namespace kelvarro::FreeCoins {

// Levels below 1 count as 1, which earns the bare base; the cap applies to the final sum.
std::int64_t menuBonusAmount(int level) {
    using namespace GlobalVariable;
    return std::min(menuBonusMax, menuBonusBase + (std::max(level, 1) - 1) * menuBonusMultiplier);
}

// Here the cap limits the level used as multiplier, not the amount.
std::int64_t freeBonusAmount(int level) {
    using namespace GlobalVariable;
    return std::min<std::int64_t>(std::max(level, 1), freeBonusMaxMultiplier) * freeBonusMultiplier;
}

// Started at 1000 with an interval of 3600, 1800 remain at 2800.
std::int64_t remaining(std::int64_t now, std::int64_t start, std::int64_t interval) {
    return interval - (now - start);
}

std::string countdownText(std::int64_t remainingSeconds) {
    return remainingSeconds > 0 ? UtilityBasic::printTime(remainingSeconds) : "now!";
}

std::string useGemsMessage(std::int64_t gems) {
    return "Use " + std::to_string(gems) + " gems to win more free coins right now!";
}

std::string awardedMessage(std::int64_t amount) {
    return "Congratulations! You just received " + UtilityBasic::commaWhole(amount) +
           " free coins! Continue playing, and get higher free coin amounts as you reach higher levels!";
}

}  // namespace kelvarro::FreeCoins
