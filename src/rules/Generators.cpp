#include "rules/Generators.h"

#include "rules/MachineDefinition.h"

namespace kelvarro {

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
