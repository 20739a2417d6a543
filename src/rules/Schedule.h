#pragma once
// The outcome schedule: which generator fills a spin's grid. Scripted spins
// at fixed positions of the machine's spin counter, a super-spin draw that
// grows rarer after each hit, the title machine's jackpot draw, and the
// first-boost bonus.
#include <string_view>

#include "rules/RuleContext.h"
#include "rules/SlotRule.h"

namespace kelvarro {

enum class Generator { Random, Super, Jackpot, Scatter, FreeSpin, Respin };

std::string_view generatorName(Generator generator);

struct Outcome {
    Generator generator = Generator::Random;
    int superCount = 0;  // title machine: super symbols placed in column 1
};

// Fills the grid with the machine's choice, moves the steering counters and saves.
Outcome chooseSpinOutcome(SlotRule& rule, const RuleContext& context);

// The steering the machines' choices are made of.
// The super-spin draw: one chance in the frequency.
bool drawSuperSpin(const RuleContext& context, Field<std::int64_t>& frequency);
// After a hit the draw grows rarer, by the machine's step up to its limit.
void raiseFrequency(const SlotRule& rule, Field<std::int64_t>& frequency);
// The first boosted spin of the installation starts free spins.
bool firstBoostBonus(SlotRule& rule, const RuleContext& context);
// The plain steering: a super spin scripted at one count of the spin counter,
// the super-spin draw, the first-boost bonus, else the random grid.
Outcome chooseSteeredOutcome(SlotRule& rule, const RuleContext& context, std::int64_t spins,
                             std::int64_t scriptedSuper);

}  // namespace kelvarro
