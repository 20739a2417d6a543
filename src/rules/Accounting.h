#pragma once
// What a spin costs and how coins arrive: the funds test, the deduction, and
// the gradual credit that adds an amount in timed steps, saving after each.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "rules/RuleContext.h"

namespace kelvarro {

enum class Shortage { None, Coins, Gems };

// The refusal the board shows as an alert; empty texts when the spin may go ahead.
struct FundsDecision {
    Shortage shortage = Shortage::None;
    std::string_view title;
    std::string_view message;
    std::array<std::string_view, 2> buttons{};  // "Next Time", "Get More Now"

    bool ok() const { return shortage == Shortage::None; }
};

// Free spins and deer re-spins always pass (`freeOfCharge`).
FundsDecision checkSufficientFunds(const GameSettings& settings, std::int64_t totalBet, int useBoostNumber,
                                   bool freeOfCharge);

// Takes the bet and, with a boost, as many gems as the boost; saves.
void deductSpinCost(const RuleContext& context, std::int64_t totalBet, int useBoostNumber);

// Credits `amount` to totalAmount in `steps` increments over totalTime ms,
// the remainder in the last one; the whole amount is in after
// (steps - 1) * totalTime / steps ms. Nothing happens for amounts of 0 or less.
// The amount is first saved as owed (pendingCredit), unless the caller already
// put it there, and each step moves its share from owed to the balance.
// `done` runs once the whole amount is in (at once for nothing to credit).
void addCoinsGradually(const RuleContext& context, std::int64_t amount, double totalTime = 500,
                       int steps = 10, bool alreadyOwed = false, std::function<void()> done = {});

// Pays at once what gradual credits still owed when the last run ended; the
// coins paid (0 when nothing was owed). The caller saves.
std::int64_t settlePendingCredit(GameSettings& settings);

// The same credit with ten steps over 500 ms, as bonuses and videos use it.
inline void updateScore(const RuleContext& context, std::int64_t amount, std::function<void()> done = {}) {
    addCoinsGradually(context, amount, 500, 10, false, std::move(done));
}

}  // namespace kelvarro
