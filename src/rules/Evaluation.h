#pragma once
// Line evaluation: walks every payline from column 1 and fills the winning
// lists of the rule record (the lines and their lengths). Returns the line sum in multiples of the line
// multiplier.
#include "core/Log.h"
#include "rules/SlotRule.h"

namespace kelvarro {

int evaluateLines(SlotRule& rule, const Log& log);

// The cells of the last evaluation's winning runs, line by line from column 1,
// as the win presentation shows them: a wild cell with the wild, every other
// cell with the line's symbol (jaguar: every cell with its own symbol).
using WinCells = FixedList<WinCell, kMaxPaylines * kColumns>;
WinCells winningCellsOf(const SlotRule& rule);

}  // namespace kelvarro
