#pragma once
// A machine's rules as data (paylines, paytable, symbol roles) plus the
// per-board fields the spin fills: the result grid and the winning lines.
#include <array>
#include <cstdint>
#include <span>

#include "core/MachineId.h"
#include "rules/FixedList.h"
#include "rules/Grid.h"

namespace kelvarro {

// The visible row (1 = top) a payline crosses in each of the five columns.
using Payline = std::array<int, kColumns>;

// Payouts per line in multiples of the line multiplier. Title and deer rows
// list the run of 5 first (entry 1), then 4, 3, 2; jaguar rows are indexed
// by the units counted (entry u for u units).
struct PayRow {
    std::array<int, 10> entry{};  // entry[0] is entry 1
    int entries = 0;              // how many entries the row has
    int at(int position) const { return position >= 1 && position <= entries ? entry[position - 1] : 0; }
};

// Paytable rows for runs: the payouts of 5, 4, 3 (and 2) in a row.
constexpr PayRow row5432(int five, int four, int three, int two) {
    return PayRow{{five, four, three, two}, 4};
}
constexpr PayRow row543(int five, int four, int three) {
    return PayRow{{five, four, three}, 3};
}
inline constexpr PayRow kNoPay{{0}, 1};

inline constexpr int kMaxPaylines = 50;

// One cell of a winning run, as handed to the win presentation.
struct WinCell {
    int line;    // payline number
    int column;  // 1..5
    int row;     // grid row
    int symbol;  // the symbol whose effect the cell plays
};

// How the plain random generator fills one column: a uniform draw of lo..hi,
// the symbol `replaced` shown as `by` (0: nothing is replaced).
struct ColumnDraw {
    int lo = 1;
    int hi = 1;
    int replaced = 0;
    int by = 0;
};

struct MachineDefinition;

struct SlotRule {
    MachineId machine{};
    const MachineDefinition* definition = nullptr;  // the machine these tables are of
    int visibleRows = 3;
    int totalLineBet = 0;  // the number of paylines
    std::span<const Payline> payoffLineIndex;
    std::span<const PayRow> payoffTable;  // index symbol id - 1
    int symbolCount = 0;                  // ids run from 1 to this
    int superIndex = 0;                   // 0: the machine has no such symbol
    int scatterIndex = 0;
    int wildIndex = 0;
    int jackpotIndex = 0;
    int fireIndex = 0;
    int normalTotal = 0;   // title: highest regular id
    int regularTotal = 0;  // jaguar and deer: symbols 1..regularTotal are ordinary
    std::array<int, 3> scatterLineIndex{1, 2, 3};
    std::array<int, 3> splitSingleIndex{};  // jaguar: 1, 2, 3
    std::array<int, 3> splitDoubleIndex{};  // jaguar: 13, 14, 15
    int freeSpinNumber = 8;
    int SuperSpinNumber = 0;                         // deer: the trigger spin and two re-spins
    std::array<ColumnDraw, kColumns> randomDraws{};  // per column, every row alike
    // Lines pay by the units their symbols count (jaguar's split symbols), else by runs.
    bool payByUnits = false;

    // Derived from the tables above by makeSlotRule, for the evaluation:
    // each payline's cells as flat grid indices, and per symbol id the
    // shortest run that pays (0: the symbol never starts a winning line).
    std::array<std::array<std::uint8_t, kColumns>, kMaxPaylines> lineCells{};
    std::array<std::uint8_t, 16> minRun{};
    // Title and deer: the payout of a run of each length (1..5) per symbol id.
    std::array<std::array<int, kColumns + 1>, 16> runPay{};
    // Paylines as bit sets (bit line - 1): per column and set of visible rows
    // (bit r, 0-based), the paylines crossing that column in one of those rows.
    std::array<std::array<std::uint64_t, 16>, kColumns> linesThrough{};

    // Per board, filled by each spin.
    int useBoostNumber = 1;
    Grid endingFrameIndex{4};
    FixedList<int, kMaxPaylines> winningLineIndex;
    FixedList<int, kMaxPaylines> winningLineNumber;

    int paylineCount() const { return static_cast<int>(payoffLineIndex.size()); }
    // Grid row of payline `line` (1-based) in `column`.
    int gridRow(int line, int column) const { return payoffLineIndex[line - 1][column - 1] + 1; }
    std::int64_t totalBet(std::int64_t lineMultiplier) const { return lineMultiplier * totalLineBet; }
};

// A fresh rule record for a board of that machine: its tables and what the
// evaluation derives from them.
SlotRule makeSlotRule(const MachineDefinition& machine);
SlotRule makeSlotRule(MachineId machine);

}  // namespace kelvarro
