#include "rules/Generators.h"

#include <fmt/format.h>
#include <algorithm>

#include "core/GlobalVariable.h"
#include "core/UtilityBasic.h"

namespace kelvarro {

namespace GV = GlobalVariable;
using UtilityBasic::skewedRandom;

int pickSymbol(const SlotRule& rule, Rng& rng, int column, int /*row*/) {
    const ColumnDraw& draw = rule.randomDraws[column - 1];
    const int symbol = rng.uniform(draw.lo, draw.hi);
    return symbol == draw.replaced ? draw.by : symbol;
}

void generateRandomResult(SlotRule& rule, Rng& rng) {
    Grid& grid = rule.endingFrameIndex;
    const int rows = grid.rows();
    // Draws from a local copy of the generator, which the compiler can keep
    // in registers; it is handed back at the end. Cell by cell, column by
    // column, the same draws as pickSymbol.
    Rng draws = rng;
    for (int column = 1; column <= kColumns; ++column) {
        const ColumnDraw draw = rule.randomDraws[column - 1];
        for (int row = 1; row <= rows; ++row) {
            const int symbol = draws.uniform(draw.lo, draw.hi);
            grid.at(column, row) = symbol == draw.replaced ? draw.by : symbol;
        }
    }
    rng = draws;
}

void generateScatterResult(SlotRule& rule, Rng& rng) {
    generateRandomResult(rule, rng);
    const int line = rng.uniform(1, rule.paylineCount());
    for (int column = 1; column <= 3; ++column) {
        rule.endingFrameIndex.at(column, rule.gridRow(line, column)) = rule.scatterIndex;
    }
}

namespace {

int generatePirateSuper(SlotRule& rule, Rng& rng, std::int64_t frequency, const Log& log) {
    generateRandomResult(rule, rng);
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
        const int a = rng.uniform(2, 3);
        const int b = rng.uniform(a + 1, 4);
        grid.at(1, a) = rule.superIndex;
        grid.at(1, b) = rule.superIndex;
    } else {
        grid.at(1, rng.uniform(2, 4)) = rule.superIndex;
    }
    return count;
}

void generateJaguarSuper(SlotRule& rule, Rng& rng, const Log& log) {
    generateRandomResult(rule, rng);
    const int lines = skewedRandom(rng, GV::jaguarBigWinDistribution);
    if (log.enabled())
        log.line(fmt::format("total super line {}", lines));
    // Distinct rows, ascending, each draw leaving room for the rows still to come.
    int remaining = lines - 1;
    int lo = 1;
    int hi = 4 - remaining;
    for (int i = 0; i < lines; ++i) {
        const int row = rng.uniform(lo, hi);
        generateSplitLine(rule, rng, row, log);
        remaining = std::max(0, remaining - 1);
        lo = std::min(4, row + 1);
        hi = std::min(4, std::max(lo, 4 - remaining));
    }
}

}  // namespace

void generateSplitLine(SlotRule& rule, Rng& rng, int paylineRow, const Log& log) {
    const int family = rng.uniform(1, 3);
    const int units = skewedRandom(rng, GV::jaguarBigWinChange);
    const int doubles = std::max(1, units / 2);
    const int singles = units - 2 * doubles;
    Grid& grid = rule.endingFrameIndex;
    for (int column = 1; column <= doubles; ++column) {
        grid.at(column, paylineRow + 1) = rule.splitDoubleIndex[family - 1];
    }
    for (int column = doubles + 1; column <= doubles + singles; ++column) {
        grid.at(column, paylineRow + 1) = rule.splitSingleIndex[family - 1];
    }
    if (log.enabled()) {
        log.line(
            fmt::format("line {} splitIndex {} double {} single {}", paylineRow, family, doubles, singles));
    }
}

int generateSuperSpinResult(SlotRule& rule, Rng& rng, std::int64_t bigWinFrequency, const Log& log) {
    switch (rule.machine) {
        case MachineId::Pirate:
            return generatePirateSuper(rule, rng, bigWinFrequency, log);
        case MachineId::Jaguar:
            generateJaguarSuper(rule, rng, log);
            return 0;
        case MachineId::Deer:
            generateRandomResult(rule, rng);
            for (int row = 2; row <= 4; ++row)
                rule.endingFrameIndex.at(1, row) = rule.fireIndex;
            return 0;
    }
    return 0;
}

int generateJackpotResult(SlotRule& rule, Rng& rng) {
    generateRandomResult(rule, rng);
    const int count = skewedRandom(rng, GV::pirateJackpotDistribution);
    // Cells numbered row by row from the hidden row, five to a row; 6..20 are visible.
    int lo = 6;
    int hi = 21 - count;
    for (int i = 0; i < count; ++i) {
        const int cell = rng.uniform(lo, hi);
        const int row = (cell - 1) / kColumns + 1;
        const int column = cell - kColumns * (row - 1);
        rule.endingFrameIndex.at(column, row) = rule.jackpotIndex;
        lo = cell + 1;
        hi += 1;
    }
    return count;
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

bool checkScatter(const SlotRule& rule, int symbol, const std::array<int, 3>& columns) {
    const Grid& grid = rule.endingFrameIndex;
    for (int column : columns) {
        bool found = false;
        for (int row = 2; row <= grid.rows() && !found; ++row)
            found = grid.at(column, row) == symbol;
        if (!found)
            return false;
    }
    return true;
}

bool checkSuperSpin(const SlotRule& rule, const Log& log) {
    const Grid& grid = rule.endingFrameIndex;
    bool on = false;
    switch (rule.machine) {
        case MachineId::Pirate:
            for (int row = 2; row <= grid.rows() && !on; ++row)
                on = grid.at(1, row) == rule.superIndex;
            break;
        case MachineId::Jaguar:
            for (int column = 1; column <= kColumns && !on; ++column) {
                for (int row = 2; row <= grid.rows() && !on; ++row) {
                    const int symbol = grid.at(column, row);
                    on = std::find(rule.splitDoubleIndex.begin(), rule.splitDoubleIndex.end(), symbol) !=
                         rule.splitDoubleIndex.end();
                }
            }
            break;
        case MachineId::Deer:
            on = true;
            for (int row = 2; row <= grid.rows(); ++row)
                on = on && grid.at(1, row) == rule.fireIndex;
            break;
    }
    if (on)
        log.line("super spin is on");
    return on;
}

void spreadSuperRow(SlotRule& rule, Rng& rng, int row, bool large, std::int64_t bigWinFrequency,
                    FixedList<WinCell, kMaxPaylines * kColumns>* converted) {
    int columns =
        large ? skewedRandom(rng, GV::pirateLargeBigWinChange) : skewedRandom(rng, GV::pirateBigWinChange);
    if (bigWinFrequency == 6)
        columns = 3;
    for (int column = 2; column <= columns + 1 && column <= kColumns; ++column) {
        rule.endingFrameIndex.at(column, row) = rule.superIndex;
        if (converted)
            converted->push_back(WinCell{0, column, row, rule.superIndex});
    }
}

void spreadSuperSymbols(SlotRule& rule, Rng& rng, bool large, std::int64_t bigWinFrequency,
                        FixedList<WinCell, kMaxPaylines * kColumns>* converted) {
    if (converted)
        converted->clear();
    for (int row = 2; row <= rule.endingFrameIndex.rows(); ++row) {
        if (rule.endingFrameIndex.at(1, row) == rule.superIndex) {
            spreadSuperRow(rule, rng, row, large, bigWinFrequency, converted);
        }
    }
}

}  // namespace kelvarro
