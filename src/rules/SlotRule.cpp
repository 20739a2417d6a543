#include "rules/SlotRule.h"

namespace kelvarro {
namespace {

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

constexpr PayRow row5432(int five, int four, int three, int two) {
    return PayRow{{five, four, three, two}, 4};
}
constexpr PayRow row543(int five, int four, int three) {
    return PayRow{{five, four, three}, 3};
}
constexpr PayRow kNoPay{{0}, 1};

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

// Jaguar machine, by units: the three high symbols, 4..10, scatter, wild, the three doubles.
constexpr PayRow kHighOne{{0, 2, 12, 40, 80, 120, 160, 200, 250, 300}, 10};
constexpr PayRow kHighTwo{{0, 2, 10, 35, 70, 100, 125, 150, 175, 200}, 10};
constexpr PayRow kMiddle{{0, 0, 7, 30, 65}, 5};
constexpr PayRow kLow{{0, 0, 5, 20, 50}, 5};
constexpr PayRow kJaguarPays[] = {
    kHighOne, kHighTwo, kHighTwo, kMiddle, kMiddle, kMiddle, kLow,   kLow,
    kLow,     kLow,     kNoPay,   kNoPay,  kNoPay,  kNoPay,  kNoPay,
};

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

}  // namespace

SlotRule makeSlotRule(MachineId machine) {
    SlotRule rule;
    rule.machine = machine;
    switch (machine) {
        case MachineId::Pirate:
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
            rule.randomDraws = {ColumnDraw{2, 10}, ColumnDraw{1, 11}, ColumnDraw{1, 11},
                                ColumnDraw{2, 10, 10, 11}, ColumnDraw{2, 9}};
            break;
        case MachineId::Jaguar:
            rule.visibleRows = 4;
            rule.payoffLineIndex = kJaguarPaylines;
            rule.payoffTable = kJaguarPays;
            rule.symbolCount = 15;
            rule.scatterIndex = 11;
            rule.wildIndex = 12;
            rule.regularTotal = 10;
            rule.splitSingleIndex = {1, 2, 3};
            rule.splitDoubleIndex = {13, 14, 15};
            rule.freeSpinNumber = 7;
            // Regular symbols and the scatter, which columns 4 and 5 show as a wild.
            rule.randomDraws = {ColumnDraw{1, 11}, ColumnDraw{1, 11}, ColumnDraw{1, 11},
                                ColumnDraw{1, 11, 11, 12}, ColumnDraw{1, 11, 11, 12}};
            break;
        case MachineId::Deer:
            rule.visibleRows = 3;
            // The first thirty paylines of the title machine, in the same order.
            rule.payoffLineIndex = std::span<const Payline>(kPiratePaylines).first(30);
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
            rule.randomDraws = {ColumnDraw{1, 9}, ColumnDraw{1, 10}, ColumnDraw{1, 10},
                                ColumnDraw{1, 8, 8, 10}, ColumnDraw{1, 8, 8, 10}};
            break;
    }
    rule.totalLineBet = rule.paylineCount();
    for (int line = 1; line <= rule.paylineCount(); ++line) {
        for (int column = 1; column <= kColumns; ++column) {
            rule.lineCells[line - 1][column - 1] =
                static_cast<std::uint8_t>(Grid::flatIndex(column, rule.gridRow(line, column)));
        }
    }
    for (int line = 1; line <= rule.paylineCount(); ++line) {
        for (int column = 1; column <= kColumns; ++column) {
            const int row = rule.gridRow(line, column) - 2;
            for (unsigned rows = 0; rows < 16; ++rows) {
                if (rows >> row & 1)
                    rule.linesThrough[column - 1][rows] |= std::uint64_t{1} << (line - 1);
            }
        }
    }
    for (int symbol = 1; symbol <= rule.symbolCount; ++symbol) {
        const bool starts = symbol != rule.scatterIndex && symbol != rule.wildIndex &&
                            (rule.jackpotIndex == 0 || symbol != rule.jackpotIndex);
        rule.minRun[symbol] =
            starts ? static_cast<std::uint8_t>(6 - rule.payoffTable[symbol - 1].entries) : 0;
        for (int run = 1; run <= kColumns; ++run)
            rule.runPay[symbol][run] = rule.payoffTable[symbol - 1].at(6 - run);
    }
    rule.endingFrameIndex = Grid(rule.visibleRows + 1);
    return rule;
}

}  // namespace kelvarro
