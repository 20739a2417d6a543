/*
 * Builds a machine's rule record: the definition fills in the tables first, then the lookup arrays
 * for the evaluation are worked out from them. The record keeps a pointer to the definition, which
 * must outlive it.
 */
#include "rules/SlotRule.h"

#include "rules/MachineDefinition.h"

namespace kelvarro {
SlotRule makeSlotRule(MachineId machine) {
    return makeSlotRule(machineDefinition(machine));
}

SlotRule makeSlotRule(const MachineDefinition& machine) {
    SlotRule rule;
    rule.machine = machine.id;
    rule.definition = &machine;
    machine.tables(rule);
    rule.totalLineBet = rule.paylineCount();
    for (int line = 1; line <= rule.paylineCount(); ++line) {
        for (int column = 1; column <= kColumns; ++column) {
            rule.lineCells[line - 1][column - 1] =
                static_cast<std::uint8_t>(Grid::flatIndex(column, rule.gridRow(line, column)));
        }
    }
    for (int line = 1; line <= rule.paylineCount(); ++line) {
        for (int column = 1; column <= kColumns; ++column) {
            // Payline row 1 is grid row 2, hence bit 0. For rows = 5 (bits 0 and 2) a line
            // crossing the first or third visible row is entered.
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
        // Four entries pay down to a run of 2, three down to 3. Below, run 5 reads entry 1 and run
        // 2 reads entry 4.
        rule.minRun[symbol] =
            starts ? static_cast<std::uint8_t>(6 - rule.payoffTable[symbol - 1].entries) : 0;
        for (int run = 1; run <= kColumns; ++run)
            rule.runPay[symbol][run] = rule.payoffTable[symbol - 1].at(6 - run);
    }
    rule.endingFrameIndex = Grid(rule.visibleRows + 1);
    return rule;
}

}  // namespace kelvarro
