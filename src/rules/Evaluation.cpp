#include "rules/Evaluation.h"

#include <fmt/format.h>

namespace kelvarro {
namespace {

// Title and deer machines: a run of the column-1 symbol, continued by wilds;
// its length picks the paytable entry from the run of five down.
int evaluateRuns(SlotRule& rule) {
    const int* grid = rule.endingFrameIndex.flat();
    const int wild = rule.wildIndex;
    const int lines = rule.paylineCount();
    int lineSum = 0;
    for (int line = 1; line <= lines; ++line) {
        const auto& cells = rule.lineCells[line - 1];
        const int symbol = grid[cells[0]];
        const int shortest = rule.minRun[symbol];
        if (shortest == 0)
            continue;  // scatter, wild and jackpot lines never win
        int run = 1;
        while (run < kColumns) {
            const int cell = grid[cells[run]];
            if (cell != symbol && cell != wild)
                break;
            ++run;
        }
        if (run < shortest)
            continue;
        lineSum += rule.payoffTable[symbol - 1].at(6 - run);
        rule.winningLineIndex.push_back(line);
        rule.winningLineNumber.push_back(run);
        for (int column = 1; column <= run; ++column) {
            const int row = rule.gridRow(line, column);
            const int shown = grid[cells[column - 1]] == wild ? wild : symbol;
            rule.winningCells.push_back(WinCell{line, column, row, shown});
        }
    }
    return lineSum;
}

int singleOf(const SlotRule& rule, int symbol) {
    for (std::size_t i = 0; i < rule.splitDoubleIndex.size(); ++i) {
        if (rule.splitDoubleIndex[i] == symbol)
            return rule.splitSingleIndex[i];
    }
    return 0;
}

int doubleOf(const SlotRule& rule, int symbol) {
    for (std::size_t i = 0; i < rule.splitSingleIndex.size(); ++i) {
        if (rule.splitSingleIndex[i] == symbol)
            return rule.splitDoubleIndex[i];
    }
    return 0;
}

// Jaguar machine: symbol units along the line, a double counting two of its
// single; the paytable is indexed by the units.
int evaluateUnits(SlotRule& rule, const Log& log) {
    const Grid& grid = rule.endingFrameIndex;
    int lineSum = 0;
    for (int line = 1; line <= rule.paylineCount(); ++line) {
        int symbol = grid.at(1, rule.gridRow(line, 1));
        if (symbol == rule.scatterIndex || symbol == rule.wildIndex)
            continue;
        int units = 1;
        int cells = 1;
        if (const int single = singleOf(rule, symbol); single != 0) {
            symbol = single;
            units = 2;
        }
        const int symbolDouble = doubleOf(rule, symbol);
        for (int column = 2; column <= kColumns; ++column) {
            const int cell = grid.at(column, rule.gridRow(line, column));
            if (cell == symbol || cell == rule.wildIndex) {
                units += 1;
            } else if (symbolDouble != 0 && cell == symbolDouble) {
                units += 2;
            } else {
                break;
            }
            ++cells;
        }
        const int payout = rule.payoffTable[symbol - 1].at(units);
        if (payout <= 0)
            continue;
        lineSum += payout;
        rule.winningLineIndex.push_back(line);
        rule.winningLineNumber.push_back(cells);
        for (int column = 1; column <= cells; ++column) {
            const int row = rule.gridRow(line, column);
            rule.winningCells.push_back(WinCell{line, column, row, grid.at(column, row)});
        }
        if (log.enabled()) {
            log.line(fmt::format("line {} typeIndex {} payout {} totalSameType {} totalSymbol {}", line,
                                 symbol, payout, units, cells));
        }
    }
    return lineSum;
}

}  // namespace

int evaluateLines(SlotRule& rule, const Log& log) {
    rule.winningLineIndex.clear();
    rule.winningLineNumber.clear();
    rule.winningCells.clear();
    return rule.machine == MachineId::Jaguar ? evaluateUnits(rule, log) : evaluateRuns(rule);
}

}  // namespace kelvarro
