#pragma once
// The math report's files: report.json, report.md and two SVG plots per
// machine. Nothing in them depends on the thread count or the clock.
#include <nlohmann/json.hpp>
#include <string>

#include "tools/sim/Report.h"

namespace kelvarro::sim {

nlohmann::ordered_json reportJson(const Report& report);
std::string reportMarkdown(const Report& report);
// The headline table alone (Markdown), as the README quotes it.
std::string headlineTable(const Report& report);

// Writes every file into `dir` (created if missing); gives an error text, or
// an empty one on success. On a failure none of the report's files is left
// in `dir` (nor `dir` itself, when this call created it).
std::string writeReport(const Report& report, const std::string& dir);

}  // namespace kelvarro::sim
