/*
 * Sets up a machine of three visible rows on which super symbols in column 1 spread along their
 * rows, and which also has a jackpot grid. chooseOutcome picks one kind of result per spin and
 * fills the rule's endingFrameIndex with it. For a super spin, plan then schedules a spreading
 * step, and spreadSuperSymbols turns cells to the right of column 1 into super symbols before the
 * payout step. The big win frequency in the settings steers both the first placing and the
 * spreading, with the value 6 forcing fixed results.
 */
#include "rules/machines/Pirate.h"

#include <fmt/format.h>

#include "core/GlobalVariable.h"
#include "core/UtilityBasic.h"
#include "rules/Generators.h"

namespace kelvarro {

namespace {

namespace GV = GlobalVariable;
using UtilityBasic::skewedRandom;

// Rows 1 to 3 here are grid rows 2 to 4, below the hidden row. The order matters: the deer machine
// takes the first thirty, so a line moved or inserted among them changes that machine too.
constexpr Payline kPiratePaylines[] = {
    Payline{2, 2, 2, 2, 2}, Payline{1, 1, 1, 1, 1}, Payline{3, 3, 3, 3, 3}, Payline{1, 2, 3, 2, 1},
    Payline{3, 2, 1, 2, 3}, Payline{2, 1, 1, 1, 2}, Payline{2, 3, 3, 3, 2}, Payline{1, 1, 2, 3, 3},
    Payline{3, 3, 2, 1, 1}, Payline{2, 3, 2, 1, 2}, Payline{2, 1, 2, 3, 2}, Payline{1, 2, 2, 2, 1},
    Payline{3, 2, 2, 2, 3}, Payline{1, 2, 1, 2, 1}, Payline{3, 2, 3, 2, 3}, Payline{2, 2, 1, 2, 2},
    Payline{2, 2, 3, 2, 2}, Payline{1, 1, 3, 1, 1}, Payline{3, 3, 1, 3, 3}, Payline{1, 3, 3, 3, 1},
    Payline{3, 1, 1, 1, 3}, Payline{2, 3, 1, 3, 2}, Payline{2, 1, 3, 1, 2}, Payline{1, 3, 1, 3, 1},
    Payline{3, 1, 3, 1, 3}, Payline{3, 1, 2, 1, 3}, Payline{1, 3, 2, 3, 1}, Payline{2, 1, 2, 1, 2},
    Payline{2, 3, 2, 3, 2}, Payline{3, 3, 3, 2, 1}, Payline{3, 1, 2, 3, 1}, Payline{1, 3, 2, 1, 3},
    Payline{3, 2, 1, 1, 2}, Payline{1, 2, 3, 3, 2}, Payline{1, 1, 3, 3, 3}, Payline{3, 3, 1, 1, 1},
    Payline{2, 1, 3, 2, 3}, Payline{2, 3, 1, 2, 1}, Payline{1, 2, 1, 2, 3}, Payline{3, 2, 3, 2, 1}};

// Title machine: super, 2..9, scatter, wild, jackpot.
constexpr PayRow kPiratePays[] = {
    row5432(160, 35, 12, 2),
    row5432(120, 25, 8, 2),
    row5432(100, 20, 6, 1),
    row5432(100, 20, 6, 1),
    row543(80, 15, 5),
    row543(60, 12, 4),
    row543(40, 8, 2),
    row543(30, 6, 1),
    row543(20, 4, 1),
    kNoPay,
    kNoPay,
    kNoPay,
};

// The spin counter before this spin at which the machine scripts a result.
constexpr std::int64_t kFirstSuper = 0;
constexpr std::int64_t kFirstJackpot = 5;
constexpr std::int64_t kFirstScatter = 18;

// The twelve symbol numbers match the twelve rows of kPiratePays by position, so a symbol added
// here needs its pay row at the same place.
void tables(SlotRule& rule) {
    rule.visibleRows = 3;
    rule.payoffLineIndex = kPiratePaylines;
    rule.payoffTable = kPiratePays;
    rule.symbolCount = 12;
    rule.superIndex = 1;
    rule.scatterIndex = 10;
    rule.wildIndex = 11;
    rule.jackpotIndex = 12;
    rule.normalTotal = 9;
    rule.freeSpinNumber = 8;
    // No super symbol is drawn, scatters only in columns 2 to 4 (shown
    // as wilds in column 4), jackpot symbols only in columns 2 and 3.
    rule.randomDraws = {ColumnDraw{2, 10}, ColumnDraw{1, 11}, ColumnDraw{1, 11}, ColumnDraw{2, 10, 10, 11},
                        ColumnDraw{2, 9}};
}

// Super symbols in column 1; the count placed is returned (3 always while the frequency is exactly 6).
int superSpinResult(SlotRule& rule, Rng& rng, std::int64_t frequency, const Log& log) {
    generateRandomResult(rule, rng);
    // Drawn even when frequency 6 replaces it below, so the random sequence moves on by the same
    // draw in both cases.
    int count = skewedRandom(rng, GV::pirateBigWinDistribution);
    if (frequency == 6) {
        count = 3;
        log.line("special super spin");
    }
    if (log.enabled())
        log.line(fmt::format("total super index {}", count));
    Grid& grid = rule.endingFrameIndex;
    if (count == 3) {
        for (int row = 2; row <= 4; ++row)
            grid.at(1, row) = rule.superIndex;
    } else if (count == 2) {
        // A first row of 2 leaves 3 or 4 for the second, and a first row of 3 leaves just 4. The
        // rows are therefore distinct, and the pair 3 and 4 comes up half the time.
        const int a = rng.uniform(2, 3);
        const int b = rng.uniform(a + 1, 4);
        grid.at(1, a) = rule.superIndex;
        grid.at(1, b) = rule.superIndex;
    } else {
        // Reached for each count other than 2 and 3 and places one symbol. The drawn count is what
        // gets returned, so the distribution has to stay within 1 to 3 for the two to agree.
        grid.at(1, rng.uniform(2, 4)) = rule.superIndex;
    }
    return count;
}

// The draw for column 1 starts at symbol 2, above superIndex 1, so a plain random grid does not
// set this off. Super symbols in other columns do not count.
bool superSpinOn(const SlotRule& rule) {
    const Grid& grid = rule.endingFrameIndex;
    for (int row = 2; row <= grid.rows(); ++row) {
        if (grid.at(1, row) == rule.superIndex)
            return true;
    }
    return false;
}

// The first case that applies wins and fills the grid. Scripted spins at counters 0, 5 and 18 come
// before the chance draws and skip them; the scripted super spin also leaves out the frequency
// raise.
Outcome chooseOutcome(SlotRule& rule, const RuleContext& context, std::int64_t spins) {
    GameSettings& settings = context.settings;
    Rng& rng = context.rng;
    if (spins == kFirstSuper)
        return {Generator::Super, superSpinResult(rule, rng, settings.pirateBigWinFrequency, context.log)};
    if (spins == kFirstJackpot) {
        generateJackpotResult(rule, rng);
        return {Generator::Jackpot, 0};
    }
    if (spins == kFirstScatter) {
        generateScatterResult(rule, rng);
        return {Generator::Scatter, 0};
    }
    if (drawSuperSpin(context, settings.pirateBigWinFrequency)) {
        // The generator sees the raised frequency: the raise from 4 to 6 is the special super spin.
        raiseFrequency(rule, settings.pirateBigWinFrequency);
        return {Generator::Super, superSpinResult(rule, rng, settings.pirateBigWinFrequency, context.log)};
    }
    // One chance in pirateJackpotFrequency, taken just on spins that got no super spin, so moving
    // this test changes the real odds.
    if (rng.uniform(1, GV::pirateJackpotFrequency) == 1) {
        generateJackpotResult(rule, rng);
        return {Generator::Jackpot, 0};
    }
    // No generator is called on this branch: when firstBoostBonus returns true it has to have put
    // the scatter grid into the rule itself.
    if (firstBoostBonus(rule, context))
        return {Generator::Scatter, 0};
    generateRandomResult(rule, rng);
    return {Generator::Random, 0};
}

// Free spins draw the plain random grid and leave the counter alone.
Generator freeSpinDraw(SlotRule& rule, Rng& rng) {
    generateRandomResult(rule, rng);
    return Generator::Random;
}

// Each time is the sum of the steps before it, so the payout comes after the spread has changed
// the grid.
void plan(const SpinStart& start, SpinPlan& plan) {
    using namespace SpinTiming;
    constexpr double T = totalSpinTime;
    if (!start.superSpin) {
        plan.push_back({SpinStep::Payout, plainPayoutFactor * T});
        return;
    }
    plan.push_back({SpinStep::SuperFront, T});
    plan.push_back({SpinStep::SpreadSuperSymbols, T + superFrontTime});
    // Three super symbols fill the visible part of column 1 and get one more step, which delays
    // the payout by longSpriteTime.
    if (start.superCount == 3) {
        const double longAt = T + superFrontTime + superSheetTime;
        plan.push_back({SpinStep::LongSprites, longAt});
        plan.push_back({SpinStep::Payout, longAt + longSpriteTime});
    } else {
        plan.push_back({SpinStep::Payout, T + superFrontTime + superSheetTime});
    }
}

void spread(SlotRule& rule, Rng& rng, bool large, std::int64_t frequency, ConvertedCells* converted) {
    spreadSuperSymbols(rule, rng, large, frequency, converted);
}

// Designated initializers must follow the field order of MachineDefinition; fields left out take
// their defaults.
const MachineDefinition kPirate{
    .id = MachineId::Pirate,
    .tables = tables,
    .chooseOutcome = chooseOutcome,
    .superSpinResult = superSpinResult,
    .superSpinOn = superSpinOn,
    .freeSpinDraw = freeSpinDraw,
    .plan = plan,
    .spreadSuper = spread,
    .jackpotStep = true,
    .superCountInTrace = true,
    .bigWinIncrease = GV::pirateBigWinIncrease,
    .bigWinMaxFrequency = GV::pirateBigWinMaxFrequency,
};

}  // namespace

const MachineDefinition& pirateDefinition() {
    return kPirate;
}

// The span refers to the constant array above, so it stays valid for the whole run and owns
// nothing.
std::span<const Payline> piratePaylines() {
    return kPiratePaylines;
}

// Starts from a random grid and overwrites distinct cells in ascending order, without needing to
// check for repeats.
int generateJackpotResult(SlotRule& rule, Rng& rng) {
    generateRandomResult(rule, rng);
    const int count = skewedRandom(rng, GV::pirateJackpotDistribution);
    // Cells numbered row by row from the hidden row, five to a row; 6..20 are visible.
    int lo = 6;
    // The upper bound leaves one cell for each symbol still to come. With 3 symbols the first draw
    // is from 6 to 18; if it gives 18, the next two can only be 19 and 20.
    int hi = 21 - count;
    for (int i = 0; i < count; ++i) {
        const int cell = rng.uniform(lo, hi);
        // Cell 6 gives row 2, column 1; cell 18 gives row 4, column 3; cell 20 gives row 4, column
        // 5.
        const int row = (cell - 1) / kColumns + 1;
        const int column = cell - kColumns * (row - 1);
        rule.endingFrameIndex.at(column, row) = rule.jackpotIndex;
        lo = cell + 1;
        hi += 1;
    }
    return count;
}

// Appends to the list without clearing it; spreadSuperSymbols does that once for all rows. A null
// list means that just the grid is changed.
void spreadSuperRow(SlotRule& rule, Rng& rng, int row, bool large, std::int64_t bigWinFrequency,
                    ConvertedCells* converted) {
    int columns =
        large ? skewedRandom(rng, GV::pirateLargeBigWinChange) : skewedRandom(rng, GV::pirateBigWinChange);
    if (bigWinFrequency == 6)
        columns = 3;
    // The count excludes column 1: 3 converts columns 2 to 4, which makes four super symbols in
    // the row. The second test stops a larger count at the last column.
    for (int column = 2; column <= columns + 1 && column <= kColumns; ++column) {
        rule.endingFrameIndex.at(column, row) = rule.superIndex;
        if (converted)
            converted->push_back(WinCell{0, column, row, rule.superIndex});
    }
}

void spreadSuperSymbols(SlotRule& rule, Rng& rng, bool large, std::int64_t bigWinFrequency,
                        ConvertedCells* converted) {
    if (converted)
        converted->clear();
    // Column 1 is only read and the spread writes from column 2 on, so one row cannot set off
    // another. Rows without a super symbol take no random draw.
    for (int row = 2; row <= rule.endingFrameIndex.rows(); ++row) {
        if (rule.endingFrameIndex.at(1, row) == rule.superIndex) {
            spreadSuperRow(rule, rng, row, large, bigWinFrequency, converted);
        }
    }
}

}  // namespace kelvarro
