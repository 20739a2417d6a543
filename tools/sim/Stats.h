#pragma once
// The statistics of the math report: exact running moments, normal
// confidence intervals and the chi-square goodness-of-fit test.
#include <cstdint>
#include <span>

namespace kelvarro::sim {

// Count, sum and sum of squares of whole numbers, kept exactly so that
// merging in any order gives the same figures.
struct Moments {
    std::int64_t n = 0;
    std::int64_t sum = 0;
    __int128 sumSq = 0;

    void add(std::int64_t x) {
        ++n;
        sum += x;
        sumSq += static_cast<__int128>(x) * x;
    }
    void merge(const Moments& other) {
        n += other.n;
        sum += other.sum;
        sumSq += other.sumSq;
    }
    double mean() const { return n > 0 ? static_cast<double>(sum) / static_cast<double>(n) : 0.0; }
    double variance() const;  // sample variance (n - 1), 0 below two values
    double stddev() const;
};

inline constexpr double kZ95 = 1.959963984540054;  // two-sided 95 % normal quantile

struct Interval {
    double low = 0;
    double high = 0;
    bool contains(double x) const { return low <= x && x <= high; }
    double halfWidth() const { return (high - low) / 2; }
};

// The z with P(|Z| > z) = alpha for a standard normal Z (0 < alpha < 1).
double twoSidedNormalQuantile(double alpha);

// mean ± z·sd/√n.
Interval normalInterval(double mean, double sd, std::int64_t n, double z = kZ95);

// Regularised lower and upper incomplete gamma functions P(a, x), Q(a, x).
double gammaP(double a, double x);
double gammaQ(double a, double x);

// P(X ≥ statistic) for a chi-square variable with df degrees of freedom.
double chiSquareUpperTail(double statistic, int df);
// The value x with P(X ≤ x) = level.
double chiSquareCritical(int df, double level);

struct ChiSquare {
    double statistic = 0;
    int df = 0;
    double critical = 0;
    double pValue = 1;
    bool pass = false;
};

// Goodness of fit of observed counts to probabilities (same indexing). A count
// where the probability is 0 fails the test outright.
ChiSquare chiSquareTest(std::span<const std::int64_t> observed, std::span<const double> probabilities,
                        double level = 0.99);

}  // namespace kelvarro::sim
