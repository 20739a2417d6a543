/*
 * Turns a ledger's counts and an elapsed time into labelled rows, and writes rows and failures as
 * plain text. ledgerRows formats each figure as a string, using wallTime for the duration, so
 * printTable only has to align and print. Nothing is kept between calls.
 */
#include "tools/soak/Table.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kelvarro::soak {

void printTable(std::ostream& out, const std::string& title, const std::vector<Row>& rows) {
    // The widest label has to be known before the first line is written, hence two passes over the
    // rows.
    std::size_t width = 0;
    for (const Row& row : rows)
        width = std::max(width, row.what.size());
    out << '\n' << title << '\n';
    // The label column has a space on each side, so its rule is two dashes longer than the widest
    // label.
    const std::string rule(width + 2, '-');
    out << fmt::format("| {:<{}} | {}\n|{}|-----\n", "what", width, "figure", rule);
    for (const Row& row : rows)
        out << fmt::format("| {:<{}} | {}\n", row.what, width, row.value);
}

void printFailures(std::ostream& out, const Ledger& ledger) {
    for (const Failure& failure : ledger.failures())
        out << "FAILURE " << failure.where << ": " << failure.detail << '\n';
}

std::vector<Row> ledgerRows(const Ledger& ledger, bool recallInUse, double seconds) {
    std::string records = fmt::format("{}", ledger.records());
    if (!recallInUse)
        records = "0 (this game keeps no recall: balances are not checked)";
    else if (ledger.records() > 0)
        records += fmt::format(" (n 1 to {}; {} never read, gone from the file between readings)",
                               ledger.lastNumber(), ledger.unseen());
    return {
        {"recall records checked", records},
        {"coins checked (sum of |win| over the records)", fmt::format("{}", ledger.coinsChecked())},
        {"balance checks (record to record, at rest, spin under way)",
         fmt::format("{}", ledger.balanceChecks())},
        {"failures", fmt::format("{}", ledger.failures().size())},
        {"wall time", wallTime(seconds)},
    };
}

std::string wallTime(double seconds) {
    // Rounding comes before the split, so 59.6 becomes 60 and prints as "1 min 00 s" instead of
    // "60 s".
    const auto whole = static_cast<long>(std::lround(seconds));
    return whole < 60 ? fmt::format("{} s", whole) : fmt::format("{} min {:02} s", whole / 60, whole % 60);
}

}  // namespace kelvarro::soak
