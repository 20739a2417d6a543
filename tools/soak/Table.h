#pragma once
// The soak's one table at the end, and its failures each with its detail.
#include <ostream>
#include <string>
#include <vector>

#include "tools/soak/Ledger.h"

namespace kelvarro::soak {

// A line of the table: what, then its figure.
struct Row {
    std::string what;
    std::string value;
};

void printTable(std::ostream& out, const std::string& title, const std::vector<Row>& rows);
void printFailures(std::ostream& out, const Ledger& ledger);

// The rows both soaks end with: the ledger's figures and the wall time.
std::vector<Row> ledgerRows(const Ledger& ledger, bool recallInUse, double seconds);

// Whole seconds as "1 min 05 s".
std::string wallTime(double seconds);

}  // namespace kelvarro::soak
