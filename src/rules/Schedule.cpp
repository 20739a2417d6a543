/*
 * Decides how a spin's grid gets filled and moves the counters that steer the choice.
 * chooseSpinOutcome reads the machine's spin count, lets the machine's definition choose, then
 * advances the count and saves. chooseSteeredOutcome is a ready-made order of tests for such a
 * choice: the first that applies fills the grid and ends the search. The counters live in the
 * context's settings, so they carry over from spin to spin.
 */
#include "rules/Schedule.h"

#include <fmt/format.h>
#include <algorithm>

#include "rules/Generators.h"
#include "rules/MachineDefinition.h"

namespace kelvarro {

std::string_view generatorName(Generator generator) {
    switch (generator) {
        case Generator::Random:
            return "random";
        case Generator::Super:
            return "super";
        case Generator::Jackpot:
            return "jackpot";
        case Generator::Scatter:
            return "scatter";
        case Generator::FreeSpin:
            return "freeSpin";
        case Generator::Respin:
            return "respin";
    }
    return "random";
}

// Draws a whole number from 1 to the frequency and hits on 1, so 200 gives one chance in 200. A
// frequency of 0 or less is taken as 1, which always hits; the cap at 2^30 keeps the bound within
// int.
bool drawSuperSpin(const RuleContext& context, Field<std::int64_t>& frequency) {
    const std::int64_t upper = std::max<std::int64_t>(1, frequency.get());
    const int r = context.rng.uniform(1, static_cast<int>(std::min<std::int64_t>(upper, 1 << 30)));
    if (context.log.enabled())
        context.log.line(fmt::format("super spin frequency {}", frequency.get()));
    return r == 1;
}

void raiseFrequency(const SlotRule& rule, Field<std::int64_t>& frequency) {
    const MachineDefinition& machine = *rule.definition;
    frequency = std::min<std::int64_t>(frequency.get() + machine.bigWinIncrease, machine.bigWinMaxFrequency);
}

bool firstBoostBonus(SlotRule& rule, const RuleContext& context) {
    if (rule.useBoostNumber <= 1 || context.settings.totalBoostTimes != 0)
        return false;
    generateScatterResult(rule, context.rng);
    context.settings.totalBoostTimes += 1;
    context.log.line("first boost bonus");
    return true;
}

Outcome chooseSteeredOutcome(SlotRule& rule, const RuleContext& context, std::int64_t spins,
                             std::int64_t scriptedSuper) {
    Field<std::int64_t>& frequency = context.settings.bigWinFrequency(rule.machine);
    const MachineDefinition& machine = *rule.definition;
    // The scripted hit skips the draw, and raiseFrequency is not called for it.
    if (spins == scriptedSuper) {
        machine.superSpinResult(rule, context.rng, frequency, context.log);
        return {Generator::Super, 0};
    }
    if (drawSuperSpin(context, frequency)) {
        machine.superSpinResult(rule, context.rng, frequency, context.log);
        raiseFrequency(rule, frequency);
        return {Generator::Super, 0};
    }
    // Comes after both super-spin tests, so a first boosted spin that turns super leaves the bonus
    // open.
    if (firstBoostBonus(rule, context))
        return {Generator::Scatter, 0};
    generateRandomResult(rule, context.rng);
    return {Generator::Random, 0};
}

Outcome chooseSpinOutcome(SlotRule& rule, const RuleContext& context) {
    Field<std::int64_t>& counter = context.settings.totalSpinTimes.of(rule.machine);
    const std::int64_t spins = counter.get();
    const Outcome outcome = rule.definition->chooseOutcome(rule, context, spins);
    // The choice saw the count before this spin: a counter at 0 hands 0 to the first spin.
    counter = spins + 1;
    context.settings.totalSpinTimes.present = true;
    context.saveSettings();
    return outcome;
}

}  // namespace kelvarro
