/*
 * Turns whole-number moments into a variance and confidence intervals, and observed counts into a
 * chi-square verdict. The chi-square tail rests on gammaQ, which picks a series or a continued
 * fraction by where x lies against a + 1. Critical values and normal quantiles are found by
 * bisecting a falling tail function. chiSquareTest ties these together: it sums the statistic,
 * then sets it against the critical value for its degrees of freedom. No state is kept between
 * calls.
 */
#include "tools/sim/Stats.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace kelvarro::sim {

// The subtraction happens in whole numbers, so no digits cancel before the one division. For 1, 2,
// 3: n = 3, sum = 6, sumSq = 14, so (3·14 − 36) / (3·2) = 1.
double Moments::variance() const {
    if (n < 2)
        return 0.0;
    // n·Σx² − (Σx)² is exact in 128 bits for the magnitudes the report sees.
    const __int128 centred = static_cast<__int128>(n) * sumSq - static_cast<__int128>(sum) * sum;
    return static_cast<double>(static_cast<long double>(centred) /
                               (static_cast<long double>(n) * static_cast<long double>(n - 1)));
}

double Moments::stddev() const {
    return std::sqrt(variance());
}

Interval normalInterval(double mean, double sd, std::int64_t n, double z) {
    // Without samples the interval shrinks to the mean itself instead of dividing by zero.
    const double half = n > 0 ? z * sd / std::sqrt(static_cast<double>(n)) : 0.0;
    return Interval{mean - half, mean + half};
}

namespace {

constexpr int kMaxIterations = 1000;
constexpr double kEpsilon = 1e-15;

// P(a, x) by its power series, good for x < a + 1.
double gammaPSeries(double a, double x) {
    // Each term is the last one times x / (a + i). With a = 1, x = 1 the sum is 1 + 1/2 + 1/6 +
    // ... = e − 1, and the factor e⁻¹ makes it 0.632.
    double term = 1.0 / a;
    double sum = term;
    for (int i = 1; i < kMaxIterations; ++i) {
        term *= x / (a + i);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * kEpsilon)
            break;
    }
    // The factor is built from logarithms because x^a and Γ(a) can each overflow on their own.
    // log(x) needs x > 0, so the callers answer x == 0 first.
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Q(a, x) by its continued fraction (modified Lentz), good for x ≥ a + 1.
double gammaQFraction(double a, double x) {
    // Replaces a vanishing denominator, so that the recurrences for c and d never divide by zero.
    constexpr double tiny = 1e-300;
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < kMaxIterations; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < kEpsilon)
            break;
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

void checkArguments(double a, double x) {
    // Written as negated comparisons so that NaN is refused too.
    if (!(a > 0) || !(x >= 0))
        throw std::invalid_argument("incomplete gamma needs a > 0 and x >= 0");
}

}  // namespace

double gammaP(double a, double x) {
    checkArguments(a, x);
    if (x == 0)
        return 0.0;
    return x < a + 1 ? gammaPSeries(a, x) : 1.0 - gammaQFraction(a, x);
}

double gammaQ(double a, double x) {
    checkArguments(a, x);
    if (x == 0)
        return 1.0;
    // A small upper tail comes straight from the fraction; taking it as 1 minus a value near 1
    // would lose its digits.
    return x < a + 1 ? 1.0 - gammaPSeries(a, x) : gammaQFraction(a, x);
}

double twoSidedNormalQuantile(double alpha) {
    if (!(alpha > 0 && alpha < 1))
        throw std::invalid_argument("a normal quantile needs 0 < alpha < 1");
    // P(|Z| > z) = erfc(z / √2) falls with z; halve the bracket until it is tight.
    double lo = 0.0;
    // erfc underflows to 0 this far out, so the bracket holds the answer for every alpha accepted
    // above.
    double hi = 40.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (std::erfc(mid / std::sqrt(2.0)) > alpha ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

double chiSquareUpperTail(double statistic, int df) {
    if (df < 1)
        throw std::invalid_argument("chi-square needs df >= 1");
    // An infinite x would make the exponent inf − inf, which is NaN, so this case is answered
    // first.
    if (std::isinf(statistic))
        return 0.0;
    return gammaQ(df / 2.0, statistic / 2.0);
}

double chiSquareCritical(int df, double level) {
    if (df < 1 || !(level > 0 && level < 1))
        throw std::invalid_argument("chi-square critical value needs df >= 1 and 0 < level < 1");
    const double tail = 1.0 - level;
    double lo = 0.0;
    // A first guess only: the loop doubles it until the tail there is no larger than wanted, since
    // bisection needs the answer inside the bracket. For df = 1 and level 0.99, 11 is already
    // enough.
    double hi = df + 10.0;
    while (chiSquareUpperTail(hi, df) > tail)
        hi *= 2;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (chiSquareUpperTail(mid, df) > tail ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

ChiSquare chiSquareTest(std::span<const std::int64_t> observed, std::span<const double> probabilities,
                        double level) {
    if (observed.size() != probabilities.size())
        throw std::invalid_argument("chi-square needs one probability per count");
    std::int64_t n = 0;
    int cells = 0;
    for (std::size_t i = 0; i < observed.size(); ++i) {
        n += observed[i];
        // An outcome that cannot happen adds no degree of freedom: probabilities 0.5, 0.5, 0 give
        // df = 1.
        cells += probabilities[i] > 0 ? 1 : 0;
    }
    ChiSquare result;
    result.df = cells - 1;
    if (result.df < 1)
        throw std::invalid_argument("chi-square needs at least two possible outcomes");
    result.critical = chiSquareCritical(result.df, level);
    for (std::size_t i = 0; i < observed.size(); ++i) {
        if (probabilities[i] <= 0) {
            // Later finite terms cannot bring infinity back down, so the p-value ends at 0 and
            // pass at false.
            if (observed[i] > 0)
                result.statistic = std::numeric_limits<double>::infinity();
            continue;
        }
        // Counts 60 and 40 at 0.5 each expect 50, so each adds 100 / 50 and the statistic is 4,
        // below the 6.63 critical for df = 1 at 0.99.
        const double expected = probabilities[i] * static_cast<double>(n);
        const double diff = static_cast<double>(observed[i]) - expected;
        result.statistic += diff * diff / expected;
    }
    result.pValue = chiSquareUpperTail(result.statistic, result.df);
    result.pass = result.statistic <= result.critical;
    return result;
}

}  // namespace kelvarro::sim
