#pragma once
// `eval`: one visible grid, given as text, through a machine's line evaluation.
#include <optional>
#include <string>
#include <string_view>

#include "core/MachineId.h"
#include "rules/SlotRule.h"

namespace kelvarro::sim {

// Rows top to bottom separated by ';', five comma-separated symbol ids each.
// Fills the visible rows of the rule's grid; on bad text, returns why.
std::optional<std::string> parseGrid(std::string_view text, SlotRule& rule);

// The evaluation as one JSON object, or an error message.
struct EvalResult {
    std::string json;
    std::string error;
};
EvalResult evaluateGridText(MachineId machine, std::string_view gridText);

}  // namespace kelvarro::sim
