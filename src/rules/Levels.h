#pragma once
// Score makes levels; every new level pays a bonus.
#include <cstdint>

#include "rules/RuleContext.h"

namespace kelvarro {

int levelForScore(double score);
// Adds ln(bet) / (1 + 4 ln(levelBefore)) to totalScore, saves, gives the new level.
int addSpinScore(const RuleContext& context, std::int64_t bet, int levelBefore);
std::int64_t computeLevelUpBonus(int level);

// The same for one machine's run of spins: the bet and the level seldom
// change, so the increment is worked out again only when one of them does,
// and the level only when the score leaves the range of the last one.
class SpinScore {
  public:
    int add(const RuleContext& context, std::int64_t bet, int levelBefore);

  private:
    std::int64_t bet_ = 0;
    int incrementLevel_ = 0;
    double increment_ = 0;
    // The level of the last score and the scores (floor, top] that have it.
    int level_ = 1;
    double levelFloor_ = 0;
    double levelTop_ = -1;  // an empty range until the first score
};

}  // namespace kelvarro
