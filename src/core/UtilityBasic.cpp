/*
 * Holds the arithmetic, number formatting and weighted draws that other code calls as free
 * functions. Nothing is kept between calls: random numbers come from the caller's Rng, and log
 * lines go to the caller's Log. The two bet steps share ladderStep, which splits a bet into its
 * place on the ladder, and ladderValue, which turns a place back into a bet. The advertiser draw
 * reads the catalogue together with the player's flags.
 */
#include "core/UtilityBasic.h"

#include <cmath>
#include <cstdio>

#include "core/GlobalVariable.h"
#include "core/Settings.h"

namespace kelvarro::UtilityBasic {

// Weights 50, 30 and 20 give 1 for r up to 50, 2 for 51 to 80 and 3 from 81. When the weights add
// up to less than 100, the remainder falls to entry 1: with 20 and 30, entry 1 comes up for 1 to
// 20 and again for 51 to 100.
int skewedRandom(Rng& rng, std::span<const int> weights) {
    const int r = rng.uniform(1, 100);
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        if (r <= sum)
            return static_cast<int>(i) + 1;
    }
    return 1;
}

std::string comma(double value) {
    // %.14g writes whole numbers without a decimal point, and 10^14 and more in
    // exponent form, whose leading run is a single digit and so stays ungrouped.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14g", value);
    std::string text = buffer;
    const std::size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    std::size_t end = start;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    // Works from the right, so an insertion never shifts a place still to be filled: 1234567
    // becomes 1234,567 and then 1,234,567. A minus sign lies before start and isn't counted as a
    // digit, so -1234.5 gives -1,234.5.
    for (std::size_t digits = end - start; digits > 3;) {
        digits -= 3;
        text.insert(start + digits, 1, ',');
    }
    return text;
}

std::string commaWhole(std::int64_t value) {
    std::string text = std::to_string(value);
    const std::size_t start = value < 0 ? 1 : 0;
    for (std::size_t digits = text.size() - start; digits > 3;) {
        digits -= 3;
        text.insert(start + digits, 1, ',');
    }
    return text;
}

// A score at the start of the level gives 0.1, one halfway through gives 0.55 and one at its end
// gives 1. A score below the level's start counts as the start, so the bar never shrinks under a
// tenth.
double setFillRatio(double totalScore, int level) {
    const double ratio = GlobalVariable::scoreToLevelRatio;
    double progress = totalScore - (level - 1) * ratio;
    if (progress < 0)
        progress = 0;
    return progress / ratio * 0.9 + 0.1;
}

// 3725 seconds give 01:02:05. Hours are not wrapped at 24, so 90000 seconds give 25:00:00.
std::string printTime(std::int64_t seconds) {
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = (seconds - 3600 * hours) / 60;
    const std::int64_t rest = seconds - 3600 * hours - 60 * minutes;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(rest));
    return buffer;
}

double max(std::span<const double> values) {
    double best = values.front();
    for (double v : values.subspan(1)) {
        if (v > best)
            best = v;
    }
    return best;
}

// A NaN fails both comparisons and comes back unchanged.
double bound(double value, double lower, double upper) {
    if (value < lower)
        return lower;
    if (value > upper)
        return upper;
    return value;
}

double distBetween(double x1, double y1, double x2, double y2) {
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

int getSign(double value) {
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

namespace {
// Position on the ladder: value = MinLineMultiplier * mantissa * 10^exponent.
struct LadderStep {
    int exponent;
    std::size_t mantissa;  // index into LineMultiplierGrid
};

std::optional<LadderStep> ladderStep(std::int64_t value) {
    // Besides refusing values off the ladder, this keeps r at 1 or more; a zero would divide by
    // ten forever in the loop below.
    if (value < GlobalVariable::MinLineMultiplier || value % GlobalVariable::MinLineMultiplier != 0) {
        return std::nullopt;
    }
    std::int64_t r = value / GlobalVariable::MinLineMultiplier;
    int exponent = 0;
    // Strips the powers of ten, so that one short grid serves each decade: 5000 is 100 * 50, which
    // leaves r = 5 and exponent 1.
    while (r % 10 == 0) {
        r /= 10;
        ++exponent;
    }
    for (std::size_t i = 0; i < GlobalVariable::LineMultiplierGrid.size(); ++i) {
        if (r == GlobalVariable::LineMultiplierGrid[i])
            return LadderStep{exponent, i};
    }
    return std::nullopt;
}

std::int64_t ladderValue(int exponent, std::size_t mantissa) {
    std::int64_t value = GlobalVariable::MinLineMultiplier * GlobalVariable::LineMultiplierGrid[mantissa];
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}
}  // namespace

std::int64_t increaseLineMultiplier(std::int64_t value) {
    const auto step = ladderStep(value);
    if (!step) {
        // Off the ladder (a hand-edited record): climb to the next ladder value.
        std::int64_t candidate = GlobalVariable::MinLineMultiplier;
        // The recursive call is given a ladder value and so takes the branch below, one level
        // deep. For 300 the candidate goes 100, 200, 500 and 500 is returned; a value under 100
        // returns 100.
        while (candidate <= value)
            candidate = increaseLineMultiplier(candidate);
        return candidate;
    }
    // Past the last mantissa the next decade begins: 500 goes to 1000.
    if (step->mantissa + 1 == GlobalVariable::LineMultiplierGrid.size())
        return ladderValue(step->exponent + 1, 0);
    return ladderValue(step->exponent, step->mantissa + 1);
}

std::int64_t decreaseLineMultiplier(std::int64_t value) {
    const auto step = ladderStep(value);
    if (!step) {
        std::int64_t candidate = GlobalVariable::MinLineMultiplier;
        if (value <= candidate)
            return candidate;
        // Stops at the largest ladder value below the given one: for 300 the candidate reaches
        // 200, because the next step, 500, is not below 300.
        for (std::int64_t next = increaseLineMultiplier(candidate); next < value;
             next = increaseLineMultiplier(next)) {
            candidate = next;
        }
        return candidate;
    }
    if (step->mantissa == 0) {
        if (step->exponent == 0)
            return value;  // already at the bottom
        return ladderValue(step->exponent - 1, GlobalVariable::LineMultiplierGrid.size() - 1);
    }
    return ladderValue(step->exponent, step->mantissa - 1);
}

// An entry matches anywhere in the text, not just as a whole word, and an empty entry matches any
// text. An empty list gives false.
bool checkSubString(std::string_view text, std::span<const std::string_view> list) {
    for (std::string_view entry : list) {
        if (text.find(entry) != std::string_view::npos)
            return true;
    }
    return false;
}

std::optional<std::string_view> randomSelectAd(Rng& rng, const GameSettings& settings, const Log& log) {
    return randomSelectAd(rng, settings, GlobalVariable::advertising, log);
}

std::optional<std::string_view> randomSelectAd(Rng& rng, const GameSettings& settings,
                                               std::span<const GlobalVariable::Advertiser> catalogue,
                                               const Log& log) {
    // Both passes use this one test, so the running sum in the second ends at the total of the
    // first and the draw finds its advertiser.
    auto eligible = [&](const GlobalVariable::Advertiser& ad) {
        return ad.show && settings.showAd.get(std::string(ad.id));
    };
    int total = 0;
    for (const auto& ad : catalogue) {
        if (!eligible(ad))
            continue;
        log.line("ad " + std::string(ad.id));
        total += ad.percent;
    }
    if (total == 0)
        return std::nullopt;
    // The percentages are shares of the eligible total and needn't add up to 100. With 30 and 20
    // left, r is drawn from 1 to 50; up to 30 picks the first, 31 and above the second.
    const int r = rng.uniform(1, total);
    int sum = 0;
    for (const auto& ad : catalogue) {
        if (!eligible(ad))
            continue;
        sum += ad.percent;
        if (sum >= r) {
            log.line("selected: ad " + std::string(ad.id));
            // The result is a view of the entry's text, so the catalogue must outlive it.
            return ad.id;
        }
    }
    return std::nullopt;
}

}  // namespace kelvarro::UtilityBasic
