#pragma once
// The jaguar machine: four rows, fifty paylines, split symbols that count as
// one or two units, and the split-symbol super spin.
#include "rules/MachineDefinition.h"

namespace kelvarro {

const MachineDefinition& jaguarDefinition();

// One row of doubles (and at most one single) of one family from column 1.
void generateSplitLine(SlotRule& rule, Rng& rng, int paylineRow, const Log& log);

}  // namespace kelvarro
