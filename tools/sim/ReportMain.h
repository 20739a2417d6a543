#pragma once
// The `report` subcommand of kelvarro-sim: its options, its progress bar and
// its exit codes (0 every check passed, 1 a check failed, 2 bad input).
#include <CLI/CLI.hpp>
#include <limits>
#include <string>

#include "core/NumberText.h"

#include "tools/sim/Report.h"

namespace kelvarro::sim {

struct ReportCommand {
    ReportOptions options;
    std::string out;  // required: a report never lands in a folder by default
};

// A whole number from `low` up to the largest value of T, refused (not
// clamped) when it is past T.
template <class T>
CLI::Validator wholeNumberCheck(T low) {
    const std::string high = std::to_string(std::numeric_limits<T>::max());
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            if (wholeNumberIn<T>(text, low, std::numeric_limits<T>::max()))
                return {};
            return "Value " + text + " is not a whole number from " + std::to_string(low) + " to " + high;
        },
        "INT in [" + std::to_string(low) + " - " + high + "]");
}

CLI::App* addReportCommand(CLI::App& app, ReportCommand& command);
int runReportCommand(const ReportCommand& command);

}  // namespace kelvarro::sim
