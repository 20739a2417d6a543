#pragma once
// The simulator's JSON texts: the run summary and one trace line per spin.
#include <nlohmann/json.hpp>

#include "tools/sim/SimRun.h"

namespace kelvarro::sim {

// Coins won by source, the total last.
nlohmann::ordered_json winsJson(const WinsBySource& won);
nlohmann::ordered_json summaryJson(const RunSummary& summary);
nlohmann::ordered_json traceJson(const SpinRecord& record);

}  // namespace kelvarro::sim
