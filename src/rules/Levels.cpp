#include "rules/Levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GlobalVariable.h"

namespace kelvarro {

int levelForScore(double score) {
    // A score read from a record may be anything: the level stays a whole
    // number from 1 to the largest one an int holds (not a NaN, no wrap).
    const double level = std::ceil(score / GlobalVariable::scoreToLevelRatio);
    constexpr double kHighest = std::numeric_limits<int>::max();
    if (!(level >= 1))
        return 1;
    return level >= kHighest ? std::numeric_limits<int>::max() : static_cast<int>(level);
}

namespace {
double scoreIncrement(std::int64_t bet, int levelBefore) {
    return std::log(static_cast<double>(bet)) / (1 + 4 * std::log(static_cast<double>(levelBefore)));
}

// Adds to totalScore, saves, gives the new score.
double addScore(const RuleContext& context, double increment) {
    context.settings.totalScore += increment;
    context.saveSettings();
    return context.settings.totalScore;
}

// The highest score whose level is at most `level`. The division in
// levelForScore rounds monotonically, so a few steps from level x ratio
// find the exact boundary.
double topScoreOf(int level) {
    const double ratio = GlobalVariable::scoreToLevelRatio;
    constexpr double up = std::numeric_limits<double>::infinity();
    double score = level * ratio;
    while (score / ratio > level)
        score = std::nextafter(score, -up);
    while (std::nextafter(score, up) / ratio <= level)
        score = std::nextafter(score, up);
    return score;
}
}  // namespace

int addSpinScore(const RuleContext& context, std::int64_t bet, int levelBefore) {
    return levelForScore(addScore(context, scoreIncrement(bet, levelBefore)));
}

int SpinScore::add(const RuleContext& context, std::int64_t bet, int levelBefore) {
    if (bet != bet_ || levelBefore != incrementLevel_) {
        bet_ = bet;
        incrementLevel_ = levelBefore;
        increment_ = scoreIncrement(bet, levelBefore);
    }
    const double score = addScore(context, increment_);
    // The level stays the same while the score is within its bounds.
    if (!(score > levelFloor_ && score <= levelTop_)) {
        level_ = levelForScore(score);
        levelFloor_ = level_ == 1 ? -std::numeric_limits<double>::infinity() : topScoreOf(level_ - 1);
        levelTop_ = topScoreOf(level_);
    }
    return level_;
}

std::int64_t computeLevelUpBonus(int level) {
    return std::min(GlobalVariable::levelUpMaxBonus, GlobalVariable::levelUpBonusMultiplier * (level - 1));
}

}  // namespace kelvarro
