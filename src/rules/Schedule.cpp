#include "rules/Schedule.h"

#include <fmt/format.h>
#include <algorithm>

#include "core/GlobalVariable.h"
#include "rules/Generators.h"

namespace kelvarro {

namespace GV = GlobalVariable;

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

namespace {

// The spin counter before this spin at which each machine scripts a result.
constexpr std::int64_t kPirateFirstSuper = 0;
constexpr std::int64_t kPirateFirstJackpot = 5;
constexpr std::int64_t kPirateFirstScatter = 18;
constexpr std::int64_t kJaguarFirstSuper = 2;
constexpr std::int64_t kDeerFirstSuper = 3;

bool drawSuperSpin(const RuleContext& context, Field<std::int64_t>& frequency) {
    const std::int64_t upper = std::max<std::int64_t>(1, frequency.get());
    const int r = context.rng.uniform(1, static_cast<int>(std::min<std::int64_t>(upper, 1 << 30)));
    if (context.log.enabled())
        context.log.line(fmt::format("super spin frequency {}", frequency.get()));
    return r == 1;
}

void raiseFrequency(Field<std::int64_t>& frequency, MachineId machine) {
    frequency = std::min<std::int64_t>(frequency.get() + GV::bigWinIncrease(machine),
                                       GV::bigWinMaxFrequency(machine));
}

// The first boosted spin of the installation starts free spins.
bool firstBoostBonus(SlotRule& rule, const RuleContext& context) {
    if (rule.useBoostNumber <= 1 || context.settings.totalBoostTimes != 0)
        return false;
    generateScatterResult(rule, context.rng);
    context.settings.totalBoostTimes += 1;
    context.log.line("first boost bonus");
    return true;
}

Outcome choosePirate(SlotRule& rule, const RuleContext& context, std::int64_t spins) {
    GameSettings& settings = context.settings;
    Rng& rng = context.rng;
    if (spins == kPirateFirstSuper) {
        return {Generator::Super,
                generateSuperSpinResult(rule, rng, settings.pirateBigWinFrequency, context.log)};
    }
    if (spins == kPirateFirstJackpot) {
        generateJackpotResult(rule, rng);
        return {Generator::Jackpot, 0};
    }
    if (spins == kPirateFirstScatter) {
        generateScatterResult(rule, rng);
        return {Generator::Scatter, 0};
    }
    if (drawSuperSpin(context, settings.pirateBigWinFrequency)) {
        // The generator sees the raised frequency: the raise from 4 to 6 is the special super spin.
        raiseFrequency(settings.pirateBigWinFrequency, MachineId::Pirate);
        return {Generator::Super,
                generateSuperSpinResult(rule, rng, settings.pirateBigWinFrequency, context.log)};
    }
    if (rng.uniform(1, GV::pirateJackpotFrequency) == 1) {
        generateJackpotResult(rule, rng);
        return {Generator::Jackpot, 0};
    }
    if (firstBoostBonus(rule, context))
        return {Generator::Scatter, 0};
    generateRandomResult(rule, rng);
    return {Generator::Random, 0};
}

Outcome chooseOther(SlotRule& rule, const RuleContext& context, std::int64_t spins, std::int64_t scripted) {
    Field<std::int64_t>& frequency = context.settings.bigWinFrequency(rule.machine);
    if (spins == scripted) {
        generateSuperSpinResult(rule, context.rng, frequency, context.log);
        return {Generator::Super, 0};
    }
    if (drawSuperSpin(context, frequency)) {
        generateSuperSpinResult(rule, context.rng, frequency, context.log);
        raiseFrequency(frequency, rule.machine);
        return {Generator::Super, 0};
    }
    if (firstBoostBonus(rule, context))
        return {Generator::Scatter, 0};
    generateRandomResult(rule, context.rng);
    return {Generator::Random, 0};
}

}  // namespace

Outcome chooseSpinOutcome(SlotRule& rule, const RuleContext& context) {
    Field<std::int64_t>& counter = context.settings.totalSpinTimes.of(rule.machine);
    const std::int64_t spins = counter.get();
    Outcome outcome;
    switch (rule.machine) {
        case MachineId::Pirate:
            outcome = choosePirate(rule, context, spins);
            break;
        case MachineId::Jaguar:
            outcome = chooseOther(rule, context, spins, kJaguarFirstSuper);
            break;
        case MachineId::Deer:
            outcome = chooseOther(rule, context, spins, kDeerFirstSuper);
            break;
    }
    counter = spins + 1;
    context.settings.totalSpinTimes.present = true;
    context.saveSettings();
    return outcome;
}

}  // namespace kelvarro
