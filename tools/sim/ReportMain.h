#pragma once
// The `report` subcommand of kelvarro-sim: its options, its progress bar and
// its exit codes (0 every check passed, 1 a check failed, 2 bad input).
#include <CLI/CLI.hpp>
#include <string>

#include "tools/sim/Report.h"

namespace kelvarro::sim {

struct ReportCommand {
    ReportOptions options;
    std::string out = "docs/math";
};

CLI::App* addReportCommand(CLI::App& app, ReportCommand& command);
int runReportCommand(const ReportCommand& command);

}  // namespace kelvarro::sim
