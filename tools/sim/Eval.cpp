/*
 * Evaluates one visible grid written as text and reports the outcome as JSON. evaluateGridText
 * builds a fresh rule for the machine, lets parseGrid write the symbols into that rule's grid,
 * runs the line evaluation on it and then reads the winning lines back out of the same rule. Bad
 * text ends the run before evaluation, with only the error filled in.
 */
#include "tools/sim/Eval.h"

#include <fmt/format.h>
#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/Log.h"
#include "rules/Evaluation.h"

namespace kelvarro::sim {
namespace {

// Empty parts are kept: "1,,2" gives three parts and an empty text gives one. A missing cell is
// thus reported as such instead of shifting its neighbours. The parts are views into the caller's
// text.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::string> parseGrid(std::string_view text, SlotRule& rule) {
    const auto rows = split(text, ';');
    if (static_cast<int>(rows.size()) != rule.visibleRows) {
        return fmt::format("the {} machine needs {} rows separated by ';', got {}", shortName(rule.machine),
                           rule.visibleRows, rows.size());
    }
    // Cells are written as they are read, so after an error the rule's grid may already hold the
    // cells before the bad one.
    Grid& grid = rule.endingFrameIndex;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto cells = split(rows[r], ',');
        if (cells.size() != kColumns) {
            return fmt::format("row {} needs {} comma-separated symbol ids, got {}", r + 1, kColumns,
                               cells.size());
        }
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string_view cell = trim(cells[c]);
            int id = 0;
            // from_chars stops at the first character that is not part of the number, so the end
            // is compared as well: "3x" reads 3 but is refused.
            const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), id);
            if (cell.empty() || error != std::errc{} || end != cell.data() + cell.size()) {
                return fmt::format("row {} column {}: '{}' is not a number", r + 1, c + 1, cell);
            }
            if (id < 1 || id > rule.symbolCount) {
                return fmt::format("row {} column {}: symbol {} is outside 1..{} of the {} machine", r + 1,
                                   c + 1, id, rule.symbolCount, shortName(rule.machine));
            }
            // The grid counts columns and rows from 1 and its visible part begins at row 2, so the
            // first cell of the text goes to column 1, row 2.
            grid.at(static_cast<int>(c) + 1, static_cast<int>(r) + 2) = id;
        }
    }
    return std::nullopt;
}

EvalResult evaluateGridText(MachineId machine, std::string_view gridText) {
    SlotRule rule = makeSlotRule(machine);
    EvalResult result;
    if (auto error = parseGrid(gridText, rule)) {
        result.error = *error;
        return result;
    }
    const int lineSum = evaluateLines(rule, Log::silent());
    // The ordered variant writes the keys in the order they are added, where the plain json type
    // would sort them.
    nlohmann::ordered_json out;
    out["machine"] = shortName(machine);
    out["lineSum"] = lineSum;
    out["winningLineIndex"] = std::vector<int>(rule.winningLineIndex.begin(), rule.winningLineIndex.end());
    out["winningLineNumber"] = std::vector<int>(rule.winningLineNumber.begin(), rule.winningLineNumber.end());
    result.json = out.dump();
    return result;
}

}  // namespace kelvarro::sim
