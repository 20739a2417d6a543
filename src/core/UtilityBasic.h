#pragma once
// Small stateless helpers shared by the rules, the boards, the lobby and the
// effects. None of them saves, draws or logs, except where a caller's log is
// passed in.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/GlobalVariable.h"
#include "core/Log.h"
#include "core/Random.h"

namespace kelvarro {
struct GameSettings;
}

namespace kelvarro::UtilityBasic {

// Weighted draw over whole percentages: draws r in 1..100 and returns the first
// entry (from 1) whose running sum reaches r; 1 when none does.
int skewedRandom(Rng& rng, std::span<const int> weights);

// Plain decimal text with thousands separators in the leading digit run.
std::string comma(double value);
// The same for a whole number, every digit written whatever its size.
std::string commaWhole(std::int64_t value);

// Share of the level bar to fill, from 0.1 to 1.
double setFillRatio(double totalScore, int level);

// HH:MM:SS, each part at least two digits.
std::string printTime(std::int64_t seconds);

double max(std::span<const double> values);  // first of the largest; values not empty
double bound(double value, double lower, double upper);
double distBetween(double x1, double y1, double x2, double y2);
int getSign(double value);

// The bet ladder 100, 200, 500, 1000, ... 10,000,000 (exact whole numbers).
std::int64_t increaseLineMultiplier(std::int64_t value);
std::int64_t decreaseLineMultiplier(std::int64_t value);

// True as soon as one entry of the list occurs inside the text.
bool checkSubString(std::string_view text, std::span<const std::string_view> list);

// Weighted choice among the advertisers whose flag is on and whose catalogue
// entry may be shown; none when no advertiser is eligible.
std::optional<std::string_view> randomSelectAd(Rng& rng, const GameSettings& settings, const Log& log);
// The same choice over any catalogue.
std::optional<std::string_view> randomSelectAd(Rng& rng, const GameSettings& settings,
                                               std::span<const GlobalVariable::Advertiser> catalogue,
                                               const Log& log);

}  // namespace kelvarro::UtilityBasic
