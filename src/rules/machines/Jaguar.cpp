/*
 * Sets up a slot machine of five columns and four visible rows and supplies the functions that
 * settle and time its spins. jaguarDefinition hands out one constant record of them: tables fills
 * a SlotRule, chooseOutcome settles what a spin shows, and plan lists the timed steps that follow.
 * A super spin starts as a plain random grid and then has split symbols written over some rows
 * from column 1. superSpinOn finds them again by reading the grid, so the rule's endingFrameIndex
 * is the state these functions share.
 */
#include "rules/machines/Jaguar.h"

#include <fmt/format.h>
#include <algorithm>

#include "core/GlobalVariable.h"
#include "core/UtilityBasic.h"
#include "rules/Generators.h"

namespace kelvarro {

namespace {

namespace GV = GlobalVariable;
using UtilityBasic::skewedRandom;

// Rows per column, counted from 1 over the visible rows. Grid row 1 is hidden, so payline row 1 is
// grid row 2 and payline row 4 is grid row 5.
constexpr Payline kJaguarPaylines[] = {
    Payline{1, 1, 1, 1, 1}, Payline{4, 4, 4, 4, 4}, Payline{2, 2, 2, 2, 2}, Payline{3, 3, 3, 3, 3},
    Payline{1, 2, 3, 2, 1}, Payline{4, 3, 2, 3, 4}, Payline{3, 2, 1, 2, 3}, Payline{2, 3, 4, 3, 2},
    Payline{1, 2, 1, 2, 1}, Payline{4, 3, 4, 3, 4}, Payline{2, 1, 2, 1, 2}, Payline{3, 4, 3, 4, 3},
    Payline{2, 3, 2, 3, 2}, Payline{3, 2, 3, 2, 3}, Payline{1, 2, 2, 2, 1}, Payline{4, 3, 3, 3, 4},
    Payline{2, 1, 1, 1, 2}, Payline{3, 4, 4, 4, 3}, Payline{2, 3, 3, 3, 2}, Payline{3, 2, 2, 2, 3},
    Payline{1, 1, 2, 1, 1}, Payline{4, 4, 3, 4, 4}, Payline{2, 2, 1, 2, 2}, Payline{3, 3, 4, 3, 3},
    Payline{2, 2, 3, 2, 2}, Payline{3, 3, 2, 3, 3}, Payline{1, 1, 3, 1, 1}, Payline{4, 4, 2, 4, 4},
    Payline{2, 2, 4, 2, 2}, Payline{3, 3, 1, 3, 3}, Payline{1, 3, 3, 3, 1}, Payline{4, 2, 2, 2, 4},
    Payline{3, 1, 1, 1, 3}, Payline{2, 4, 4, 4, 2}, Payline{2, 1, 3, 1, 2}, Payline{3, 4, 2, 4, 3},
    Payline{2, 3, 1, 3, 2}, Payline{3, 2, 4, 2, 3}, Payline{1, 3, 1, 3, 1}, Payline{4, 2, 4, 2, 4},
    Payline{3, 1, 3, 1, 3}, Payline{2, 4, 2, 4, 2}, Payline{1, 3, 2, 3, 1}, Payline{4, 2, 3, 2, 4},
    Payline{3, 1, 2, 1, 3}, Payline{2, 4, 3, 4, 2}, Payline{1, 1, 2, 3, 4}, Payline{4, 4, 3, 2, 1},
    Payline{1, 2, 3, 4, 4}, Payline{4, 3, 2, 1, 1}};

// Jaguar machine, by units: the three high symbols, 4..10, scatter, wild, the three doubles.
constexpr PayRow kHighOne{{0, 2, 12, 40, 80, 120, 160, 200, 250, 300}, 10};
constexpr PayRow kHighTwo{{0, 2, 10, 35, 70, 100, 125, 150, 175, 200}, 10};
// These symbols have no double, so five columns give at most 5 units and the row ends there. The
// high rows run to 10: five doubles of 2 units.
constexpr PayRow kMiddle{{0, 0, 7, 30, 65}, 5};
constexpr PayRow kLow{{0, 0, 5, 20, 50}, 5};
// In symbol order; the fifteen rows must keep step with symbolCount and the indexes set in tables.
constexpr PayRow kJaguarPays[] = {
    kHighOne, kHighTwo, kHighTwo, kMiddle, kMiddle, kMiddle, kLow,   kLow,
    kLow,     kLow,     kNoPay,   kNoPay,  kNoPay,  kNoPay,  kNoPay,
};

// The spin counter before this spin at which the machine scripts a super spin.
constexpr std::int64_t kFirstSuper = 2;

void tables(SlotRule& rule) {
    rule.visibleRows = 4;
    rule.payoffLineIndex = kJaguarPaylines;
    rule.payoffTable = kJaguarPays;
    rule.symbolCount = 15;
    rule.scatterIndex = 11;
    rule.wildIndex = 12;
    rule.regularTotal = 10;
    // The two lists pair up by position: 13 is the double of 1, 14 of 2 and 15 of 3.
    rule.splitSingleIndex = {1, 2, 3};
    rule.splitDoubleIndex = {13, 14, 15};
    rule.freeSpinNumber = 7;
    // Regular symbols and the scatter, which columns 4 and 5 show as a wild.
    rule.randomDraws = {ColumnDraw{1, 11}, ColumnDraw{1, 11}, ColumnDraw{1, 11}, ColumnDraw{1, 11, 11, 12},
                        ColumnDraw{1, 11, 11, 12}};
    rule.payByUnits = true;
}

// Rows of split symbols.
int superSpinResult(SlotRule& rule, Rng& rng, std::int64_t, const Log& log) {
    generateRandomResult(rule, rng);
    const int lines = skewedRandom(rng, GV::jaguarBigWinDistribution);
    if (log.enabled())
        log.line(fmt::format("total super line {}", lines));
    // Distinct rows, ascending, each draw leaving room for the rows still to come.
    int remaining = lines - 1;
    int lo = 1;
    // With 2 lines hi starts at 3; a first row of 2 then leaves 3 to 4 for the second. With 4
    // lines each range is a single row, giving 1, 2, 3, 4. The distribution must not give more
    // than 4.
    int hi = 4 - remaining;
    for (int i = 0; i < lines; ++i) {
        const int row = rng.uniform(lo, hi);
        generateSplitLine(rule, rng, row, log);
        remaining = std::max(0, remaining - 1);
        lo = std::min(4, row + 1);
        hi = std::min(4, std::max(lo, 4 - remaining));
    }
    return 0;
}

// A split double anywhere on the visible grid.
bool superSpinOn(const SlotRule& rule) {
    // The random draws end at scatter 11 and wild 12, so a plain grid holds no double;
    // generateSplitLine writes at least one per line, which makes it a sure sign.
    const Grid& grid = rule.endingFrameIndex;
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 2; row <= grid.rows(); ++row) {
            const int symbol = grid.at(column, row);
            if (std::find(rule.splitDoubleIndex.begin(), rule.splitDoubleIndex.end(), symbol) !=
                rule.splitDoubleIndex.end())
                return true;
        }
    }
    return false;
}

Outcome chooseOutcome(SlotRule& rule, const RuleContext& context, std::int64_t spins) {
    return chooseSteeredOutcome(rule, context, spins, kFirstSuper);
}

// Steps go in by rising time. The split symbols get splitSymbolTime to show before the payout.
void plan(const SpinStart& start, SpinPlan& plan) {
    using namespace SpinTiming;
    constexpr double T = totalSpinTime;
    if (start.superSpin) {
        plan.push_back({SpinStep::SplitSymbol, T});
        plan.push_back({SpinStep::Payout, T + splitSymbolTime});
    } else {
        plan.push_back({SpinStep::Payout, plainPayoutFactor * T});
    }
}

// Free spins are chosen and counted as paid spins are; the level-up bonus is paid at once.
const MachineDefinition kJaguar{
    .id = MachineId::Jaguar,
    .tables = tables,
    .chooseOutcome = chooseOutcome,
    .superSpinResult = superSpinResult,
    .superSpinOn = superSpinOn,
    .plan = plan,
    .levelBonusAtOnce = true,
    .bigWinIncrease = GV::jaguarBigWinIncrease,
    .bigWinMaxFrequency = GV::jaguarBigWinMaxFrequency,
};

}  // namespace

const MachineDefinition& jaguarDefinition() {
    return kJaguar;
}

// Writes over a grid that is already filled; the columns to the right of the split symbols keep
// what they had.
void generateSplitLine(SlotRule& rule, Rng& rng, int paylineRow, const Log& log) {
    const int family = rng.uniform(1, 3);
    const int units = skewedRandom(rng, GV::jaguarBigWinChange);
    // Units of 5 give 2 doubles and 1 single, units of 3 give 1 and 1. Ten units fill all five
    // columns with doubles, the most a row can hold.
    const int doubles = std::max(1, units / 2);
    const int singles = units - 2 * doubles;
    Grid& grid = rule.endingFrameIndex;
    for (int column = 1; column <= doubles; ++column) {
        grid.at(column, paylineRow + 1) = rule.splitDoubleIndex[family - 1];
    }
    // The single follows the last double directly, so the run from column 1 has no gap.
    for (int column = doubles + 1; column <= doubles + singles; ++column) {
        grid.at(column, paylineRow + 1) = rule.splitSingleIndex[family - 1];
    }
    if (log.enabled()) {
        log.line(
            fmt::format("line {} splitIndex {} double {} single {}", paylineRow, family, doubles, singles));
    }
}

}  // namespace kelvarro
