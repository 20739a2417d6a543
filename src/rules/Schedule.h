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

// Fills the grid, moves the steering counters and saves.
Outcome chooseSpinOutcome(SlotRule& rule, const RuleContext& context);

}  // namespace kelvarro
