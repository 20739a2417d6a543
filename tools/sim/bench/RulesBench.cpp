// Speed of the rules as the simulator uses them, one core:
//   the title machine's random generator plus evaluateLines,
//   the same work as a plain C loop (the baseline it is measured against),
//   a full-schedule paid spin of `kelvarro-sim run` (trace off), on its own
//   and in turns with the plain loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Random.h"
#include "rules/Evaluation.h"
#include "rules/Generators.h"
#include "tools/sim/SimRun.h"

namespace {

using namespace kelvarro;

void randomAndEvaluate(benchmark::State& state, MachineId machine) {
    SlotRule rule = makeSlotRule(machine);
    Rng rng(7);
    const Log log = Log::silent();
    std::int64_t sum = 0;
    for (auto _ : state) {
        generateRandomResult(rule, rng);
        sum += evaluateLines(rule, log);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_TitleRandomAndEvaluate(benchmark::State& state) {
    randomAndEvaluate(state, MachineId::Pirate);
}
void BM_JaguarRandomAndEvaluate(benchmark::State& state) {
    randomAndEvaluate(state, MachineId::Jaguar);
}
void BM_DeerRandomAndEvaluate(benchmark::State& state) {
    randomAndEvaluate(state, MachineId::Deer);
}

// The same spin written as a plain C loop: the 20 draws of pickSymbol from the
// same generator, then the 40 paylines over a flat grid and flat tables.
namespace plain {

constexpr int kLines = 40;
int rows[kLines][5];  // grid row of each payline's cell, 0-based
int pay[13][6];       // pay[symbol][run], 0 when a run does not pay
constexpr int kScatter = 10, kWild = 11, kJackpot = 12;

void setUp() {
    const SlotRule rule = makeSlotRule(MachineId::Pirate);
    for (int line = 0; line < kLines; ++line) {
        for (int c = 0; c < 5; ++c)
            rows[line][c] = rule.gridRow(line + 1, c + 1) - 1;
    }
    for (int s = 1; s <= 12; ++s) {
        const PayRow& row = rule.payoffTable[s - 1];
        for (int run = 1; run <= 5; ++run)
            pay[s][run] = run >= 6 - row.entries ? row.at(6 - run) : 0;
    }
}

int spin(Rng& rng) {
    int g[5][4];
    for (int r = 0; r < 4; ++r)
        g[0][r] = rng.uniform(2, 10);
    for (int c = 1; c <= 2; ++c) {
        for (int r = 0; r < 4; ++r)
            g[c][r] = rng.uniform(1, 11);
    }
    for (int r = 0; r < 4; ++r) {
        const int s = rng.uniform(2, 10);
        g[3][r] = s == kScatter ? kWild : s;
    }
    for (int r = 0; r < 4; ++r)
        g[4][r] = rng.uniform(2, 9);
    int sum = 0;
    for (int line = 0; line < kLines; ++line) {
        const int* row = rows[line];
        const int s = g[0][row[0]];
        if (s == kScatter || s == kWild || s == kJackpot)
            continue;
        int run = 1;
        while (run < 5 && (g[run][row[run]] == s || g[run][row[run]] == kWild))
            ++run;
        sum += pay[s][run];
    }
    return sum;
}

}  // namespace plain

// Column by column, as generateRandomResult draws, so both see the same grids.
int plainSpinColumnOrder(Rng& rng) {
    return plain::spin(rng);
}

void BM_PlainLoopBaseline(benchmark::State& state) {
    plain::setUp();
    // The baseline must do the same work: same grids, same line sums.
    {
        SlotRule rule = makeSlotRule(MachineId::Pirate);
        Rng a(11), b(11);
        const Log log = Log::silent();
        for (int i = 0; i < 10'000; ++i) {
            generateRandomResult(rule, a);
            if (evaluateLines(rule, log) != plainSpinColumnOrder(b)) {
                state.SkipWithError("the plain loop disagrees with evaluateLines");
                return;
            }
        }
    }
    Rng rng(7);
    std::int64_t sum = 0;
    for (auto _ : state)
        sum += plain::spin(rng);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// Where the time of a title spin goes: the draws alone, the evaluation alone
// (over a ring of grids drawn beforehand; the grid copy is part of it).
void BM_TitleGenerateOnly(benchmark::State& state) {
    SlotRule rule = makeSlotRule(MachineId::Pirate);
    Rng rng(7);
    for (auto _ : state) {
        generateRandomResult(rule, rng);
        benchmark::DoNotOptimize(rule.endingFrameIndex);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TitleEvaluateOnly(benchmark::State& state) {
    SlotRule rule = makeSlotRule(MachineId::Pirate);
    Rng rng(7);
    std::vector<Grid> grids;
    for (int i = 0; i < 4096; ++i) {
        generateRandomResult(rule, rng);
        grids.push_back(rule.endingFrameIndex);
    }
    const Log log = Log::silent();
    std::int64_t sum = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        rule.endingFrameIndex = grids[i++ & 4095];
        sum += evaluateLines(rule, log);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// Paid spins of `kelvarro-sim run` on the title machine from a new record,
// with every free spin, jackpot step and credit they bring; trace off.
void BM_TitleFullSchedulePaidSpin(benchmark::State& state) {
    sim::RunOptions options;
    options.machine = MachineId::Pirate;
    options.spins = state.range(0);
    std::uint64_t seed = 1;
    for (auto _ : state) {
        options.seed = seed++;
        benchmark::DoNotOptimize(sim::run(options).won.total());
    }
    state.SetItemsProcessed(state.iterations() * options.spins);
}

// The two set against each other in turns a few milliseconds long, so that
// each pair of turns meets the machine in the same state: the machine's speed
// drifts between runs by more than the gap being measured. The figure is the
// median over the pairs of the full schedule's rate over the plain loop's.
void BM_FullScheduleAgainstPlainLoop(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    plain::setUp();
    constexpr std::int64_t kPlainSpins = 40'000, kPaidSpins = 20'000;
    sim::RunOptions options;
    options.machine = MachineId::Pirate;
    options.spins = kPaidSpins;
    Rng rng(7);
    std::int64_t sum = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (std::int64_t i = 0; i < kPlainSpins; ++i)
            sum += plain::spin(rng);
        const auto between = Clock::now();
        options.seed = ratios.size() + 1;
        sum += sim::run(options).won.total();
        const auto end = Clock::now();
        const double plainRate = kPlainSpins / std::chrono::duration<double>(between - start).count();
        const double fullRate = kPaidSpins / std::chrono::duration<double>(end - between).count();
        ratios.push_back(fullRate / plainRate);
    }
    benchmark::DoNotOptimize(sum);
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
}

}  // namespace

BENCHMARK(BM_TitleRandomAndEvaluate);
BENCHMARK(BM_PlainLoopBaseline);
BENCHMARK(BM_TitleGenerateOnly);
BENCHMARK(BM_TitleEvaluateOnly);
BENCHMARK(BM_JaguarRandomAndEvaluate);
BENCHMARK(BM_DeerRandomAndEvaluate);
BENCHMARK(BM_TitleFullSchedulePaidSpin)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScheduleAgainstPlainLoop)->Iterations(60)->Unit(benchmark::kMillisecond);

// The usual table, then the full schedule's speed against the plain loop's and its goal.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median stands for the benchmark (the mean's
            // and the deviation's rows carry items per second too).
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            if (const auto ratio = run.counters.find("ratio"); ratio != run.counters.end())
                inTurns_ = ratio->second.value;
            const auto items = run.counters.find("items_per_second");
            if (items == run.counters.end())
                continue;
            const std::string name = run.benchmark_name();
            if (name.rfind("BM_PlainLoopBaseline", 0) == 0)
                plain_ = items->second.value;
            if (name.rfind("BM_TitleFullSchedulePaidSpin", 0) == 0)
                full_ = items->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (plain_ > 0 && full_ > 0)
            std::printf(
                "full-schedule paid spins vs the plain loop: %.2fx, %.2f vs %.2f M/s (goal >= 0.80x)\n",
                full_ / plain_, full_ / 1e6, plain_ / 1e6);
        if (inTurns_ > 0)
            std::printf("the same, in turns of a few milliseconds: %.2fx (goal >= 0.80x)\n", inTurns_);
    }

  private:
    double plain_ = 0, full_ = 0, inTurns_ = 0;
};

int main(int argc, char** argv) {
    // The ratio sets two benchmarks run moments apart against each other, on
    // a machine whose speed drifts: repetitions in random order, and their
    // medians, take the drift out. Flags given on the command line win.
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], repetitions, interleaved};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
