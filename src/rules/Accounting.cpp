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

namespace {
// A step moves coins from what is owed to the balance, in one save.
void credit(const RuleContext& context, std::int64_t coins) {
    context.settings.totalAmount += coins;
    context.settings.pendingCredit -= coins;
    context.saveSettings();
}

}  // namespace

std::int64_t settlePendingCredit(GameSettings& settings) {
    const std::int64_t owed = settings.pendingCredit;
    if (owed == 0)
        return 0;
    settings.totalAmount += owed;
    settings.pendingCredit = 0;
    return owed;
}

void addCoinsGradually(const RuleContext& context, std::int64_t amount, double totalTime, int steps,
                       bool alreadyOwed, std::function<void()> done) {
    if (amount <= 0) {
        if (done)
            done();
        return;
    }
    if (!alreadyOwed) {
        context.settings.pendingCredit += amount;
        context.saveSettings();
    }
    if (steps < 1)
        steps = 1;
    const std::int64_t step = amount / steps;
    const std::int64_t last = amount - step * (steps - 1);
    const double interval = totalTime / steps;
    const RuleContext* target = &context;
    // Each credit adds to the balance as it is then, never to a copy taken now.
    if (steps == 1) {
        context.scheduler.schedule(0, [target, last, done = std::move(done)] {
            credit(*target, last);
            if (done)
                done();
        });
        return;
    }
    // One timer carries every step; on its last firing the final credit
    // follows the last regular one at the same moment.
    context.scheduler.schedule(
        interval,
        [target, step, last, left = steps - 1, done = std::move(done)]() mutable {
            credit(*target, step);
            if (--left > 0)
                return;
            credit(*target, last);
            if (done)
                done();
        },
        steps - 1);
}

}  // namespace kelvarro
