#include "rules/Accounting.h"

namespace kelvarro {

FundsDecision checkSufficientFunds(const GameSettings& settings, std::int64_t totalBet, int useBoostNumber,
                                   bool freeOfCharge) {
    FundsDecision decision;
    if (freeOfCharge)
        return decision;
    const bool coinsShort = totalBet > settings.totalAmount;
    const bool gemsShort = useBoostNumber > 1 && useBoostNumber > settings.totalGem;
    if (coinsShort) {
        decision.shortage = Shortage::Coins;
        decision.title = "Insufficient Coins";
        decision.message = "You don't have sufficient coins to make this spin. Get more coins right now!";
    } else if (gemsShort) {
        decision.shortage = Shortage::Gems;
        decision.title = "Insufficient Gems";
        decision.message = "You don't have sufficient gems to make this spin. Get more gems right now!";
    } else {
        return decision;
    }
    decision.buttons = {"Next Time", "Get More Now"};
    return decision;
}

void deductSpinCost(const RuleContext& context, std::int64_t totalBet, int useBoostNumber) {
    context.settings.totalAmount -= totalBet;
    if (useBoostNumber > 1)
        context.settings.totalGem -= useBoostNumber;
    context.saveSettings();
}

void addCoinsGradually(const RuleContext& context, std::int64_t amount, double totalTime, int steps) {
    if (amount <= 0)
        return;
    if (steps < 1)
        steps = 1;
    const std::int64_t step = amount / steps;
    const double interval = totalTime / steps;
    // Each credit adds to the balance as it is then, never to a copy taken now.
    auto credit = [context](std::int64_t coins) {
        context.settings.totalAmount += coins;
        context.saveSettings();
    };
    if (steps > 1)
        context.scheduler.schedule(
            interval, [credit, step] { credit(step); }, steps - 1);
    const std::int64_t last = amount - step * (steps - 1);
    context.scheduler.schedule(interval * (steps - 1), [credit, last] { credit(last); });
}

}  // namespace kelvarro
