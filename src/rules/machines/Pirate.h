#pragma once
// The title machine: three rows, forty paylines, super symbols that spread
// along their rows, and the progressive jackpot.
#include <span>

#include "rules/MachineDefinition.h"

namespace kelvarro {

const MachineDefinition& pirateDefinition();
// Its forty paylines (the deer machine plays the first thirty).
std::span<const Payline> piratePaylines();

// 1 to 10 jackpot symbols on distinct visible cells; returns the count.
int generateJackpotResult(SlotRule& rule, Rng& rng);
// The super symbols of column 1 spread to the right along their rows.
// Converted cells are listed for the presentation.
void spreadSuperSymbols(SlotRule& rule, Rng& rng, bool large, std::int64_t bigWinFrequency,
                        FixedList<WinCell, kMaxPaylines* kColumns>* converted = nullptr);
void spreadSuperRow(SlotRule& rule, Rng& rng, int row, bool large, std::int64_t bigWinFrequency,
                    FixedList<WinCell, kMaxPaylines* kColumns>* converted = nullptr);

}  // namespace kelvarro
