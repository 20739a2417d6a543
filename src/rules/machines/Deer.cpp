#include "rules/machines/Deer.h"

#include "core/GlobalVariable.h"
#include "rules/Generators.h"
#include "rules/machines/Pirate.h"

namespace kelvarro {

namespace {

namespace GV = GlobalVariable;

// Deer machine: fire, 2..8, scatter, wild.
constexpr PayRow kDeerPays[] = {
    row5432(23, 18, 13, 5),
    row5432(18, 13, 10, 4),
    row543(13, 10, 5),
    row543(13, 10, 5),
    row543(10, 7, 3),
    row543(10, 7, 3),
    row543(8, 6, 3),
    row543(8, 6, 3),
    kNoPay,
    kNoPay,
};

// The spin counter before this spin at which the machine scripts a super spin.
constexpr std::int64_t kFirstSuper = 3;

void tables(SlotRule& rule) {
    rule.visibleRows = 3;
    // The first thirty paylines of the title machine, in the same order.
    rule.payoffLineIndex = piratePaylines().first(30);
    rule.payoffTable = kDeerPays;
    rule.symbolCount = 10;
    rule.fireIndex = 1;
    rule.scatterIndex = 9;
    rule.wildIndex = 10;
    rule.regularTotal = 8;
    rule.freeSpinNumber = 8;
    rule.SuperSpinNumber = 3;
    // Scatters up to column 3, wilds in columns 2 and 3, and in columns 4
    // and 5 a wild in place of symbol 8.
    rule.randomDraws = {ColumnDraw{1, 9}, ColumnDraw{1, 10}, ColumnDraw{1, 10}, ColumnDraw{1, 8, 8, 10},
                        ColumnDraw{1, 8, 8, 10}};
}

// Column 1 all fire.
int superSpinResult(SlotRule& rule, Rng& rng, std::int64_t, const Log&) {
    generateRandomResult(rule, rng);
    for (int row = 2; row <= 4; ++row)
        rule.endingFrameIndex.at(1, row) = rule.fireIndex;
    return 0;
}

bool superSpinOn(const SlotRule& rule) {
    const Grid& grid = rule.endingFrameIndex;
    bool on = true;
    for (int row = 2; row <= grid.rows(); ++row)
        on = on && grid.at(1, row) == rule.fireIndex;
    return on;
}

Outcome chooseOutcome(SlotRule& rule, const RuleContext& context, std::int64_t spins) {
    return chooseSteeredOutcome(rule, context, spins, kFirstSuper);
}

Generator freeSpinDraw(SlotRule& rule, Rng& rng) {
    generateFreeSpinResult(rule, rng);
    return Generator::FreeSpin;
}

void plan(const SpinStart& start, SpinPlan& plan) {
    using namespace SpinTiming;
    // A re-spin keeps the sequence it belongs to; only a new fire column starts one.
    if (start.kind != SpinKind::Respin && start.superSpin)
        plan.push_back({SpinStep::FireRespins, firstLineSpinTime});
    plan.push_back({SpinStep::Payout, totalSpinTime});
}

const MachineDefinition kDeer{
    .id = MachineId::Deer,
    .tables = tables,
    .chooseOutcome = chooseOutcome,
    .superSpinResult = superSpinResult,
    .superSpinOn = superSpinOn,
    .freeSpinDraw = freeSpinDraw,
    .plan = plan,
    .respinDraw = generateRespinResult,
    .fireSequence = true,
    .bigWinIncrease = GV::deerBigWinIncrease,
    .bigWinMaxFrequency = GV::deerBigWinMaxFrequency,
};

}  // namespace

const MachineDefinition& deerDefinition() {
    return kDeer;
}

void generateFreeSpinResult(SlotRule& rule, Rng& rng) {
    Grid& grid = rule.endingFrameIndex;
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= grid.rows(); ++row)
            grid.at(column, row) = rng.uniform(1, rule.regularTotal);
    }
}

void generateRespinResult(SlotRule& rule, Rng& rng) {
    Grid& grid = rule.endingFrameIndex;
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= grid.rows(); ++row) {
            const int held = grid.at(column, row);
            if (held != rule.fireIndex && held != rule.wildIndex)
                grid.at(column, row) = pickSymbol(rule, rng, column, row);
        }
    }
}

}  // namespace kelvarro
