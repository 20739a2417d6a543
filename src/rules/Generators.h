#pragma once
// How result grids are filled: the plain random draw of every machine and the
// generators that steer a spin into a feature.
#include <cstdint>

#include "core/Log.h"
#include "core/Random.h"
#include "rules/SlotRule.h"

namespace kelvarro {

// One symbol for a cell; the row never matters, the column does.
int pickSymbol(const SlotRule& rule, Rng& rng, int column, int row);
// Every cell, the hidden row included.
void generateRandomResult(SlotRule& rule, Rng& rng);
// A random grid with the scatter on one payline's cells of columns 1 to 3.
void generateScatterResult(SlotRule& rule, Rng& rng);

// The machine's super spin. Title machine: super symbols in column 1, and the
// count placed is returned (3 always while the frequency is exactly 6).
// Jaguar: rows of split symbols. Deer: column 1 all fire. Others return 0.
int generateSuperSpinResult(SlotRule& rule, Rng& rng, std::int64_t bigWinFrequency, const Log& log);
// Jaguar: one row of doubles (and at most one single) of one family from column 1.
void generateSplitLine(SlotRule& rule, Rng& rng, int paylineRow, const Log& log);
// Title machine: 1 to 10 jackpot symbols on distinct visible cells; returns the count.
int generateJackpotResult(SlotRule& rule, Rng& rng);
// Deer free spins: every cell uniform over the ordinary symbols.
void generateFreeSpinResult(SlotRule& rule, Rng& rng);
// Deer re-spins: every cell but fire and wild is drawn again.
void generateRespinResult(SlotRule& rule, Rng& rng);

// Every listed column shows the symbol in at least one visible row.
bool checkScatter(const SlotRule& rule, int symbol, const std::array<int, 3>& columns);
// The machine's super-spin test on the visible grid; logs "super spin is on".
bool checkSuperSpin(const SlotRule& rule, const Log& log);

// Title machine: the super symbols of column 1 spread to the right along
// their rows. Converted cells are listed for the presentation.
void spreadSuperSymbols(SlotRule& rule, Rng& rng, bool large, std::int64_t bigWinFrequency,
                        FixedList<WinCell, kMaxPaylines* kColumns>* converted = nullptr);
void spreadSuperRow(SlotRule& rule, Rng& rng, int row, bool large, std::int64_t bigWinFrequency,
                    FixedList<WinCell, kMaxPaylines* kColumns>* converted = nullptr);

}  // namespace kelvarro
