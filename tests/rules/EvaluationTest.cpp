#include "rules/Evaluation.h"

#include <gtest/gtest.h>

#include <vector>

#include "RulesFixture.h"

namespace kelvarro {
namespace {

using testing::setVisible;

// Every visible row the same: every payline then crosses the same symbols,
// so the line sum is the number of paylines times that one line's payout.
struct SameRowsCase {
    MachineId machine;
    std::vector<int> row;
    int payPerLine;
    int cellsPerLine;  // winning-list entry per line (run length, or cells on the jaguar machine)
};

class SameRows : public ::testing::TestWithParam<SameRowsCase> {};

TEST_P(SameRows, PayEveryLineAlike) {
    const SameRowsCase& c = GetParam();
    SlotRule rule = makeSlotRule(c.machine);
    setVisible(rule, std::vector<std::vector<int>>(rule.visibleRows, c.row));
    const int lineSum = evaluateLines(rule, Log::silent());
    EXPECT_EQ(lineSum, c.payPerLine * rule.paylineCount());
    const std::size_t winners = c.payPerLine > 0 || c.cellsPerLine > 0 ? rule.paylineCount() : 0;
    ASSERT_EQ(rule.winningLineIndex.size(), winners);
    for (std::size_t i = 0; i < winners; ++i) {
        EXPECT_EQ(rule.winningLineIndex[i], static_cast<int>(i) + 1);
        EXPECT_EQ(rule.winningLineNumber[i], c.cellsPerLine);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, SameRows,
    ::testing::Values(
        // Title machine.
        SameRowsCase{MachineId::Pirate, {10, 10, 10, 2, 3}, 0, 0},  // a scatter line never wins
        SameRowsCase{MachineId::Pirate, {2, 12, 2, 2, 2}, 0, 0},    // the jackpot symbol ends a run
        SameRowsCase{MachineId::Pirate, {5, 1, 5, 5, 5}, 0, 0},     // so does a super symbol
        SameRowsCase{MachineId::Pirate, {6, 11, 11, 6, 9}, 12, 4},  // wilds continue a run
        SameRowsCase{
            MachineId::Pirate, {6, 11, 11, 9, 6}, 4, 3},  // nothing counts after the first other symbol
        SameRowsCase{MachineId::Pirate, {5, 5, 7, 8, 9}, 0, 0},  // a run of 2 of symbol 5 pays nothing
        SameRowsCase{MachineId::Pirate, {4, 4, 7, 8, 9}, 1, 2},  // symbol 4 pays 1 for it
        SameRowsCase{MachineId::Pirate, {1, 1, 1, 1, 1}, 160, 5},
        SameRowsCase{MachineId::Pirate, {11, 2, 2, 2, 2}, 0, 0},  // a wild never starts a line
        SameRowsCase{MachineId::Pirate, {1, 1, 1, 1, 2}, 35, 4},  // the special super spin: 40 x 35
        SameRowsCase{MachineId::Pirate, {9, 9, 9, 9, 9}, 20, 5},
        // Jaguar machine: units, doubles counting two.
        SameRowsCase{MachineId::Jaguar, {13, 4, 5, 6, 7}, 2, 1},
        SameRowsCase{MachineId::Jaguar, {13, 13, 1, 12, 7}, 120, 4},
        SameRowsCase{MachineId::Jaguar, {2, 14, 14, 14, 14}, 175, 5},
        SameRowsCase{MachineId::Jaguar, {4, 4, 13, 5, 6}, 0, 0},
        SameRowsCase{MachineId::Jaguar, {5, 5, 5, 12, 6}, 30, 4},
        SameRowsCase{MachineId::Jaguar, {13, 13, 13, 13, 13}, 300, 5},
        SameRowsCase{MachineId::Jaguar, {15, 15, 15, 15, 15}, 200, 5},
        SameRowsCase{MachineId::Jaguar, {1, 14, 1, 1, 1}, 0, 0},  // another family's double ends the run
        SameRowsCase{MachineId::Jaguar, {11, 11, 11, 11, 11}, 0, 0},
        SameRowsCase{MachineId::Jaguar, {12, 12, 12, 12, 12}, 0, 0},
        SameRowsCase{MachineId::Jaguar, {7, 7, 7, 7, 7}, 50, 5},
        // Deer machine.
        SameRowsCase{MachineId::Deer, {1, 1, 3, 4, 5}, 5, 2},
        SameRowsCase{MachineId::Deer, {3, 3, 7, 2, 2}, 0, 0},
        SameRowsCase{MachineId::Deer, {1, 10, 10, 1, 1}, 23, 5},
        SameRowsCase{MachineId::Deer, {10, 2, 2, 2, 2}, 0, 0},
        SameRowsCase{MachineId::Deer, {9, 9, 9, 9, 9}, 0, 0},
        SameRowsCase{MachineId::Deer, {8, 8, 8, 2, 2}, 3, 3}));

// Fillers that win nothing: column 1 of the top and bottom rows holds the
// scatter, so only the lines through the middle row's first cell can win.
SlotRule pirateWithMiddle(const std::vector<int>& middle) {
    SlotRule rule = makeSlotRule(MachineId::Pirate);
    setVisible(rule, {{10, 8, 9, 8, 7}, middle, {10, 7, 8, 7, 8}});
    return rule;
}

TEST(Evaluation, EachPaylineIsPaidOnItsOwnThroughSharedCells) {
    SlotRule rule = pirateWithMiddle({4, 4, 7, 8, 9});
    EXPECT_EQ(evaluateLines(rule, Log::silent()), 3);
    EXPECT_EQ(std::vector<int>(rule.winningLineIndex.begin(), rule.winningLineIndex.end()),
              (std::vector<int>{1, 16, 17}));
    EXPECT_EQ(std::vector<int>(rule.winningLineNumber.begin(), rule.winningLineNumber.end()),
              (std::vector<int>{2, 2, 2}));
}

TEST(Evaluation, WinningCellsShowTheWildOrTheLineSymbol) {
    SlotRule rule = pirateWithMiddle({6, 11, 11, 6, 9});
    EXPECT_EQ(evaluateLines(rule, Log::silent()), 12);
    const WinCells cells = winningCellsOf(rule);
    ASSERT_EQ(cells.size(), 4U);
    const std::vector<int> shown{cells[0].symbol, cells[1].symbol, cells[2].symbol, cells[3].symbol};
    EXPECT_EQ(shown, (std::vector<int>{6, 11, 11, 6}));
    EXPECT_EQ(cells[3].column, 4);
    EXPECT_EQ(cells[3].row, 3);  // the middle visible row is grid row 3
}

TEST(Evaluation, JaguarWinningCellsShowTheirOwnSymbols) {
    SlotRule rule = makeSlotRule(MachineId::Jaguar);
    setVisible(rule, std::vector<std::vector<int>>(rule.visibleRows, {13, 13, 1, 12, 7}));
    EXPECT_EQ(evaluateLines(rule, Log::silent()), 120 * rule.paylineCount());
    const WinCells cells = winningCellsOf(rule);
    ASSERT_EQ(cells.size(), 4U * rule.paylineCount());
    const std::vector<int> shown{cells[0].symbol, cells[1].symbol, cells[2].symbol, cells[3].symbol};
    EXPECT_EQ(shown, (std::vector<int>{13, 13, 1, 12}));
    EXPECT_EQ(cells[4].line, 2);
    EXPECT_EQ(cells[4].column, 1);
}

TEST(Evaluation, ALosingGridLeavesBothListsEmpty) {
    SlotRule rule = pirateWithMiddle({1, 1, 1, 1, 1});
    EXPECT_EQ(evaluateLines(rule, Log::silent()), 164);  // 160 on line 1, runs of 2 on lines 16 and 17
    rule = pirateWithMiddle({10, 7, 8, 7, 8});
    EXPECT_EQ(evaluateLines(rule, Log::silent()), 0);
    EXPECT_TRUE(rule.winningLineIndex.empty());
    EXPECT_TRUE(rule.winningLineNumber.empty());
    EXPECT_TRUE(winningCellsOf(rule).empty());
}

TEST(Paylines, TablesHaveTheirShapes) {
    const SlotRule pirate = makeSlotRule(MachineId::Pirate);
    const SlotRule jaguar = makeSlotRule(MachineId::Jaguar);
    const SlotRule deer = makeSlotRule(MachineId::Deer);
    EXPECT_EQ(pirate.totalLineBet, 40);
    EXPECT_EQ(jaguar.totalLineBet, 50);
    EXPECT_EQ(deer.totalLineBet, 30);
    // Line 1 is the middle row, 2 the top, 3 the bottom; the deer machine shares the first thirty.
    EXPECT_EQ(pirate.payoffLineIndex[0], (Payline{2, 2, 2, 2, 2}));
    EXPECT_EQ(pirate.payoffLineIndex[39], (Payline{3, 2, 3, 2, 1}));
    EXPECT_EQ(jaguar.payoffLineIndex[49], (Payline{4, 3, 2, 1, 1}));
    for (int line = 0; line < 30; ++line)
        EXPECT_EQ(deer.payoffLineIndex[line], pirate.payoffLineIndex[line]);
    // No two paylines of a machine are the same.
    for (const SlotRule* rule : {&pirate, &jaguar}) {
        for (int a = 0; a < rule->paylineCount(); ++a) {
            for (int b = a + 1; b < rule->paylineCount(); ++b) {
                EXPECT_NE(rule->payoffLineIndex[a], rule->payoffLineIndex[b]) << a + 1 << " " << b + 1;
            }
        }
    }
}

}  // namespace
}  // namespace kelvarro
