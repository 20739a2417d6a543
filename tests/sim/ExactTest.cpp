#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/Random.h"
#include "rules/Generators.h"
#include "tools/sim/Exact.h"
#include "tools/sim/Stats.h"

namespace kelvarro::sim {
namespace {

ColumnDistribution of(std::initializer_list<int> symbols) {
    ColumnDistribution d;
    for (int s : symbols)
        d.add(s);
    return d;
}

struct HandCase {
    const char* name;
    MachineId machine;
    ColumnDistributions columns;
    Fraction expected;
};

TEST(ExactLineExpectation, MatchesHandCheckedCases) {
    const std::vector<HandCase> cases = {
        // 2,2 pays 2 half the time; 2,3 is a run of one.
        {"run of two", MachineId::Pirate, {of({2}), of({2, 3}), of({3}), of({3}), of({3})}, {1, 1}},
        // 6,W,W,6,9 is a run of 4 (12); 6,W,W,9,9 a run of 3 (4).
        {"wilds", MachineId::Pirate, {of({6}), of({11}), of({11}), of({6, 9}), of({9})}, {8, 1}},
        {"scatter never pays", MachineId::Pirate, {of({10}), of({10}), of({10}), of({2}), of({2})}, {0, 1}},
        // A third of the lines are 5,5,5 (pays 5).
        {"thirds", MachineId::Pirate, {of({5, 6, 7}), of({5}), of({5}), of({2}), of({2})}, {5, 3}},
        // A run of 2 of symbol 5 pays nothing; of 4 it pays 1.
        {"short rows", MachineId::Pirate, {of({5, 4}), of({5, 4}), of({2}), of({2}), of({2})}, {1, 4}},
        // Jaguar: a double in column 1 counts two units (pays 2).
        {"double first", MachineId::Jaguar, {of({13}), of({4}), of({4}), of({4}), of({4})}, {2, 1}},
        // Jaguar: 2 then four doubles of 2 is 9 units (175).
        {"doubles", MachineId::Jaguar, {of({2}), of({14}), of({14}), of({14}), of({14})}, {175, 1}},
        // Jaguar: 4,4,13 stops at two units, which pays 0; 4,4,4 pays 7.
        {"double ends run", MachineId::Jaguar, {of({4}), of({4}), of({13, 4}), of({5}), of({5})}, {7, 2}},
        // Deer: fire, fire pays 5; a wild in column 1 never pays.
        {"deer fire", MachineId::Deer, {of({1, 10}), of({1}), of({3}), of({3}), of({3})}, {5, 2}},
    };
    for (const HandCase& c : cases) {
        const Fraction got = exactLineExpectation(makeSlotRule(c.machine), c.columns);
        EXPECT_EQ(got, c.expected) << c.name << ": " << got.text();
    }
}

// An independent closed form for the run-based machines: for each first
// symbol, P(run ≥ k) is the product of the chances that columns 2..k hold the
// symbol or the wild.
double closedFormRuns(const SlotRule& rule, const ColumnDistributions& d) {
    double total = 0;
    for (int s = 1; s <= rule.symbolCount; ++s) {
        const double first = d[0].probability(s);
        if (first == 0 || s == rule.scatterIndex || s == rule.wildIndex || s == rule.jackpotIndex)
            continue;
        std::array<double, kColumns + 2> atLeast{};
        atLeast[1] = 1;
        for (int k = 2; k <= kColumns; ++k)
            atLeast[k] = atLeast[k - 1] * (d[k - 1].probability(s) + d[k - 1].probability(rule.wildIndex));
        const PayRow& row = rule.payoffTable[s - 1];
        for (int run = 6 - row.entries; run <= kColumns; ++run)
            total += first * (atLeast[run] - atLeast[run + 1]) * row.at(6 - run);
    }
    return total;
}

TEST(ExactLineExpectation, AgreesWithTheClosedFormOnRunMachines) {
    for (MachineId id : {MachineId::Pirate, MachineId::Deer}) {
        const SlotRule rule = makeSlotRule(id);
        const ColumnDistributions d = randomColumnDistributions(rule);
        EXPECT_NEAR(exactLineExpectation(rule, d).value(), closedFormRuns(rule, d), 1e-12) << shortName(id);
    }
}

TEST(ExactLineExpectation, ReducesItsFraction) {
    EXPECT_EQ(Fraction::reduced(6, 8), (Fraction{3, 4}));
    EXPECT_EQ(Fraction::reduced(0, 5), (Fraction{0, 1}));
    EXPECT_EQ(Fraction::reduced(964, 3267).text(), "964/3267");
    EXPECT_THROW(Fraction::reduced(1, 0), std::invalid_argument);
}

// The derived distributions must be what pickSymbol draws: the same symbols,
// and frequencies that pass a chi-square test on a large sample.
TEST(RandomColumnDistributions, AgreeWithPickSymbol) {
    constexpr int kDraws = 200'000;
    for (MachineId id : kAllMachines) {
        const SlotRule rule = makeSlotRule(id);
        const ColumnDistributions d = randomColumnDistributions(rule);
        Rng rng(99);
        for (int column = 1; column <= kColumns; ++column) {
            std::array<std::int64_t, kMaxSymbol + 1> counts{};
            std::array<double, kMaxSymbol + 1> p{};
            for (int i = 0; i < kDraws; ++i)
                ++counts[pickSymbol(rule, rng, column, 1 + i % 4)];
            std::set<int> drawn, derived;
            for (int s = 1; s <= kMaxSymbol; ++s) {
                p[s] = d[column - 1].probability(s);
                if (counts[s] > 0)
                    drawn.insert(s);
                if (p[s] > 0)
                    derived.insert(s);
            }
            EXPECT_EQ(drawn, derived) << shortName(id) << " column " << column;
            EXPECT_TRUE(chiSquareTest(counts, p, 0.999).pass) << shortName(id) << " column " << column;
        }
    }
}

}  // namespace
}  // namespace kelvarro::sim
