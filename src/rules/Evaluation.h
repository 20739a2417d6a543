#pragma once
// Line evaluation: walks every payline from column 1 and fills the winning
// lists of the rule record. Returns the line sum in multiples of the line
// multiplier.
#include "core/Log.h"
#include "rules/SlotRule.h"

namespace kelvarro {

int evaluateLines(SlotRule& rule, const Log& log);

}  // namespace kelvarro
