// Speed of the rules as the simulator uses them, one core:
//   the title machine's random generator plus evaluateLines,
//   the same work as a plain C loop (the baseline it is measured against),
//   a full-schedule paid spin of `kelvarro-sim run` (trace off).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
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

// An experimental title spin: the same draws in the same order, and an
// evaluation without data-dependent branches in the run count (four compares
// per line, the paytable indexed by the run, zero rows for the symbols that
// never start a line). Winning lines and runs are listed as evaluateLines
// lists them; the per-cell presentation list is left out.
namespace fast {

constexpr int kLines = 40;
constexpr int kWild = 11;
std::uint8_t cells[kLines][5];  // flat cell index (column * 4 + grid row) of each payline cell
std::int16_t pay[16][6];

void setUp() {
    const SlotRule rule = makeSlotRule(MachineId::Pirate);
    for (int line = 0; line < kLines; ++line) {
        for (int c = 0; c < 5; ++c)
            cells[line][c] = static_cast<std::uint8_t>(c * 4 + rule.gridRow(line + 1, c + 1) - 1);
    }
    for (int s = 1; s <= 12; ++s) {
        const PayRow& row = rule.payoffTable[s - 1];
        const bool starts = s != rule.scatterIndex && s != rule.wildIndex && s != rule.jackpotIndex;
        for (int run = 1; run <= 5; ++run)
            pay[s][run] = static_cast<std::int16_t>(starts && run >= 6 - row.entries ? row.at(6 - run) : 0);
    }
}

struct Lines {
    int count = 0;
    int index[kLines];
    int run[kLines];
};

int spin(Rng& rng, Lines& won) {
    int g[20];
    for (int r = 0; r < 4; ++r)
        g[r] = rng.uniform(2, 10);
    for (int r = 4; r < 12; ++r)
        g[r] = rng.uniform(1, 11);
    for (int r = 12; r < 16; ++r) {
        const int s = rng.uniform(2, 10);
        g[r] = s + (s == 10);  // a drawn scatter shows as the wild
    }
    for (int r = 16; r < 20; ++r)
        g[r] = rng.uniform(2, 9);
    int sum = 0;
    won.count = 0;
    for (int line = 0; line < kLines; ++line) {
        const std::uint8_t* c = cells[line];
        const int s = g[c[0]];
        const int m1 = (g[c[1]] == s) | (g[c[1]] == kWild);
        const int m2 = m1 & ((g[c[2]] == s) | (g[c[2]] == kWild));
        const int m3 = m2 & ((g[c[3]] == s) | (g[c[3]] == kWild));
        const int m4 = m3 & ((g[c[4]] == s) | (g[c[4]] == kWild));
        const int run = 1 + m1 + m2 + m3 + m4;
        const int p = pay[s][run];
        if (p != 0) {
            won.index[won.count] = line + 1;
            won.run[won.count++] = run;
            sum += p;
        }
    }
    return sum;
}

}  // namespace fast

void BM_TitleExperimentalBranchless(benchmark::State& state) {
    fast::setUp();
    fast::Lines won;
    {
        SlotRule rule = makeSlotRule(MachineId::Pirate);
        Rng a(11), b(11);
        const Log log = Log::silent();
        for (int i = 0; i < 10'000; ++i) {
            generateRandomResult(rule, a);
            const int sum = evaluateLines(rule, log);
            const bool same =
                fast::spin(b, won) == sum && won.count == static_cast<int>(rule.winningLineIndex.size()) &&
                std::equal(rule.winningLineIndex.begin(), rule.winningLineIndex.end(), won.index) &&
                std::equal(rule.winningLineNumber.begin(), rule.winningLineNumber.end(), won.run);
            if (!same) {
                state.SkipWithError("the experimental spin disagrees with evaluateLines");
                return;
            }
        }
    }
    Rng rng(7);
    std::int64_t sum = 0;
    for (auto _ : state) {
        sum += fast::spin(rng, won);
        benchmark::DoNotOptimize(won);  // the lists are part of the work
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// A second experiment, closer to what the rules could do: generateRandomResult
// specialised for the machine (the draw bounds as literals, as the plain loop
// has them, instead of pickSymbol's dispatch per cell), and the evaluation
// with the paytable indexed by symbol and run, zero where nothing pays, so one
// well-predicted test replaces the start and shortest-run checks. It fills the
// same three lists as evaluateLines, the per-cell presentation list included.
namespace tabled {

constexpr int kLines = 40;
constexpr int kWild = 11;
std::uint8_t cells[kLines][5];  // flat index column * 5 + grid row, the layout of Grid
std::uint8_t rows[kLines][5];
std::int16_t pay[16][6];

void setUp() {
    const SlotRule rule = makeSlotRule(MachineId::Pirate);
    for (int line = 0; line < kLines; ++line) {
        for (int c = 0; c < 5; ++c) {
            rows[line][c] = static_cast<std::uint8_t>(rule.gridRow(line + 1, c + 1));
            cells[line][c] = static_cast<std::uint8_t>(c * 5 + rows[line][c] - 1);
        }
    }
    std::copy(&fast::pay[0][0], &fast::pay[0][0] + 16 * 6, &pay[0][0]);
}

struct Result {
    FixedList<int, kMaxPaylines> index, run;
    FixedList<WinCell, kMaxPaylines * kColumns> cells;
};

int spin(Rng& rng, Result& out) {
    int g[25];  // column * 5 + grid row - 1; the fifth row of each column is unused
    for (int r = 0; r < 4; ++r)
        g[r] = rng.uniform(2, 10);
    for (int r = 5; r < 9; ++r)
        g[r] = rng.uniform(1, 11);
    for (int r = 10; r < 14; ++r)
        g[r] = rng.uniform(1, 11);
    for (int r = 15; r < 19; ++r) {
        const int s = rng.uniform(2, 10);
        g[r] = s == 10 ? kWild : s;
    }
    for (int r = 20; r < 24; ++r)
        g[r] = rng.uniform(2, 9);
    out.index.clear();
    out.run.clear();
    out.cells.clear();
    int sum = 0;
    for (int line = 0; line < kLines; ++line) {
        const std::uint8_t* c = cells[line];
        const int s = g[c[0]];
        int run = 1;
        while (run < 5 && (g[c[run]] == s || g[c[run]] == kWild))
            ++run;
        const int p = pay[s][run];
        if (p == 0)
            continue;
        sum += p;
        out.index.push_back(line + 1);
        out.run.push_back(run);
        for (int k = 0; k < run; ++k)
            out.cells.push_back(WinCell{line + 1, k + 1, rows[line][k], g[c[k]] == kWild ? kWild : s});
    }
    return sum;
}

}  // namespace tabled

void BM_TitleExperimentalSpecialised(benchmark::State& state) {
    fast::setUp();
    tabled::setUp();
    tabled::Result out;
    {
        SlotRule rule = makeSlotRule(MachineId::Pirate);
        Rng a(11), b(11);
        const Log log = Log::silent();
        for (int i = 0; i < 10'000; ++i) {
            generateRandomResult(rule, a);
            const int sum = evaluateLines(rule, log);
            const bool same = tabled::spin(b, out) == sum &&
                              out.index.size() == rule.winningLineIndex.size() &&
                              std::equal(out.index.begin(), out.index.end(), rule.winningLineIndex.begin()) &&
                              std::equal(out.run.begin(), out.run.end(), rule.winningLineNumber.begin()) &&
                              out.cells.size() == rule.winningCells.size() &&
                              std::equal(out.cells.begin(), out.cells.end(), rule.winningCells.begin(),
                                         [](const WinCell& x, const WinCell& y) {
                                             return x.line == y.line && x.column == y.column &&
                                                    x.row == y.row && x.symbol == y.symbol;
                                         });
            if (!same) {
                state.SkipWithError("the specialised spin disagrees with evaluateLines");
                return;
            }
        }
    }
    Rng rng(7);
    std::int64_t sum = 0;
    for (auto _ : state) {
        sum += tabled::spin(rng, out);
        benchmark::DoNotOptimize(out);  // the lists are part of the work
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

}  // namespace

BENCHMARK(BM_TitleRandomAndEvaluate);
BENCHMARK(BM_PlainLoopBaseline);
BENCHMARK(BM_TitleGenerateOnly);
BENCHMARK(BM_TitleEvaluateOnly);
BENCHMARK(BM_TitleExperimentalBranchless);
BENCHMARK(BM_TitleExperimentalSpecialised);
BENCHMARK(BM_JaguarRandomAndEvaluate);
BENCHMARK(BM_DeerRandomAndEvaluate);
BENCHMARK(BM_TitleFullSchedulePaidSpin)->Arg(100'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
