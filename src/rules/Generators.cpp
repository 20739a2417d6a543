#include "rules/Generators.h"

#include <cstdint>

#include "rules/MachineDefinition.h"

namespace kelvarro {

int pickSymbol(const SlotRule& rule, Rng& rng, int column, int /*row*/) {
    const ColumnDraw& draw = rule.randomDraws[column - 1];
    const int symbol = rng.uniform(draw.lo, draw.hi);
    return symbol == draw.replaced ? draw.by : symbol;
}

namespace {
// One column's cells, top to bottom: the draws of pickSymbol, with the range
// worked out once for the column. Rows is a constant where it can be, so the
// loop unrolls.
template <int Rows>
void drawColumn(const ColumnDraw& draw, int* cells, int rows, Rng& draws) {
    const int count = Rows > 0 ? Rows : rows;
    // The column's numbers in locals: the cells are ints too, and a store to
    // one would otherwise oblige a reload of the draw's every field.
    const int lo = draw.lo, replaced = draw.replaced, by = draw.by;
    if (draw.hi <= lo) {  // one symbol only: no draw is made
        for (int row = 0; row < count; ++row)
            cells[row] = lo == replaced ? by : lo;
        return;
    }
    const auto range = static_cast<std::uint32_t>(draw.hi - lo) + 1U;
#pragma GCC unroll 5
    for (int row = 0; row < count; ++row) {
        const int symbol = lo + static_cast<int>(draws.below(range));
        cells[row] = symbol == replaced ? by : symbol;
    }
}

template <int Rows>
void drawGrid(const SlotRule& rule, Grid& grid, Rng& draws) {
    for (int column = 1; column <= kColumns; ++column)
        drawColumn<Rows>(rule.randomDraws[column - 1], &grid.at(column, 1), grid.rows(), draws);
}
}  // namespace

void generateRandomResult(SlotRule& rule, Rng& rng) {
    Grid& grid = rule.endingFrameIndex;
    // Draws from a local copy of the generator, which the compiler can keep
    // in registers; it is handed back at the end. Cell by cell, column by
    // column, the same draws as pickSymbol.
    Rng draws = rng;
    switch (grid.rows()) {
        case 4:
            drawGrid<4>(rule, grid, draws);
            break;
        case 5:
            drawGrid<5>(rule, grid, draws);
            break;
        default:
            drawGrid<0>(rule, grid, draws);
            break;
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

int generateSuperSpinResult(SlotRule& rule, Rng& rng, std::int64_t bigWinFrequency, const Log& log) {
    return rule.definition->superSpinResult(rule, rng, bigWinFrequency, log);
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
    const bool on = rule.definition->superSpinOn(rule);
    if (on)
        log.line("super spin is on");
    return on;
}

}  // namespace kelvarro
