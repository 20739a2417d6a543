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

namespace credits {
// Owes `amount` in pendingCredit, saved, unless the caller already put it
// there; false when there is nothing to credit.
bool owe(const RuleContext& context, std::int64_t amount, bool alreadyOwed);
// A step moves coins from what is owed to the balance, in one save.
void step(const RuleContext& context, std::int64_t coins);
struct NothingAfter {
    void operator()() const {}
};
}  // namespace credits

// Credits `amount` to totalAmount in `steps` increments over totalTime ms,
// the remainder in the last one; the whole amount is in after
// (steps - 1) * totalTime / steps ms. Nothing happens for amounts of 0 or less.
// The amount is first saved as owed (pendingCredit), unless the caller already
// put it there, and each step moves its share from owed to the balance.
// `done` runs once the whole amount is in (at once for nothing to credit).
// With RuleContext::atOnce the whole amount is in, in one step, before this returns.
// It is kept by value in the credit's timer: keep it small.
template <class Done = credits::NothingAfter>
void addCoinsGradually(const RuleContext& context, std::int64_t amount, double totalTime = 500,
                       int steps = 10, bool alreadyOwed = false, Done done = {}) {
    if (!credits::owe(context, amount, alreadyOwed)) {
        done();
        return;
    }
    // The steps pace what the player sees; at once the whole amount is one.
    steps = steps < 1 || context.atOnce ? 1 : steps;
    const RuleContext* target = &context;
    // Each credit adds to the balance as it is then, never to a copy taken now.
    if (steps == 1) {
        context.after(0, [target, amount, done = std::move(done)]() mutable {
            credits::step(*target, amount);
            done();
        });
        return;
    }
    // One timer carries every step; on its last firing the final credit
    // follows the last regular one at the same moment.
    const std::int64_t share = amount / steps;
    const std::int64_t last = amount - share * (steps - 1);
    context.after(
        totalTime / steps,
        [target, share, last, left = steps - 1, done = std::move(done)]() mutable {
            credits::step(*target, share);
            if (--left > 0)
                return;
            credits::step(*target, last);
            done();
        },
        steps - 1);
}

// Pays at once what gradual credits still owed when the last run ended; the
// coins paid (0 when nothing was owed). The caller saves.
std::int64_t settlePendingCredit(GameSettings& settings);

// The same credit with ten steps over 500 ms, as bonuses and videos use it.
template <class Done = credits::NothingAfter>
void updateScore(const RuleContext& context, std::int64_t amount, Done done = {}) {
    addCoinsGradually(context, amount, 500, 10, false, std::move(done));
}

}  // namespace kelvarro
