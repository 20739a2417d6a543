/*
 * Checks the statistics used by the simulation report against values known from elsewhere: tables
 * for the chi-square and normal quantiles, closed forms for the incomplete gamma function, and
 * small samples that can be worked by hand. Tolerances are looser where a table is rounded to six
 * decimals and close to machine precision where a formula gives the value. Arguments outside a
 * function's domain must throw std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tools/sim/Stats.h"

namespace kelvarro::sim {
namespace {

TEST(ChiSquare, CriticalValuesMatchTheTables) {
    struct Row {
        int df;
        double level, value;
    };
    const std::vector<Row> table = {
        {1, 0.99, 6.634897},  {2, 0.99, 9.210340},     {7, 0.99, 18.475307},  {8, 0.99, 20.090235},
        {9, 0.99, 21.665994}, {10, 0.99, 23.209251},   {14, 0.95, 23.684791}, {30, 0.99, 50.892181},
        {1, 0.95, 3.841459},  {100, 0.99, 135.806723},
    };
    for (const Row& r : table) {
        EXPECT_NEAR(chiSquareCritical(r.df, r.level), r.value, 1e-5) << "df " << r.df << " at " << r.level;
        // The upper tail undoes the critical value, so the table value fed back must return 1 -
        // level: 6.634897 with one degree of freedom gives 0.01.
        EXPECT_NEAR(chiSquareUpperTail(r.value, r.df), 1 - r.level, 1e-7) << "df " << r.df;
    }
}

TEST(ChiSquare, IncompleteGammaMatchesClosedForms) {
    // The points lie on both sides of x = a + 1, where the usual method changes from a series to a
    // continued fraction.
    for (double x : {0.01, 0.5, 1.0, 2.5, 7.0, 30.0}) {
        EXPECT_NEAR(gammaP(1, x), 1 - std::exp(-x), 1e-13) << x;           // exponential
        EXPECT_NEAR(gammaQ(0.5, x), std::erfc(std::sqrt(x)), 1e-13) << x;  // chi-square with one df
        EXPECT_NEAR(gammaP(3, x) + gammaQ(3, x), 1, 1e-14) << x;
    }
    EXPECT_EQ(gammaQ(2, 0), 1);
    EXPECT_THROW(gammaP(0, 1), std::invalid_argument);
    EXPECT_THROW(chiSquareCritical(0, 0.99), std::invalid_argument);
}

TEST(ChiSquare, TestsCountsAgainstProbabilities) {
    // An id with probability 0 is no category of its own: two possible ids leave one degree of
    // freedom.
    const std::vector<double> p{0, 0.5, 0.5};  // id 0 impossible
    struct Case {
        std::vector<std::int64_t> observed;
        double statistic;
        bool pass;
    };
    // With 100 draws, 50 are expected of each possible id: 60 and 40 give 100/50 + 100/50 = 4, and
    // 70 and 30 give 400/50 + 400/50 = 16. A single draw of the impossible id makes the statistic
    // infinite, however well the rest fits.
    const std::vector<Case> cases = {
        {{0, 50, 50}, 0, true},
        {{0, 60, 40}, 4, true},    // below 6.63
        {{0, 70, 30}, 16, false},  // above it
        {{1, 50, 50}, std::numeric_limits<double>::infinity(), false},
    };
    for (const Case& c : cases) {
        const ChiSquare x = chiSquareTest(c.observed, p, 0.99);
        EXPECT_EQ(x.df, 1);
        EXPECT_DOUBLE_EQ(x.statistic, c.statistic);
        EXPECT_EQ(x.pass, c.pass) << c.statistic;
    }
    EXPECT_THROW(chiSquareTest(std::vector<std::int64_t>{1, 2}, p), std::invalid_argument);
}

TEST(Moments, MeanVarianceAndMerge) {
    Moments a, b, all;
    // The sample is split into 1, 2 and 3, 4, so the merge has to combine halves with different
    // means.
    for (std::int64_t x : {1, 2, 3, 4}) {
        (x <= 2 ? a : b).add(x);
        all.add(x);
    }
    a.merge(b);
    EXPECT_EQ(a.n, 4);
    EXPECT_DOUBLE_EQ(a.mean(), 2.5);
    // The squared distances from 2.5 are 2.25 + 0.25 + 0.25 + 2.25 = 5, divided by n - 1 = 3.
    EXPECT_DOUBLE_EQ(a.variance(), 5.0 / 3.0);
    EXPECT_DOUBLE_EQ(a.variance(), all.variance());
    Moments one;
    one.add(7);
    // For a single value n - 1 is 0, so the variance is defined as 0 instead of being divided out.
    EXPECT_EQ(one.variance(), 0);
}

TEST(Moments, StayExactForLargeWins) {
    // Values near 10^12 coins: a double sum of squares would lose the spread.
    Moments m;
    // Each square is about 10^24, too large for a 64-bit integer as well. The 1,000 values lie one
    // coin above or below the base, so the squared distances add up to 1,000, divided by 999.
    const std::int64_t base = 1'000'000'000'000;
    for (int i = 0; i < 1000; ++i)
        m.add(base + (i % 2 == 0 ? 1 : -1));
    EXPECT_NEAR(m.variance(), 1000.0 / 999.0, 1e-12);
}

TEST(NormalQuantile, MatchesTheTables) {
    struct Row {
        double alpha, z;
    };
    const std::vector<Row> table = {
        {0.05, 1.959964}, {0.01, 2.575829}, {0.05 / 18, 2.991316}, {0.001, 3.290527}, {1e-9, 6.109410}};
    for (const Row& r : table)
        EXPECT_NEAR(twoSidedNormalQuantile(r.alpha), r.z, 1e-6) << r.alpha;
    // NaN compares false with everything, so a range test written as alpha <= 0 || alpha >= 1
    // would let it through.
    for (double bad : {0.0, 1.0, -0.5, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(twoSidedNormalQuantile(bad), std::invalid_argument) << bad;
}

TEST(NormalInterval, IsMeanPlusMinusZSigmaOverRootN) {
    // The second argument is the standard deviation, not the variance: 2 / sqrt(400) = 0.1, and
    // half the width is 1.96 * 0.1 = 0.196. Both ends belong to the interval.
    const Interval i = normalInterval(0.5, 2.0, 400);
    EXPECT_NEAR(i.low, 0.5 - kZ95 * 0.1, 1e-15);
    EXPECT_NEAR(i.high, 0.5 + kZ95 * 0.1, 1e-15);
    EXPECT_NEAR(i.halfWidth(), 0.196, 1e-3);
    EXPECT_TRUE(i.contains(i.low));
    EXPECT_TRUE(i.contains(i.high));
    EXPECT_FALSE(i.contains(i.high + 1e-9));
    EXPECT_FALSE(i.contains(i.low - 1e-9));
}

}  // namespace
}  // namespace kelvarro::sim
