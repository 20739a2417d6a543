#include "rules/Levels.h"

#include <algorithm>
#include <cmath>

#include "core/GlobalVariable.h"

namespace kelvarro {

int levelForScore(double score) {
    const double level = std::ceil(score / GlobalVariable::scoreToLevelRatio);
    return level < 1 ? 1 : static_cast<int>(level);
}

namespace {
double scoreIncrement(std::int64_t bet, int levelBefore) {
    return std::log(static_cast<double>(bet)) / (1 + 4 * std::log(static_cast<double>(levelBefore)));
}

int addScore(const RuleContext& context, double increment) {
    context.settings.totalScore += increment;
    context.saveSettings();
    return levelForScore(context.settings.totalScore);
}
}  // namespace

int addSpinScore(const RuleContext& context, std::int64_t bet, int levelBefore) {
    return addScore(context, scoreIncrement(bet, levelBefore));
}

int SpinScore::add(const RuleContext& context, std::int64_t bet, int levelBefore) {
    if (bet != bet_ || levelBefore != level_) {
        bet_ = bet;
        level_ = levelBefore;
        increment_ = scoreIncrement(bet, levelBefore);
    }
    return addScore(context, increment_);
}

std::int64_t computeLevelUpBonus(int level) {
    return std::min(GlobalVariable::levelUpMaxBonus, GlobalVariable::levelUpBonusMultiplier * (level - 1));
}

}  // namespace kelvarro
