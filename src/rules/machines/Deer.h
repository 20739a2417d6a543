#pragma once
// The deer machine: three rows, thirty paylines, a fire column that holds
// with every wild over two re-spins.
#include "rules/MachineDefinition.h"

namespace kelvarro {

const MachineDefinition& deerDefinition();

// Free spins: every cell uniform over the ordinary symbols.
void generateFreeSpinResult(SlotRule& rule, Rng& rng);
// Re-spins: every cell but fire and wild is drawn again.
void generateRespinResult(SlotRule& rule, Rng& rng);

}  // namespace kelvarro
