#include "rules/Accounting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "RulesFixture.h"
#include "rules/Jackpot.h"
#include "rules/Levels.h"

namespace kelvarro {
namespace {

using testing::RulesWorld;

struct FundsCase {
    std::int64_t coins;
    std::int64_t gems;
    std::int64_t bet;
    int boost;
    Shortage expected;
};

TEST(Funds, RefusesWhatThePlayerCannotPay) {
    const std::vector<FundsCase> cases{
        {3999, 10, 4000, 1, Shortage::Coins},  // title machine at the lowest bet
        {3999, 10, 3000, 1, Shortage::None},   // the deer machine's bet at the same multiplier
        {4000, 10, 4000, 1, Shortage::None},   // exactly the bet passes
        {10000, 4, 4000, 5, Shortage::Gems},  {10000, 5, 4000, 5, Shortage::None},
        {100, 0, 4000, 3, Shortage::Coins},   // both short: only the coin alert
        {10000, 0, 4000, 1, Shortage::None},  // no boost, no gems needed
    };
    for (const FundsCase& c : cases) {
        GameSettings settings = createDefaultSettings(0);
        settings.totalAmount = c.coins;
        settings.totalGem = c.gems;
        const FundsDecision decision = checkSufficientFunds(settings, c.bet, c.boost, false);
        EXPECT_EQ(decision.shortage, c.expected) << c.coins << " coins, " << c.gems << " gems";
        EXPECT_TRUE(checkSufficientFunds(settings, c.bet, c.boost, true).ok()) << "free spins always pass";
    }
    GameSettings poor = createDefaultSettings(0);
    poor.totalAmount = 0;
    const FundsDecision coins = checkSufficientFunds(poor, 4000, 1, false);
    EXPECT_EQ(coins.title, "Insufficient Coins");
    EXPECT_EQ(coins.message, "You don't have sufficient coins to make this spin. Get more coins right now!");
    EXPECT_EQ(coins.buttons[0], "Next Time");
    EXPECT_EQ(coins.buttons[1], "Get More Now");
    poor.totalAmount = 100000;
    poor.totalGem = 1;
    EXPECT_EQ(checkSufficientFunds(poor, 4000, 2, false).title, "Insufficient Gems");
}

TEST(Funds, DeductionTakesBetAndBoostGemsAndSaves) {
    RulesWorld world;
    deductSpinCost(world.context(), 4000, 5);
    EXPECT_EQ(world.settings.totalAmount, 296000);
    EXPECT_EQ(world.settings.totalGem, 5);
    deductSpinCost(world.context(), 4000, 1);
    EXPECT_EQ(world.settings.totalGem, 5);
    EXPECT_EQ(world.saves, 2);
}

// Balances stop at the top (and the bottom) of their type, never wrap around.
TEST(GradualCredit, ABalanceAtTheTopStaysThereWhateverIsAdded) {
    constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t balance, amount, expected;
    };
    for (const Case& c : {Case{kTop - 1000, 2000, kTop}, Case{kTop, 3000, kTop},
                          Case{kTop - 5000, 5000, kTop}, Case{1000, 2000, 3000}}) {
        SCOPED_TRACE(c.balance);
        RulesWorld world;
        world.settings.totalAmount = c.balance;
        updateScore(world.context(), c.amount);
        world.drain();
        EXPECT_EQ(world.settings.totalAmount.get(), c.expected);
        EXPECT_EQ(world.settings.pendingCredit.get(), 0);
    }
    GameSettings s;
    s.totalGem = std::numeric_limits<std::int64_t>::min() + 1;
    s.totalGem -= 5;
    EXPECT_EQ(s.totalGem.get(), std::numeric_limits<std::int64_t>::min());
}

// A context whose every save notes the time and the balance then.
RuleContext notingBalance(RulesWorld& world, std::vector<std::pair<double, std::int64_t>>& credits) {
    RuleContext context = world.context();
    context.saver = [&world, &credits](const GameSettings& s) {
        credits.emplace_back(world.scheduler.now(), s.totalAmount.get());
        return true;
    };
    return context;
}

TEST(GradualCredit, EqualStepsAndTheRemainderLast) {
    RulesWorld world;
    world.settings.totalAmount = 0;
    std::vector<std::pair<double, std::int64_t>> credits;
    const RuleContext context = notingBalance(world, credits);
    addCoinsGradually(context, 1005);
    world.drain();
    // The first save only notes the amount as owed, at once; the ten steps follow.
    ASSERT_EQ(credits.size(), 11U);
    EXPECT_EQ(credits.front(), (std::pair<double, std::int64_t>{0, 0}));
    credits.erase(credits.begin());
    for (int i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(credits[i].first, 50.0 * (i + 1));
        EXPECT_EQ(credits[i].second, 100 * (i + 1));
    }
    EXPECT_DOUBLE_EQ(credits[9].first, 450);
    EXPECT_EQ(credits[9].second, 1005);

    credits.clear();
    world.settings.totalAmount = 0;
    addCoinsGradually(context, 7);
    world.drain();
    ASSERT_EQ(credits.size(), 11U);
    credits.erase(credits.begin());
    EXPECT_EQ(credits[8].second, 0);
    EXPECT_EQ(credits[9].second, 7);

    credits.clear();
    addCoinsGradually(context, 0);
    addCoinsGradually(context, -5);
    world.drain();
    EXPECT_TRUE(credits.empty());
}

TEST(GradualCredit, JackpotSizedCreditAndInterleavedCreditsAddUp) {
    RulesWorld world;
    world.settings.totalAmount = 0;
    std::vector<std::pair<double, std::int64_t>> credits;
    const RuleContext context = notingBalance(world, credits);
    addCoinsGradually(context, 12345, 2000, 50);
    world.drain();
    ASSERT_EQ(credits.size(), 51U);
    credits.erase(credits.begin());
    EXPECT_DOUBLE_EQ(credits[0].first, 40);
    EXPECT_EQ(credits[0].second, 246);
    EXPECT_EQ(credits[48].second, 246 * 49);
    EXPECT_DOUBLE_EQ(credits[49].first, 1960);
    EXPECT_EQ(credits[49].second, 12345);

    // A win and a level-up bonus at once, and a deduction in between.
    world.settings.totalAmount = 1000;
    addCoinsGradually(context, 5000);
    world.scheduler.schedule(120, [&] { world.settings.totalAmount -= 4000; });
    updateScore(context, 10000);
    world.drain();
    EXPECT_EQ(world.settings.totalAmount, 1000 + 5000 - 4000 + 10000);
}

TEST(GradualCredit, AtOnceTheWholeAmountAndThePotsShareAreInBeforeTheCallReturns) {
    RulesWorld world;
    world.settings.totalAmount = 0;
    std::vector<std::pair<double, std::int64_t>> credits;
    RuleContext context = notingBalance(world, credits);
    context.atOnce = true;
    int done = 0;
    addCoinsGradually(context, 1005, 500, 10, false, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(world.settings.totalAmount.get(), 1005);
    EXPECT_EQ(world.settings.pendingCredit.get(), 0);
    // Owed first, then paid: a save of each, as on timers, but one step.
    EXPECT_EQ(credits, (std::vector<std::pair<double, std::int64_t>>{{0, 0}, {0, 1005}}));
    accrueJackpot(context, 4000);
    EXPECT_EQ(world.settings.pirateJackpot.amount.get(), 200);
    EXPECT_EQ(world.scheduler.pendingCount(), 0U);
}

TEST(GradualCredit, ARunEndedAtAnySaveOfACreditIsPaidTheWholeAmountAtTheNextStart) {
    RulesWorld world;
    world.settings.totalAmount = 1000;
    std::vector<GameSettings> saved;
    world.onSave = [&](const GameSettings& s) { saved.push_back(s); };
    addCoinsGradually(world.context(), 5000);
    updateScore(world.context(), 777);  // a second credit under way at the same time
    world.drain();
    ASSERT_EQ(saved.size(), 22U);
    for (std::size_t k = 0; k < saved.size(); ++k) {
        GameSettings restarted = saved[k];  // the process ended right after save k
        settlePendingCredit(restarted);
        // Save 0 is the first credit's alone: the second is asked for just after it.
        EXPECT_EQ(restarted.totalAmount.get(), 1000 + 5000 + (k == 0 ? 0 : 777)) << "after save " << k;
        EXPECT_EQ(restarted.pendingCredit.get(), 0);
    }
    EXPECT_EQ(world.settings.pendingCredit.get(), 0);
    EXPECT_EQ(settlePendingCredit(world.settings), 0);  // nothing is paid twice
}

TEST(Levels, ScoreLevelAndBonus) {
    EXPECT_EQ(levelForScore(0), 1);
    EXPECT_EQ(levelForScore(1), 1);
    EXPECT_EQ(levelForScore(100), 1);
    EXPECT_EQ(levelForScore(100.0001), 2);
    // A record's score beyond every level neither wraps nor goes below 1.
    EXPECT_EQ(levelForScore(1e15), std::numeric_limits<int>::max());
    EXPECT_EQ(levelForScore(std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
    EXPECT_EQ(levelForScore(std::nan("")), 1);
    EXPECT_EQ(levelForScore(-1e300), 1);
    EXPECT_EQ(computeLevelUpBonus(2), 10000);
    EXPECT_EQ(computeLevelUpBonus(3), 20000);
    EXPECT_EQ(computeLevelUpBonus(30), 290000);
    EXPECT_EQ(computeLevelUpBonus(31), 300000);
    EXPECT_EQ(computeLevelUpBonus(40), 300000);

    // A new record at the lowest title bet earns ln(4000) a spin and reaches level 2 on the twelfth.
    RulesWorld world;
    int level = 1;
    int spins = 0;
    while (level == 1) {
        level = addSpinScore(world.context(), 4000, 1);
        ++spins;
    }
    EXPECT_EQ(spins, 12);
    EXPECT_NEAR(world.settings.totalScore, 100.53, 0.01);
    EXPECT_EQ(addSpinScore(world.context(), 4000, 2), 2);
    EXPECT_NEAR(world.settings.totalScore - 100.53, 2.199, 0.01);

    RulesWorld deer;
    spins = 0;
    for (level = 1; level == 1; ++spins)
        level = addSpinScore(deer.context(), 3000, 1);
    EXPECT_EQ(spins, 13);
}

// The remembered increment and level bounds must give exactly what the plain
// computation gives, also for scores an ulp either side of a level boundary
// and for a score set from outside between spins (a loaded record).
TEST(Levels, SpinScoreMatchesThePlainComputation) {
    const double boundary = 300;
    const std::vector<double> starts{0,
                                     std::nextafter(boundary, 0) - std::log(4000.0) / (1 + 4 * std::log(3.0)),
                                     boundary - std::log(4000.0) / (1 + 4 * std::log(3.0)),
                                     std::nextafter(boundary, 0),
                                     boundary,
                                     std::nextafter(boundary, 1000),
                                     1e6};
    for (const double start : starts) {
        RulesWorld plain, remembered;
        plain.settings.totalScore = start;
        remembered.settings.totalScore = start;
        SpinScore score;
        int plainLevel = levelForScore(start), rememberedLevel = plainLevel;
        for (int spin = 0; spin < 200; ++spin) {
            if (spin == 100) {  // the record changes under the cache
                plain.settings.totalScore = start / 2;
                remembered.settings.totalScore = start / 2;
            }
            const std::int64_t bet = spin < 50 ? 4000 : 8000;
            plainLevel = addSpinScore(plain.context(), bet, plainLevel);
            rememberedLevel = score.add(remembered.context(), bet, rememberedLevel);
            ASSERT_EQ(rememberedLevel, plainLevel) << "start " << start << ", spin " << spin;
            ASSERT_EQ(remembered.settings.totalScore.get(), plain.settings.totalScore.get());
        }
        EXPECT_EQ(remembered.saves, 200);
    }
}

TEST(Jackpot, AccrualAddsFivePercentInFiveSavedSteps) {
    RulesWorld world;
    std::vector<std::pair<double, std::int64_t>> steps;
    RuleContext context = world.context();
    context.saver = [&](const GameSettings& s) {
        steps.emplace_back(world.scheduler.now(), s.pirateJackpot.amount);
        return true;
    };
    accrueJackpot(context, 4000);
    world.drain();
    const std::vector<std::pair<double, std::int64_t>> expected{
        {60, 40}, {120, 80}, {180, 120}, {240, 160}, {240, 200}};
    EXPECT_EQ(steps, expected);
    // Large bets stay whole: 5 % of the highest title bet.
    world.settings.pirateJackpot.amount = 0;
    accrueJackpot(world.context(), 400000000);
    world.drain();
    EXPECT_EQ(world.settings.pirateJackpot.amount, 20000000);
}

// Only the window's cells count: the hidden row above it, and the rows a
// shorter grid leaves unused, hold symbols too.
TEST(Jackpot, CountsTheSymbolsInTheWindowOnly) {
    struct Case {
        int visibleRows;
        std::vector<std::pair<int, int>> jackpotCells;  // column, grid row
        int counted;
    };
    const std::vector<Case> cases{
        {3, {{1, 2}, {5, 4}, {3, 3}}, 3},
        {3, {{1, 1}, {4, 1}, {2, 5}}, 0},  // the hidden row; a row the grid does not have
        {4, {{1, 5}, {5, 5}, {2, 1}}, 2},
        {2, {{3, 2}, {3, 3}, {3, 4}}, 2},
    };
    for (const Case& c : cases) {
        SlotRule rule = makeSlotRule(MachineId::Pirate);
        rule.endingFrameIndex = Grid(c.visibleRows + 1);
        Grid& grid = rule.endingFrameIndex;
        // Every cell of the block, those beyond the grid's rows too, holds some other symbol.
        for (int column = 1; column <= kColumns; ++column) {
            for (int row = 1; row <= kMaxGridRows; ++row)
                grid.at(column, row) = 1;
        }
        for (const auto& [column, row] : c.jackpotCells)
            grid.at(column, row) = rule.jackpotIndex;
        EXPECT_EQ(countJackpotSymbols(rule), c.counted) << c.visibleRows << " visible rows";
    }
}

TEST(Jackpot, AwardPaysThePotAndCarriesSymbolsOver) {
    RulesWorld world;
    PirateJackpot& jackpot = world.settings.pirateJackpot;
    jackpot.amount = 7000;
    jackpot.number = 49;
    EXPECT_EQ(awardJackpot(world.context()), 0);
    EXPECT_EQ(jackpot.amount, 7000);
    jackpot.number = 53;
    std::vector<GameSettings> saved;
    world.onSave = [&](const GameSettings& s) { saved.push_back(s); };
    EXPECT_EQ(awardJackpot(world.context()), 7000);
    EXPECT_EQ(jackpot.number, 3);
    EXPECT_EQ(jackpot.total, 100);
    EXPECT_EQ(jackpot.amount, 0);
    // The save that empties the pot owes the win: its credit comes seconds later.
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_EQ(saved[0].pirateJackpot.amount.get(), 0);
    EXPECT_EQ(saved[0].pendingCredit.get(), 7000);
    const std::int64_t balance = world.settings.totalAmount;
    addCoinsGradually(world.context(), 7000, 2000, 50, true);
    world.drain();
    EXPECT_EQ(world.settings.totalAmount.get(), balance + 7000);  // paid once
    EXPECT_EQ(world.settings.pendingCredit.get(), 0);
}

}  // namespace
}  // namespace kelvarro
