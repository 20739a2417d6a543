/*
 * Plays the machines in many independent units on a pool of threads and merges the results into
 * one Report. buildReport lists the tasks, and each worker takes the next one and runs either
 * runBaseUnit, which draws plain random results, or runFullUnit, which plays one career through
 * run. Every unit writes to its own slot, so threads share just the task counter, the failure
 * state and the progress counter. After the join, the units are merged in list order, which the
 * convergence curves rely on, and the check level and chi-square tests come last.
 */
#include "tools/sim/Report.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "core/Log.h"
#include "core/Random.h"
#include "rules/Evaluation.h"
#include "rules/Generators.h"

namespace kelvarro::sim {

std::uint64_t streamSeed(std::uint64_t seed, std::uint64_t index) {
    // Using index + 1 moves index 0 away from the bare seed; seed 0 with index 0 would otherwise
    // stay 0 through all the mixing steps. The unsigned arithmetic wraps by design of the type.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL * (index + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

WinHistogram::WinHistogram(std::int64_t betCoins) : bet(betCoins) {
    for (int i = 0; i < kEdges; ++i) {
        // Edge i lies at 10^((i - 8) / 4) bets, rounded to whole coins. With a small bet several
        // low edges can round to the same coin value.
        const double exponent = static_cast<double>(kFirstDecade * kPerDecade + i) / kPerDecade;
        edges[i] = std::llround(static_cast<double>(bet) * std::pow(10.0, exponent));
    }
}

void WinHistogram::add(std::int64_t win) {
    if (win <= 0) {
        ++counts[0];
        return;
    }
    // `pos` is the number of edges at or below the win, so a win equal to an edge belongs to the
    // bin above it: a win on the first edge gives pos 1 and bin 2. Where edges coincide, the bins
    // between them stay empty.
    const auto pos = std::upper_bound(edges.begin(), edges.end(), win) - edges.begin();
    ++counts[1 + pos];
}

// Adds counts only, so both histograms must have been built for the same bet.
void WinHistogram::merge(const WinHistogram& other) {
    for (int i = 0; i < kBins; ++i)
        counts[i] += other.counts[i];
}

double WinHistogram::lowerEdge(int bin) {
    // Inverse of the numbering in add: bin 2 gives 0.01, bin 10 gives 1. It uses the unrounded
    // edge, which can differ slightly from the coin edge.
    return std::pow(10.0, static_cast<double>(kFirstDecade * kPerDecade + bin - 2) / kPerDecade);
}

Interval BaseResult::interval(int paylines) const {
    return normalInterval(lineSum.mean() / paylines, lineSum.stddev() / paylines, lineSum.n);
}

Interval BaseResult::checkInterval(int paylines) const {
    return normalInterval(lineSum.mean() / paylines, lineSum.stddev() / paylines, lineSum.n, checkZ);
}

CheckLevel checkLevel(std::size_t machines) {
    CheckLevel c;
    c.checks = static_cast<int>(machines) * kChecksPerMachine;
    // Shares the allowed error among the checks: two machines with five columns make 12 checks, so
    // alpha is 0.05 / 12, about 0.0042, and each check runs at about 0.9958. The max avoids
    // dividing by zero without machines.
    const double alpha = (1 - kFamilyLevel) / std::max(c.checks, 1);
    c.level = 1 - alpha;
    c.z = twoSidedNormalQuantile(alpha);
    return c;
}

Interval FullResult::interval(std::int64_t bet) const {
    const double b = static_cast<double>(bet);
    return normalInterval(win.mean() / b, win.stddev() / b, win.n);
}

// Treats each career as one observation, so the dependence between spins within a career does not
// distort the width. The spread divides by k - 1; with a single career it is set to 0.
Interval FullResult::careerInterval() const {
    const auto k = static_cast<std::int64_t>(careerRtp.size());
    double mean = 0;
    for (double r : careerRtp)
        mean += r;
    mean = k > 0 ? mean / static_cast<double>(k) : 0.0;
    double sq = 0;
    for (double r : careerRtp)
        sq += (r - mean) * (r - mean);
    const double sd = k > 1 ? std::sqrt(sq / static_cast<double>(k - 1)) : 0.0;
    return normalInterval(mean, sd, k);
}

// Meaningful only after buildReport has set checkZ and run the chi-square tests.
bool MachineReport::passed() const {
    if (!base.insideInterval(paylines))
        return false;
    return std::all_of(base.chiSquare.begin(), base.chiSquare.end(),
                       [](const ChiSquare& c) { return c.pass; });
}

bool Report::passed() const {
    return std::all_of(machines.begin(), machines.end(), [](const MachineReport& m) { return m.passed(); });
}

namespace {

constexpr std::int64_t kBaseFlush = 1 << 16;
constexpr std::int64_t kFullFlush = 1 << 12;

// 100, 200, 500, 1000, ... below n, then n itself.
std::vector<std::int64_t> convergencePoints(std::int64_t n) {
    // For n = 1,000 this gives 100, 200, 500, 1,000; for n = 50 just 50. The strict comparison
    // keeps n from being listed twice.
    std::vector<std::int64_t> points;
    for (std::int64_t decade = 100; decade < n; decade *= 10) {
        for (std::int64_t m : {1, 2, 5}) {
            if (decade * m < n)
                points.push_back(decade * m);
        }
    }
    if (n > 0)
        points.push_back(n);
    return points;
}

// The points of `global` that fall in (offset, offset + spins], made local.
std::vector<std::int64_t> localPoints(const std::vector<std::int64_t>& global, std::int64_t offset,
                                      std::int64_t spins) {
    std::vector<std::int64_t> local;
    for (std::int64_t p : global) {
        // Leaving out `offset` itself gives a point on a boundary to the unit that ends there, so
        // no point is taken twice. Point 200,000 in a unit at offset 100,000 becomes local
        // 100,000.
        if (p > offset && p <= offset + spins)
            local.push_back(p - offset);
    }
    return local;
}

struct Task {
    int machine = 0;  // index into kAllMachines
    bool full = false;
    std::int64_t unit = 0;
    std::int64_t offset = 0;
    std::int64_t spins = 0;
    std::uint64_t seed = 0;
};

struct BaseUnit {
    Moments lineSum;
    std::int64_t hits = 0;
    std::array<std::array<std::int64_t, kMaxSymbol + 1>, kColumns> drawn{};
    std::vector<Checkpoint> snaps;  // local spin counts
};

struct FullUnit {
    Moments win;
    std::int64_t hits = 0;
    RunSummary summary;
    std::int64_t triggering = 0;
    std::int64_t retriggers = 0;
    std::int64_t maxWin = 0;
    std::array<int, kLevelMarks.size()> levels{};  // 0: the career is shorter
    WinHistogram histogram;
    std::vector<Checkpoint> snaps;
};

// Gathers finished spins locally and adds them to the shared counter in batches. The destructor
// delivers the rest, also when an exception unwinds: 1,000,000 spins in batches of 65,536 leave
// 16,960 for it.
class Flusher {
  public:
    Flusher(std::atomic<std::int64_t>* done, std::int64_t every) : done_(done), every_(every) {}
    ~Flusher() {
        if (done_ && pending_ > 0)
            done_->fetch_add(pending_, std::memory_order_relaxed);
    }
    void tick() {
        if (++pending_ == every_ && done_) {
            done_->fetch_add(pending_, std::memory_order_relaxed);
            pending_ = 0;
        }
    }

  private:
    std::atomic<std::int64_t>* done_;
    std::int64_t every_;
    std::int64_t pending_ = 0;
};

BaseUnit runBaseUnit(const Task& task, const std::vector<std::int64_t>& points,
                     std::atomic<std::int64_t>* done) {
    BaseUnit out;
    // The rule holds the drawn frame that evaluateLines reads, so each unit needs its own copy.
    SlotRule rule = makeSlotRule(kAllMachines[task.machine]);
    Rng rng(task.seed);
    const Log log = Log::silent();
    const int rows = rule.endingFrameIndex.rows();
    Flusher flusher(done, kBaseFlush);
    std::size_t next = 0;
    for (std::int64_t i = 1; i <= task.spins; ++i) {
        generateRandomResult(rule, rng);
        const int lineSum = evaluateLines(rule, log);
        out.lineSum.add(lineSum);
        out.hits += lineSum > 0 ? 1 : 0;
        for (int column = 1; column <= kColumns; ++column) {
            // Every visible cell counts, not just those on a payline. The clamp keeps the index
            // inside the array, so an id outside 0 to 15 lands in an end slot.
            auto& drawn = out.drawn[column - 1];
            for (int row = 1; row <= rows; ++row)
                ++drawn[std::clamp(rule.endingFrameIndex.at(column, row), 0, kMaxSymbol)];
        }
        // The snapshot follows the add, so it includes spin i. Points are ascending, so one cursor
        // is enough.
        if (next < points.size() && points[next] == i)
            out.snaps.push_back(Checkpoint{points[next++], out.lineSum});
        flusher.tick();
    }
    return out;
}

// Groups the run's records into chains, each a paid spin with all the spins that follow it until
// the next paid one. Wins, hits and the histogram count whole chains.
FullUnit runFullUnit(const Task& task, std::int64_t bet, const std::vector<std::int64_t>& points,
                     std::atomic<std::int64_t>* done) {
    FullUnit out;
    out.histogram = WinHistogram(bet);
    Flusher flusher(done, kFullFlush);
    std::size_t next = 0;
    std::int64_t paid = 0;
    std::int64_t chainWin = 0;
    bool chainInFree = false;
    bool chainTriggered = false;
    int lastLevel = 1;

    const auto finishChain = [&] {
        out.win.add(chainWin);
        out.hits += chainWin > 0 ? 1 : 0;
        out.histogram.add(chainWin);
        out.maxWin = std::max(out.maxWin, chainWin);
        out.triggering += chainTriggered ? 1 : 0;
        if (next < points.size() && points[next] == paid)
            out.snaps.push_back(Checkpoint{points[next++], out.win});
        flusher.tick();
    };
    const auto onSpin = [&](const SpinRecord& record) {
        if (record.kind == SpinKind::Paid) {
            // A chain's end shows only when the next paid spin arrives. At that moment `paid`
            // still counts finished chains and lastLevel is the level after the last of them: the
            // record of paid spin 1,001 settles the mark at 1,000.
            if (paid > 0)
                finishChain();
            for (std::size_t m = 0; m < kLevelMarks.size(); ++m) {
                if (paid == kLevelMarks[m])
                    out.levels[m] = lastLevel;
            }
            ++paid;
            chainWin = 0;
            chainInFree = false;
            chainTriggered = false;
        }
        // Stays set for the rest of the chain and is updated before the trigger test, so a trigger
        // on the free spin itself counts as a retrigger.
        chainInFree = chainInFree || record.kind == SpinKind::Free;
        const PayoutReport& report = *record.report;
        if (report.evaluated) {
            chainWin += report.win + report.levelUpBonus;
            if (report.freeSpinsStarted && chainInFree)
                ++out.retriggers;
            else if (report.freeSpinsStarted)
                chainTriggered = true;
        }
        // Added outside the evaluated block, so a jackpot win counts whether or not the report was
        // evaluated.
        chainWin += record.jackpotWin;
        lastLevel = record.machine->level;
    };

    RunOptions options;
    options.machine = kAllMachines[task.machine];
    options.spins = task.spins;
    options.seed = task.seed;
    out.summary = run(options, onSpin);
    // No paid spin follows the last chain, so it is closed here, and a mark equal to the career's
    // length takes its level from the summary.
    if (paid > 0)
        finishChain();
    for (std::size_t m = 0; m < kLevelMarks.size(); ++m) {
        if (paid == kLevelMarks[m])
            out.levels[m] = out.summary.level;
    }
    // Compares the chains' own tally with the run's totals; a win missed or counted twice in
    // onSpin stops the report here.
    if (out.win.sum != out.summary.won.total() || out.win.n != out.summary.spinsPaid)
        throw std::logic_error("the paid spins' wins do not add up to the run's");
    return out;
}

void mergeConvergence(std::vector<Checkpoint>& into, const Moments& before, std::int64_t offset,
                      const std::vector<Checkpoint>& snaps) {
    for (const Checkpoint& snap : snaps) {
        // `before` must cover exactly the spins ahead of this unit, so callers merge the unit's
        // moments afterwards. A snapshot at 100,000 in a unit at offset 100,000 becomes the
        // curve's point at 200,000.
        Checkpoint point{offset + snap.spins, before};
        point.moments.merge(snap.moments);
        into.push_back(point);
    }
}

}  // namespace

std::int64_t reportWork(const ReportOptions& options) {
    // The factor 2 stands for the two phases, each playing `spins` on every machine.
    return 2 * options.spins * static_cast<std::int64_t>(kAllMachines.size());
}

Report buildReport(const ReportOptions& options, std::atomic<std::int64_t>* done) {
    // A unit size of 0 would also keep the offset in the loop below from advancing.
    if (options.spins < 1 || options.career < 1 || options.baseUnit < 1)
        throw std::invalid_argument("spins, career and unit sizes must be positive");
    // One list of work, the slow careers first so the threads finish together.
    std::vector<Task> tasks;
    for (int phase = 1; phase >= 0; --phase) {
        const std::int64_t unitSize = phase == 1 ? options.career : options.baseUnit;
        for (int m = 0; m < static_cast<int>(kAllMachines.size()); ++m) {
            // Nested seeds give every machine, phase and unit its own stream, which does not
            // depend on the thread that runs it.
            const std::uint64_t machineSeed = streamSeed(streamSeed(options.seed, m), phase);
            std::int64_t unit = 0;
            for (std::int64_t offset = 0; offset < options.spins; offset += unitSize, ++unit) {
                // The last unit takes what is left: 250,000 spins in careers of 100,000 give
                // 100,000, 100,000 and 50,000.
                tasks.push_back(Task{m, phase == 1, unit, offset, std::min(unitSize, options.spins - offset),
                                     streamSeed(machineSeed, unit)});
            }
        }
    }

    std::vector<MachineReport> machines(kAllMachines.size());
    for (std::size_t m = 0; m < machines.size(); ++m) {
        const SlotRule rule = makeSlotRule(kAllMachines[m]);
        machines[m].machine = kAllMachines[m];
        machines[m].paylines = rule.paylineCount();
        // runFullUnit leaves the line multiplier at the same RunOptions default, so its wins and
        // this bet are on one scale.
        machines[m].bet = rule.totalBet(RunOptions{}.lineMultiplier);
        machines[m].base.expected = randomColumnDistributions(rule);
        machines[m].base.exact = exactLineExpectation(rule, machines[m].base.expected);
        machines[m].full.histogram = WinHistogram(machines[m].bet);
    }
    const std::vector<std::int64_t> points = convergencePoints(options.spins);

    // Both lists have a slot for every task, so task i writes to slot i without a lock and the
    // slots never move.
    std::vector<BaseUnit> baseUnits(tasks.size());
    std::vector<FullUnit> fullUnits(tasks.size());
    std::atomic<std::size_t> nextTask{0};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    const auto worker = [&] {
        for (;;) {
            // The atomic counter hands each index to one worker. After a failure, workers finish
            // their current task and take no other.
            const std::size_t i = nextTask.fetch_add(1);
            if (i >= tasks.size() || failed.load())
                return;
            const Task& task = tasks[i];
            const auto local = localPoints(points, task.offset, task.spins);
            try {
                if (task.full)
                    fullUnits[i] = runFullUnit(task, machines[task.machine].bet, local, done);
                else
                    baseUnits[i] = runBaseUnit(task, local, done);
            } catch (...) {
                // The exchange lets only the first failing worker write `failure`, and it is read
                // after the join. Catching here matters because an exception leaving a std::thread
                // ends the program.
                if (!failed.exchange(true))
                    failure = std::current_exception();
                return;
            }
        }
    };
    unsigned threads = options.threads > 0 ? static_cast<unsigned>(options.threads)
                                           : std::max(1U, std::thread::hardware_concurrency());
    threads = std::min<unsigned>(threads, static_cast<unsigned>(tasks.size()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    // The calling thread works too, so the pool holds one thread fewer than the count.
    worker();
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);

    // Merge in unit order.
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const Task& task = tasks[i];
        MachineReport& m = machines[task.machine];
        if (!task.full) {
            const BaseUnit& u = baseUnits[i];
            // Must come before the merge below, while lineSum still holds only the earlier units.
            // The task list keeps a machine's units in ascending offset, so these are the spins
            // before task.offset.
            mergeConvergence(m.base.convergence, m.base.lineSum, task.offset, u.snaps);
            m.base.lineSum.merge(u.lineSum);
            m.base.hits += u.hits;
            for (int c = 0; c < kColumns; ++c) {
                for (int s = 0; s <= kMaxSymbol; ++s)
                    m.base.drawn[c][s] += u.drawn[c][s];
            }
            continue;
        }
        const FullUnit& u = fullUnits[i];
        FullResult& f = m.full;
        mergeConvergence(f.convergence, f.win, task.offset, u.snaps);
        f.win.merge(u.win);
        f.hits += u.hits;
        const WinsBySource& w = u.summary.won;
        f.won.paidLines += w.paidLines;
        f.won.superSpins += w.superSpins;
        f.won.freeSpins += w.freeSpins;
        f.won.jackpot += w.jackpot;
        f.won.levelUp += w.levelUp;
        f.coinsBet += u.summary.coinsBet;
        f.spinsPlayed += u.summary.spinsPlayed;
        f.freeSpinsPlayed += u.summary.freeSpinsPlayed;
        f.respinsPlayed += u.summary.respinsPlayed;
        f.triggeringPaidSpins += u.triggering;
        f.retriggers += u.retriggers;
        f.superSpins += u.summary.superSpins;
        f.jackpotPayouts += u.summary.jackpotPayouts;
        f.maxWin = std::max(f.maxWin, u.maxWin);
        // Every career gives one entry of equal weight, a shorter last one included.
        f.careerRtp.push_back(static_cast<double>(w.total()) / static_cast<double>(u.summary.coinsBet));
        for (std::size_t k = 0; k < kLevelMarks.size(); ++k) {
            // Careers that ended before a mark are left out rather than counted as level 0.
            if (u.levels[k] > 0)
                f.levels.atMark[k].push_back(u.levels[k]);
        }
        f.histogram.merge(u.histogram);
    }
    const CheckLevel check = checkLevel(machines.size());
    for (MachineReport& m : machines) {
        m.base.checkZ = check.z;
        for (int c = 0; c < kColumns; ++c) {
            // Index 0 keeps probability 0, since symbol ids start at 1.
            std::array<double, kMaxSymbol + 1> p{};
            for (int s = 1; s <= kMaxSymbol; ++s)
                p[s] = m.base.expected[c].probability(s);
            m.base.chiSquare[c] = chiSquareTest(m.base.drawn[c], p, check.level);
        }
    }
    return Report{options, check, std::move(machines)};
}

}  // namespace kelvarro::sim
