#pragma once
// How result grids are filled: the plain random draw of every machine and the
// generic generators; each machine's own are in its definition (rules/machines/).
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

// The machine's super spin, as its definition draws it; returns the super
// symbols placed where the machine counts them (else 0).
int generateSuperSpinResult(SlotRule& rule, Rng& rng, std::int64_t bigWinFrequency, const Log& log);

// Every listed column shows the symbol in at least one visible row.
bool checkScatter(const SlotRule& rule, int symbol, const std::array<int, 3>& columns);
// The machine's super-spin test on the visible grid; logs "super spin is on".
bool checkSuperSpin(const SlotRule& rule, const Log& log);

}  // namespace kelvarro
