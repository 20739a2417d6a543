/*
 * Computes the exact average payout of one line as a fraction, by going through every combination
 * of symbols instead of sampling. randomColumnDistributions describes, per machine and column, how
 * many equally likely draws show each symbol. exactLineExpectation takes those weights, evaluates
 * each combination on a private copy of the rule and adds up the payouts, weighted by the number
 * of draws behind them. The work stays in 64-bit integers, so no rounding enters.
 */
#include "tools/sim/Exact.h"

#include <numeric>
#include <stdexcept>

#include "core/Log.h"
#include "rules/Evaluation.h"

namespace kelvarro::sim {

Fraction Fraction::reduced(std::int64_t num, std::int64_t den) {
    if (den <= 0 || num < 0)
        throw std::invalid_argument("fraction needs num >= 0 and den > 0");
    // gcd(0, den) is den, so a zero numerator reduces to 0/1; 6/8 has a gcd of 2 and becomes 3/4.
    const std::int64_t g = std::gcd(num, den);
    return Fraction{num / (g == 0 ? 1 : g), den / (g == 0 ? 1 : g)};
}

std::string Fraction::text() const {
    return std::to_string(num) + "/" + std::to_string(den);
}

int ColumnDistribution::support() const {
    int count = 0;
    for (std::int64_t w : weight)
        count += w > 0 ? 1 : 0;
    return count;
}

namespace {

// A uniform draw lo..hi, a drawn `from` shown as `to` (from 0: no replacement).
ColumnDistribution uniformDraw(int lo, int hi, int from = 0, int to = 0) {
    ColumnDistribution d;
    // A replaced symbol hands its draw to `to`, so the number of draws stays hi - lo + 1. If `to`
    // is itself within lo..hi it is added twice and comes up twice as often.
    for (int symbol = lo; symbol <= hi; ++symbol)
        d.add(symbol == from ? to : symbol);
    return d;
}

}  // namespace

ColumnDistributions randomColumnDistributions(const SlotRule& rule) {
    ColumnDistributions columns;
    for (int column = 1; column <= kColumns; ++column) {
        ColumnDistribution& d = columns[column - 1];
        switch (rule.machine) {
            case MachineId::Pirate:
                if (column == 1)
                    d = uniformDraw(rule.superIndex + 1, rule.normalTotal + 1);
                else if (column <= 3)
                    d = uniformDraw(1, rule.normalTotal + 2);
                else if (column == 4)
                    d = uniformDraw(2, 10, rule.scatterIndex, rule.wildIndex);
                else
                    d = uniformDraw(rule.superIndex + 1, rule.normalTotal);
                break;
            case MachineId::Jaguar:
                // In columns 4 and 5 a drawn scatter shows as a wild; the first three columns show
                // each draw as it is.
                d = column >= 4 ? uniformDraw(1, rule.regularTotal + 1, rule.scatterIndex, rule.wildIndex)
                                : uniformDraw(1, rule.regularTotal + 1);
                break;
            case MachineId::Deer:
                // The range narrows by column: nine symbols in the first, ten in the second and
                // third, and eight draws in the last two, where the eighth shows as the wild.
                if (column == 1)
                    d = uniformDraw(1, 9);
                else if (column <= 3)
                    d = uniformDraw(1, 10);
                else
                    d = uniformDraw(1, 8, 8, rule.wildIndex);
                break;
        }
    }
    return columns;
}

Fraction exactLineExpectation(const SlotRule& rule, const ColumnDistributions& columns) {
    // Every row of a column holds the same symbol, so every payline sees the
    // same five cells and the line sum is the paylines times one line's payout.
    SlotRule scratch = rule;
    const Log log = Log::silent();
    const int lines = scratch.paylineCount();
    std::int64_t den = 1;
    std::array<std::array<int, kMaxSymbol>, kColumns> ids{};
    std::array<int, kColumns> sizes{};
    for (int c = 0; c < kColumns; ++c) {
        // An empty column would make the denominator zero and leave no symbol to index in the loop
        // below.
        if (columns[c].total <= 0)
            throw std::invalid_argument("every column needs at least one symbol");
        // The denominator is the number of equally likely draws over all columns: totals of 9, 10,
        // 10, 8 and 8 give 57600.
        den *= columns[c].total;
        for (int symbol = 1; symbol <= kMaxSymbol; ++symbol) {
            // Only symbols that can occur are listed, so the loop below spends no evaluation on
            // combinations of weight zero.
            if (columns[c].weight[symbol] > 0)
                ids[c][sizes[c]++] = symbol;
        }
    }
    std::int64_t num = 0;
    std::array<int, kColumns> at{};
    for (;;) {
        // The product of the column weights counts the draws that produce this combination:
        // weights 1, 1, 1, 2 and 1 stand for two draws.
        std::int64_t weight = 1;
        for (int c = 0; c < kColumns; ++c) {
            const int symbol = ids[c][at[c]];
            weight *= columns[c].weight[symbol];
            for (int row = 1; row <= scratch.endingFrameIndex.rows(); ++row)
                scratch.endingFrameIndex.at(c + 1, row) = symbol;
        }
        const int lineSum = evaluateLines(scratch, log);
        // Confirms the assumption stated at the top and makes the division below exact: a sum of
        // 60 over 20 lines is 3 per line.
        if (lineSum % lines != 0)
            throw std::logic_error("paylines over identical cells paid differently");
        num += weight * (lineSum / lines);
        // Advances like an odometer, with the last column fastest. A column that reaches its size
        // goes back to 0 and carries to the one on its left; a carry out of the first column means
        // every combination has been seen.
        int c = kColumns - 1;
        while (c >= 0 && ++at[c] == sizes[c]) {
            at[c] = 0;
            --c;
        }
        if (c < 0)
            break;
    }
    return Fraction::reduced(num, den);
}

}  // namespace kelvarro::sim
