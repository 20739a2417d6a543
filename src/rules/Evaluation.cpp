#include "rules/Evaluation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include <fmt/format.h>

namespace kelvarro {
namespace {

// Per winning payline, what the evaluation found, until the lists are
// written in payline order.
struct Found {
    std::uint64_t lines = 0;  // bit line - 1
    // Only the entries of the lines in `lines` are ever read.
    std::array<std::uint8_t, kMaxPaylines> cells;
    std::array<std::uint8_t, kMaxPaylines> units;
    void add(int line, int cellCount, int unitCount) {
        lines |= std::uint64_t{1} << (line - 1);
        cells[line - 1] = static_cast<std::uint8_t>(cellCount);
        units[line - 1] = static_cast<std::uint8_t>(unitCount);
    }
};

template <class Visit>
void forEachFound(const Found& found, Visit&& visit) {
    for (std::uint64_t rest = found.lines; rest != 0; rest &= rest - 1) {
        const int index = std::countr_zero(rest);
        visit(index + 1, found.cells[index], found.units[index]);
    }
}

// Fills rowsOf[column - 1][id] with the visible rows of columns 2 to 5 that
// hold the symbol id. Each cell's entry is written whole, from comparisons
// with the other cells of its column (equal cells write equal values), which
// keeps the stores free of loads from addresses the grid decides.
using RowsOf = std::array<std::array<std::uint8_t, 16>, kColumns>;

template <int Rows>
void markRows(const int* grid, RowsOf& rowsOf) {
    for (int column = 2; column <= kColumns; ++column) {
        const int* cells = grid + Grid::flatIndex(column, 2);
        for (int r = 0; r < Rows; ++r) {
            unsigned same = 0;
            for (int q = 0; q < Rows; ++q)
                same |= static_cast<unsigned>(cells[q] == cells[r]) << q;
            rowsOf[column - 1][cells[r]] = static_cast<std::uint8_t>(same);
        }
    }
}

// Per column, the visible rows (bit r) that each symbol id fills.
RowsOf rowsOfSymbols(const int* grid, int rows) {
    RowsOf rowsOf{};
    if (rows == 4) {
        markRows<4>(grid, rowsOf);
    } else {
        markRows<3>(grid, rowsOf);
    }
    return rowsOf;
}

// Title and deer machines: a run of the column-1 symbol, continued by wilds;
// its length picks the paytable entry from the run of five down. The
// paylines starting on one row are followed together, as a bit set.
int evaluateRuns(SlotRule& rule) {
    const int* grid = rule.endingFrameIndex.flat();
    const int wild = rule.wildIndex;
    const int rows = rule.visibleRows;
    const RowsOf rowsOf = rowsOfSymbols(grid, rows);
    // The winning lines, and the length of each one's run in three bit planes.
    std::uint64_t won = 0;
    std::array<std::uint64_t, 3> runBits{};
    for (int r1 = 0; r1 < rows; ++r1) {
        const int symbol = grid[Grid::flatIndex(1, r1 + 2)];
        // reaches[k]: the paylines from this cell whose run reaches column k;
        // reaches[0] holds none, for the symbols that never start a winning
        // line (scatter, wild, jackpot: their shortest run is 0), and so does
        // reaches[6], for a paytable row that pays no run, so that these win
        // nothing without a branch on them.
        std::array<std::uint64_t, kColumns + 2> reaches{};
        reaches[1] = rule.linesThrough[0][1U << r1];
        for (int c = 1; c < kColumns; ++c)
            reaches[c + 1] = reaches[c] & rule.linesThrough[c][rowsOf[c][symbol] | rowsOf[c][wild]];
        // Each reach holds the next: the lines of a run of exactly n are in
        // reaches[n] but not in reaches[n + 1], and those that win reach the
        // shortest run. A run's length is read only for a winning line, so
        // the planes need not leave out the others: runs 1, 3 and 5 set the
        // first, 2 and 3 the second, 4 and 5 the third.
        won |= reaches[std::min<int>(rule.minRun[symbol], kColumns + 1)];
        runBits[0] |= (reaches[1] & ~reaches[2]) | (reaches[3] & ~reaches[4]) | reaches[5];
        runBits[1] |= reaches[2] & ~reaches[4];
        runBits[2] |= reaches[4];
    }
    int lineSum = 0;
    for (std::uint64_t rest = won; rest != 0; rest &= rest - 1) {
        const int bit = std::countr_zero(rest);
        const int run = static_cast<int>((runBits[0] >> bit & 1) | (runBits[1] >> bit & 1) << 1 |
                                         (runBits[2] >> bit & 1) << 2);
        const int symbol = grid[rule.lineCells[bit][0]];
        lineSum += rule.runPay[symbol][run];
        rule.winningLineIndex.push_back(bit + 1);
        rule.winningLineNumber.push_back(run);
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
// single; the paytable is indexed by the units. The paylines starting on one
// row are followed together as bit sets, as for the runs.
int evaluateUnits(SlotRule& rule, const Log& log) {
    const int* grid = rule.endingFrameIndex.flat();
    const int wild = rule.wildIndex;
    const int rows = rule.visibleRows;
    const RowsOf rowsOf = rowsOfSymbols(grid, rows);
    Found found;
    for (int r1 = 0; r1 < rows; ++r1) {
        int symbol = grid[Grid::flatIndex(1, r1 + 2)];
        if (symbol == rule.scatterIndex || symbol == wild)
            continue;
        int firstUnits = 1;
        if (const int single = singleOf(rule, symbol); single != 0) {
            symbol = single;
            firstUnits = 2;
        }
        const int symbolDouble = doubleOf(rule, symbol);
        const PayRow& pays = rule.payoffTable[symbol - 1];
        // reaches[k]: the paylines from this cell whose run reaches column
        // k + 1; doubled[k]: those crossing the symbol's double in that column.
        std::array<std::uint64_t, kColumns> reaches{};
        std::array<std::uint64_t, kColumns> doubled{};
        reaches[0] = rule.linesThrough[0][1U << r1];
        for (int c = 1; c < kColumns; ++c) {
            const unsigned ones = rowsOf[c][symbol] | rowsOf[c][wild];
            const unsigned twos = symbolDouble != 0 ? rowsOf[c][symbolDouble] : 0U;
            reaches[c] = reaches[c - 1] & rule.linesThrough[c][ones | twos];
            doubled[c] = rule.linesThrough[c][twos];
        }
        // The lines that stop at column 1 all count the same.
        if (pays.at(firstUnits) > 0) {
            for (std::uint64_t rest = reaches[0] & ~reaches[1]; rest != 0; rest &= rest - 1)
                found.add(std::countr_zero(rest) + 1, 1, firstUnits);
        }
        for (std::uint64_t rest = reaches[1]; rest != 0; rest &= rest - 1) {
            const int bit = std::countr_zero(rest);
            int cellCount = 1;
            int units = firstUnits;
            for (int c = 1; c < kColumns; ++c) {
                const auto in = static_cast<int>(reaches[c] >> bit & 1);
                cellCount += in;
                units += in * (1 + static_cast<int>(doubled[c] >> bit & 1));
            }
            if (pays.at(units) > 0)
                found.add(bit + 1, cellCount, units);
        }
    }
    int lineSum = 0;
    forEachFound(found, [&](int line, int cellCount, int units) {
        const auto& cells = rule.lineCells[line - 1];
        int symbol = grid[cells[0]];
        if (const int single = singleOf(rule, symbol); single != 0)
            symbol = single;
        const int payout = rule.payoffTable[symbol - 1].at(units);
        lineSum += payout;
        rule.winningLineIndex.push_back(line);
        rule.winningLineNumber.push_back(cellCount);
        if (log.enabled()) {
            log.line(fmt::format("line {} typeIndex {} payout {} totalSameType {} totalSymbol {}", line,
                                 symbol, payout, units, cellCount));
        }
    });
    return lineSum;
}

}  // namespace

int evaluateLines(SlotRule& rule, const Log& log) {
    rule.winningLineIndex.clear();
    rule.winningLineNumber.clear();
    return rule.payByUnits ? evaluateUnits(rule, log) : evaluateRuns(rule);
}

WinCells winningCellsOf(const SlotRule& rule) {
    const int* grid = rule.endingFrameIndex.flat();
    const bool runs = !rule.payByUnits;
    WinCells cells;
    for (std::size_t i = 0; i < rule.winningLineIndex.size(); ++i) {
        const int line = rule.winningLineIndex[i];
        const auto& lineCells = rule.lineCells[line - 1];
        const int symbol = grid[lineCells[0]];
        for (int column = 1; column <= rule.winningLineNumber[i]; ++column) {
            const int cell = lineCells[column - 1];
            const int shown = !runs || grid[cell] == rule.wildIndex ? grid[cell] : symbol;
            cells.push_back(WinCell{line, column, cell % kMaxGridRows + 1, shown});
        }
    }
    return cells;
}

}  // namespace kelvarro
