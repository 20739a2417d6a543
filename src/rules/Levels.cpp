#include "rules/Levels.h"

#include <algorithm>
#include <cmath>

#include "core/GlobalVariable.h"

namespace kelvarro {

int levelForScore(double score) {
    const double level = std::ceil(score / GlobalVariable::scoreToLevelRatio);
    return level < 1 ? 1 : static_cast<int>(level);
}

int addSpinScore(const RuleContext& context, std::int64_t bet, int levelBefore) {
    const double increment =
        std::log(static_cast<double>(bet)) / (1 + 4 * std::log(static_cast<double>(levelBefore)));
    context.settings.totalScore += increment;
    context.saveSettings();
    return levelForScore(context.settings.totalScore);
}

std::int64_t computeLevelUpBonus(int level) {
    return std::min(GlobalVariable::levelUpMaxBonus, GlobalVariable::levelUpBonusMultiplier * (level - 1));
}

}  // namespace kelvarro
