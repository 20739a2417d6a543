#pragma once
// Exact expectations of the plain random generator. Every cell is an
// independent draw of its column, and every payline crosses one cell per
// column, so one payline's five cells carry the whole expectation: the spin's
// expected line sum is the paylines times the per-line value.
#include <array>
#include <cstdint>
#include <string>

#include "rules/SlotRule.h"

namespace kelvarro::sim {

// A non-negative fraction kept reduced.
struct Fraction {
    std::int64_t num = 0;
    std::int64_t den = 1;

    static Fraction reduced(std::int64_t num, std::int64_t den);
    double value() const { return static_cast<double>(num) / static_cast<double>(den); }
    std::string text() const;  // "num/den"
    bool operator==(const Fraction&) const = default;
};

inline constexpr int kMaxSymbol = 15;

// How a column's draw falls on the symbol ids: weight[id] out of total.
struct ColumnDistribution {
    std::array<std::int64_t, kMaxSymbol + 1> weight{};  // index = symbol id, 0 unused
    std::int64_t total = 0;

    void add(int symbol, std::int64_t w = 1) {
        weight[symbol] += w;
        total += w;
    }
    double probability(int symbol) const {
        return static_cast<double>(weight[symbol]) / static_cast<double>(total);
    }
    int support() const;  // ids with a weight above 0
};

using ColumnDistributions = std::array<ColumnDistribution, kColumns>;

// The distribution of pickSymbol in each column: the same uniform draws and
// replacements, read from the rule's symbol constants.
ColumnDistributions randomColumnDistributions(const SlotRule& rule);

// Expected payout of one payline, in multiples of the line multiplier, when
// column c draws from columns[c-1]. Each combination of the five cells goes
// through the machine's own evaluateLines.
Fraction exactLineExpectation(const SlotRule& rule, const ColumnDistributions& columns);

}  // namespace kelvarro::sim
