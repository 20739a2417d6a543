#pragma once
// Score makes levels; every new level pays a bonus.
#include <cstdint>

#include "rules/RuleContext.h"

namespace kelvarro {

int levelForScore(double score);
// Adds ln(bet) / (1 + 4 ln(levelBefore)) to totalScore, saves, gives the new level.
int addSpinScore(const RuleContext& context, std::int64_t bet, int levelBefore);
std::int64_t computeLevelUpBonus(int level);

}  // namespace kelvarro
