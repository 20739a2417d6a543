/*
 * Tests and takes the cost of a spin, and moves credited coins from pendingCredit to totalAmount.
 * owe() records a credit before any of it is paid and step() pays it in parts, so the sum of the
 * two fields stays the same throughout. settlePendingCredit() can therefore finish a credit that
 * was cut short.
 */
#include "rules/Accounting.h"

namespace kelvarro {

FundsDecision checkSufficientFunds(const GameSettings& settings, std::int64_t totalBet, int useBoostNumber,
                                   bool freeOfCharge) {
    FundsDecision decision;
    if (freeOfCharge)
        return decision;
    const bool coinsShort = totalBet > settings.totalAmount;
    // A boost of 1 or less costs no gems. Boost 3 with 2 gems is short, with 3 gems it passes.
    const bool gemsShort = useBoostNumber > 1 && useBoostNumber > settings.totalGem;
    // When both are short, only the coins are reported.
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

// Tests nothing itself: checkSufficientFunds must have passed, or the balances can go below zero.
void deductSpinCost(const RuleContext& context, std::int64_t totalBet, int useBoostNumber) {
    context.settings.totalAmount -= totalBet;
    if (useBoostNumber > 1)
        context.settings.totalGem -= useBoostNumber;
    context.saveSettings();
}

std::int64_t settlePendingCredit(GameSettings& settings) {
    const std::int64_t owed = settings.pendingCredit;
    if (owed == 0)
        return 0;
    settings.totalAmount += owed;
    settings.pendingCredit = 0;
    return owed;
}

namespace credits {

bool owe(const RuleContext& context, std::int64_t amount, bool alreadyOwed) {
    if (amount <= 0)
        return false;
    // An amount the caller has already put in pendingCredit would be counted twice if added here.
    if (!alreadyOwed) {
        context.settings.pendingCredit += amount;
        context.saveSettings();
    }
    return true;
}

// Both fields change before the one save. For 1005 coins in 10 steps this runs nine times with 100
// and once with 105, which brings the owed part back to where it was.
void step(const RuleContext& context, std::int64_t coins) {
    context.settings.totalAmount += coins;
    context.settings.pendingCredit -= coins;
    context.saveSettings();
}

}  // namespace credits

}  // namespace kelvarro
