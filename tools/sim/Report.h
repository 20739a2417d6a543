#pragma once
// The machines' math: for each machine the exact return of the plain random
// generator, a Monte Carlo check of it, and the return of the whole schedule
// as a player meets it, with the figures a tuner needs.
//
// Work is cut into fixed units (a block of random-generator spins, or one
// player's career through the schedule), each with its own random stream
// derived from the seed and the unit's number, and results are merged in unit
// order. The report therefore depends on the seed and the spin counts only;
// the thread count changes how fast it comes, not what it says.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/MachineId.h"
#include "tools/sim/Exact.h"
#include "tools/sim/SimRun.h"
#include "tools/sim/Stats.h"

namespace kelvarro::sim {

struct ReportOptions {
    std::int64_t spins = 50'000'000;  // per machine, for the random check and for the schedule
    std::int64_t career = 100'000;    // paid spins of one player's career through the schedule
    std::uint64_t seed = 1;
    int threads = 0;                    // 0: every core
    std::int64_t baseUnit = 1'000'000;  // random-generator spins per work unit
};

// The report makes one Monte Carlo check and one chi-square per column on each
// machine. They are corrected for their number (Bonferroni): each is made at
// 1 - (1 - kFamilyLevel) / checks, so a correct generator passes all of them
// together on at least kFamilyLevel of the seeds.
inline constexpr double kFamilyLevel = 0.95;
inline constexpr int kChecksPerMachine = 1 + kColumns;

struct CheckLevel {
    int checks = 0;
    double level = 0;  // of each check
    double z = 0;      // of the Monte Carlo check's two-sided interval
};
CheckLevel checkLevel(std::size_t machines);

// Paid spins after which the level is noted.
inline constexpr std::array<std::int64_t, 3> kLevelMarks{1'000, 10'000, 100'000};

// Stream seed of work unit `index` under `seed` (splitmix64).
std::uint64_t streamSeed(std::uint64_t seed, std::uint64_t index);

// A point of a convergence curve: the estimate after `spins` spins.
struct Checkpoint {
    std::int64_t spins = 0;
    Moments moments;
};

// Wins per paid spin in multiples of the bet: bin 0 holds no win, bin 1 the
// wins below the first edge, then one bin per edge interval and the overflow.
struct WinHistogram {
    static constexpr int kFirstDecade = -2;  // 0.01 × bet
    static constexpr int kLastDecade = 5;    // 100,000 × bet
    static constexpr int kPerDecade = 4;
    static constexpr int kEdges = (kLastDecade - kFirstDecade) * kPerDecade + 1;
    static constexpr int kBins = kEdges + 2;

    explicit WinHistogram(std::int64_t bet = 1);
    void add(std::int64_t win);
    void merge(const WinHistogram& other);
    // Lower edge of bin b (b ≥ 2) in multiples of the bet.
    static double lowerEdge(int bin);

    std::int64_t bet;
    std::array<std::int64_t, kEdges> edges{};  // in coins
    std::array<std::int64_t, kBins> counts{};
};

struct BaseResult {
    Fraction exact;   // expected line sum of one payline, in line multipliers
    Moments lineSum;  // per spin
    std::int64_t hits = 0;
    std::vector<Checkpoint> convergence;
    ColumnDistributions expected;
    std::array<std::array<std::int64_t, kMaxSymbol + 1>, kColumns> drawn{};  // by column and symbol
    std::array<ChiSquare, kColumns> chiSquare{};

    double rtp(int paylines) const { return lineSum.mean() / paylines; }
    double checkZ = kZ95;                   // the Monte Carlo check's z, corrected for the number of checks
    Interval interval(int paylines) const;  // 95 %
    Interval checkInterval(int paylines) const;
    bool insideInterval(int paylines) const { return checkInterval(paylines).contains(exact.value()); }
};

struct CareerLevels {
    std::array<std::vector<int>, kLevelMarks.size()> atMark;  // one entry per career that got there
};

struct FullResult {
    Moments win;  // coins per paid spin, its whole chain included
    std::int64_t hits = 0;
    WinsBySource won;
    std::int64_t coinsBet = 0;
    std::int64_t spinsPlayed = 0;
    std::int64_t freeSpinsPlayed = 0;
    std::int64_t respinsPlayed = 0;
    std::int64_t triggeringPaidSpins = 0;  // paid spins whose chain starts free spins
    std::int64_t retriggers = 0;           // triggers inside free spins
    std::int64_t superSpins = 0;
    std::int64_t jackpotPayouts = 0;
    std::int64_t maxWin = 0;
    std::vector<double> careerRtp;  // per career, in career order
    CareerLevels levels;
    WinHistogram histogram;
    std::vector<Checkpoint> convergence;

    Interval interval(std::int64_t bet) const;
    Interval careerInterval() const;  // from the spread between careers
};

struct MachineReport {
    MachineId machine{};
    int paylines = 0;
    std::int64_t bet = 0;  // coins per paid spin at the lowest line multiplier
    BaseResult base;
    FullResult full;

    bool passed() const;  // the base check and every column's chi-square
};

struct Report {
    ReportOptions options;
    CheckLevel check;
    std::vector<MachineReport> machines;
    bool passed() const;
};

// Plays everything and merges it. Finished spins are counted into `done`
// when given (for a progress display); reportWork is the total it reaches.
Report buildReport(const ReportOptions& options, std::atomic<std::int64_t>* done = nullptr);
std::int64_t reportWork(const ReportOptions& options);

}  // namespace kelvarro::sim
