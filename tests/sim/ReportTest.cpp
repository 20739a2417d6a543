/*
 * Tests the simulation report on two levels: buildReport is called in process for repeatability,
 * check levels and merged totals, and the built binary is run through runSim for its files and
 * exit codes. The in-process tests share the options from small() and expect figures that follow
 * from them. The command tests that write files use temporary folders named after the process id,
 * so test processes running side by side do not meet in one folder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RunSim.h"

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>

#include "tools/sim/ReportOutput.h"

namespace kelvarro::sim {
namespace {

// Several tests hard-code numbers that follow from these values, such as three careers and 12,000
// spins per machine, so a change here has to be carried into them.
ReportOptions small(int threads, std::uint64_t seed = 5) {
    ReportOptions o;
    o.spins = 12'000;
    o.career = 5'000;  // two full careers and a short one
    o.baseUnit = 5'000;
    o.seed = seed;
    o.threads = threads;
    return o;
}

TEST(Report, SameSeedGivesTheSameJsonWhateverTheThreads) {
    // The dumped text is compared, so member order and each printed digit must match too. Three
    // threads run twice to catch results that depend on which thread finishes first, and the other
    // seed shows that the text does depend on the draws.
    const std::string one = reportJson(buildReport(small(1))).dump();
    EXPECT_EQ(reportJson(buildReport(small(3))).dump(), one);
    EXPECT_EQ(reportJson(buildReport(small(3))).dump(), one);
    EXPECT_NE(reportJson(buildReport(small(3, 6))).dump(), one);
}

// 3 machines × (one interval + 5 columns) = 18 checks, each at 1 - 0.05 / 18,
// so that all of them together pass a correct generator 95 % of the time.
TEST(Report, ChecksAreCorrectedForTheirNumber) {
    const Report report = buildReport(small(2));
    EXPECT_EQ(report.check.checks, 18);
    EXPECT_NEAR(report.check.level, 1 - 0.05 / 18, 1e-15);
    // Each check may miss with probability 0.05 / 18, about 0.00278, split over two sides; the
    // normal quantile for that is 2.991, against 1.96 for a single check at 95 %.
    EXPECT_NEAR(report.check.z, 2.991316, 1e-6);
    for (const MachineReport& m : report.machines) {
        EXPECT_EQ(m.base.checkZ, report.check.z);
        const Interval wide = m.base.checkInterval(m.paylines), narrow = m.base.interval(m.paylines);
        // Both intervals rest on the same mean and standard error, so their widths differ by the
        // quotient of the z values, 2.991316 / 1.959964, about 1.526.
        EXPECT_NEAR(wide.halfWidth() / narrow.halfWidth(), report.check.z / kZ95, 1e-9);
        for (const ChiSquare& x : m.base.chiSquare)
            EXPECT_NEAR(x.critical, chiSquareCritical(x.df, report.check.level), 1e-9);
    }
}

TEST(Report, ScheduleFiguresAreThoseOfTheSimulatorRun) {
    ReportOptions o = small(2);
    o.spins = o.career = 3'000;  // one career per machine
    const Report report = buildReport(o);
    for (std::size_t m = 0; m < report.machines.size(); ++m) {
        const MachineReport& mr = report.machines[m];
        RunOptions run;
        run.machine = mr.machine;
        run.spins = 3'000;
        // The derivation goes through the machine's index, then 1, then 0, and has to mirror the
        // one in buildReport. With any other order the two runs would draw different spins and the
        // figures below would not match.
        run.seed = streamSeed(streamSeed(streamSeed(o.seed, m), 1), 0);
        const RunSummary s = sim::run(run);
        EXPECT_EQ(mr.full.won.total(), s.won.total()) << shortName(mr.machine);
        EXPECT_EQ(mr.full.won.levelUp, s.won.levelUp);
        EXPECT_EQ(mr.full.coinsBet, s.coinsBet);
        EXPECT_EQ(mr.full.spinsPlayed, s.spinsPlayed);
        EXPECT_EQ(mr.full.win.sum, s.won.total());       // the paid spins' chains hold every coin won
        EXPECT_EQ(mr.full.levels.atMark[0].size(), 1U);  // the one career passed 1,000 paid spins
    }
}

TEST(Report, MergesUnitsIntoWholeFigures) {
    const Report report = buildReport(small(2));
    for (const MachineReport& m : report.machines) {
        const BaseResult& b = m.base;
        const FullResult& f = m.full;
        EXPECT_EQ(b.lineSum.n, 12'000);
        EXPECT_EQ(f.win.n, 12'000);
        ASSERT_EQ(f.careerRtp.size(), 3U);
        EXPECT_NE(f.careerRtp[0], f.careerRtp[1]);  // every career has a stream of its own
        // Levels after 1,000 paid spins from all three careers; none reaches 10,000.
        EXPECT_EQ(f.levels.atMark[0].size(), 3U);
        EXPECT_TRUE(f.levels.atMark[1].empty());
        for (int level : f.levels.atMark[0])
            EXPECT_GT(level, 1);
        // Each paid spin falls into one bin, so the bins must add up to the number of spins. The
        // 0LL matters because accumulate sums in the type of its start value; a plain 0 would sum
        // in int.
        const std::int64_t binned =
            std::accumulate(f.histogram.counts.begin(), f.histogram.counts.end(), 0LL);
        EXPECT_EQ(binned, 12'000);
        ASSERT_FALSE(f.convergence.empty());
        // The last convergence point has to cover the whole run, so after merging the careers its
        // sum equals the total.
        EXPECT_EQ(f.convergence.back().moments.sum, f.win.sum);
        EXPECT_EQ(b.convergence.back().moments.n, 12'000);
        for (int c = 0; c < kColumns; ++c) {
            const std::int64_t draws = std::accumulate(b.drawn[c].begin(), b.drawn[c].end(), 0LL);
            // Each base spin draws five symbols per column on a machine with 50 paylines and four
            // on the others: 60,000 or 48,000 draws.
            EXPECT_EQ(draws, 12'000 * (m.paylines == 50 ? 5 : 4));
        }
    }
}

TEST(WinHistogram, BinsByMultiplesOfTheBet) {
    WinHistogram h(4000);
    // Bin 0 holds wins of nothing and bin 1 those below the lowest edge, so the regular bins start
    // at 2 with kPerDecade of them to each power of ten. One bet is 10^0, which lies -kFirstDecade
    // whole decades above that lowest edge.
    const int atOneBet = 2 + (0 - WinHistogram::kFirstDecade) * WinHistogram::kPerDecade;
    struct Case {
        std::int64_t win;
        int bin;
    };
    // With a bet of 4,000 the edge at 0.01 bet is 40 coins. The last win is 10^8 bets, far past
    // the top edge, and has to land in the last bin instead of outside the array.
    const std::array<Case, 6> cases{{
        {0, 0},
        {39, 1},                                     // below 0.01 bet
        {40, 2},                                     // exactly 0.01 bet
        {3999, atOneBet - 1},                        // just below one bet
        {4000, atOneBet},                            // one bet
        {400'000'000'000, WinHistogram::kBins - 1},  // beyond 10^5 bets
    }};
    for (const Case& c : cases) {
        WinHistogram one(4000);
        one.add(c.win);
        EXPECT_EQ(one.counts[c.bin], 1) << c.win;
    }
    EXPECT_DOUBLE_EQ(WinHistogram::lowerEdge(atOneBet), 1.0);
}

using kelvarro::sim::testing::Command;
using kelvarro::sim::testing::runSim;

TEST(ReportCommand, WritesTheReportFiles) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kelvarro-report-test-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id could otherwise satisfy the existence
    // checks with old files.
    std::filesystem::remove_all(dir);
    const Command c = runSim("report --spins 20000 --career 10000 --threads 2 --out " + dir.string());
    EXPECT_TRUE(c.exitCode == 0 || c.exitCode == 1) << c.exitCode;  // 1: a check missed, by chance
    EXPECT_NE(c.out.find("| pirate |"), std::string::npos);
    for (const char* name : {"report.md", "report.json", "pirate-convergence.svg", "pirate-wins.svg",
                             "jaguar-wins.svg", "deer-convergence.svg"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
    std::filesystem::remove_all(dir);
}

TEST(ReportCommand, AReportThatCannotBeWrittenWholeLeavesNothingOfItsOwn) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kelvarro-report-partial-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // A folder where a later file must go: every file before it is written
    // fine, then this one cannot be.
    std::filesystem::create_directories(dir / "deer-wins.svg" / "in-the-way");
    const Command c = runSim("report --spins 20000 --career 10000 --threads 2 --out " + dir.string());
    // Output that fails gives 2, the same code as bad input, while 1 is left for a report whose
    // statistical check missed.
    EXPECT_EQ(c.exitCode, 2);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    // The blocking folder was there before the command and has to survive it, while the files
    // written earlier in the same run must be gone again.
    EXPECT_EQ(left, std::vector<std::string>{"deer-wins.svg"});
    std::filesystem::remove_all(dir);
}

TEST(ReportCommand, BadInputExitsTwo) {
    // 9223372036854775808 is 2^63, one past the largest signed 64-bit value, and
    // 18446744073709551616 is 2^64, one past the largest unsigned one; both must be refused, not
    // wrapped or clamped.
    for (const char* arguments :
         {"report --spins 100", "report --spins 0", "report --spins many", "report --threads -1",
          "report --career 0", "report --seed -1", "report --out /proc/no-such-place/x --spins 100",
          "report --spins 9223372036854775808", "report --career 99999999999999999999",
          "report --seed 18446744073709551616"}) {
        const Command c = runSim(arguments);
        EXPECT_EQ(c.exitCode, 2) << arguments;
        EXPECT_EQ(c.out, "") << arguments;
    }
}

}  // namespace
}  // namespace kelvarro::sim
