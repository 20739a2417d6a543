/*
 * Registers the `report` subcommand with CLI11 and runs it. addReportCommand binds the flags to a
 * ReportCommand that parsing fills; runReportCommand then builds the report, writes its files and
 * prints a summary, in that order, and turns the outcome into an exit code. While buildReport
 * works, a ProgressBar thread samples the atomic counter that was handed to both. Results go to
 * stdout, while the bar, the elapsed time and errors go to stderr.
 */
#include "tools/sim/ReportMain.h"

#include <unistd.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "tools/sim/ReportOutput.h"

namespace kelvarro::sim {
namespace {

// Redraws a bar on stderr until stopped.
class ProgressBar {
  public:
    ProgressBar(const std::atomic<std::int64_t>& done, std::int64_t total)
        : done_(done), total_(total), thread_([this] { loop(); }) {}
    // Sets stop_ under the mutex so that loop() cannot miss it between testing the predicate and
    // going to sleep. The join comes before the wipe, so nothing is drawn after the 72 blanks.
    ~ProgressBar() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
        std::fprintf(stderr, "\r%*s\r", 72, "");
    }

  private:
    void loop() {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stop_; })) {
            const double share = static_cast<double>(done_.load()) / static_cast<double>(total_);
            // With done_ at 250 of 1000, share is 0.25 and filled is 10: the precision cuts the
            // string to 10 marks and the width pads it to 40.
            const int filled = static_cast<int>(share * 40);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::fprintf(stderr, "\r[%-40.*s] %5.1f %%  %.0f s", filled,
                         "########################################", 100 * share, seconds);
            std::fflush(stderr);
        }
    }

    const std::atomic<std::int64_t>& done_;
    std::int64_t total_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    // Declared last because members are constructed in this order, and loop() uses the mutex, the
    // condition variable and stop_ as soon as the thread starts.
    std::thread thread_;
};

}  // namespace

// The options are bound by reference, so `command` must outlive the parsing of `app`.
CLI::App* addReportCommand(CLI::App& app, ReportCommand& command) {
    CLI::App* report = app.add_subcommand("report", "the machines' math: exact and simulated returns, plots");
    ReportOptions& o = command.options;
    report->add_option("--spins", o.spins, "spins per machine, for the random check and for the schedule")
        ->check(wholeNumberCheck<std::int64_t>(1))
        ->capture_default_str();
    report->add_option("--seed", o.seed, "seed of the report's random streams")
        ->check(wholeNumberCheck<std::uint64_t>(0))
        ->capture_default_str();
    report->add_option("--threads", o.threads, "worker threads (0: every core)")
        ->check(CLI::Range(0, 1024))
        ->capture_default_str();
    report->add_option("--career", o.career, "paid spins of one player's career through the schedule")
        ->check(wholeNumberCheck<std::int64_t>(1))
        ->capture_default_str();
    report->add_option("--out", command.out, "folder for report.md, report.json and the plots")->required();
    return report;
}

int runReportCommand(const ReportCommand& command) {
    std::atomic<std::int64_t> done{0};
    const auto start = std::chrono::steady_clock::now();
    Report report;
    {
        // Stays empty when stderr is not a terminal, so a log gets no redraws. The block ends
        // before writeReport, so the bar is joined and wiped before anything else is printed.
        std::optional<ProgressBar> bar;
        if (isatty(STDERR_FILENO))
            bar.emplace(done, reportWork(command.options));
        report = buildReport(command.options, &done);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (const std::string error = writeReport(report, command.out); !error.empty()) {
        std::cerr << "kelvarro-sim: " << error << '\n';
        return 2;
    }
    std::cout << headlineTable(report) << '\n';
    for (const MachineReport& m : report.machines) {
        const Interval i = m.base.checkInterval(m.paylines);
        int chiPassed = 0;
        for (const ChiSquare& x : m.base.chiSquare)
            chiPassed += x.pass ? 1 : 0;
        std::cout << shortName(m.machine) << ": exact " << m.base.exact.text() << " "
                  << (m.base.insideInterval(m.paylines) ? "inside" : "OUTSIDE")
                  << " the Monte Carlo interval [" << 100 * i.low << " %, " << 100 * i.high
                  << " %]; chi-square " << chiPassed << "/" << kColumns << " columns pass\n";
    }
    std::cout << "each of the " << report.check.checks << " checks at " << 100 * report.check.level << " % ("
              << 100 * kFamilyLevel << " % for all together)\n";
    std::cout << (report.passed() ? "all checks passed" : "CHECK FAILED") << "; files in " << command.out
              << '\n';
    std::cerr << "report took " << seconds << " s\n";
    // Reached only once the files are written: a failed check still leaves a full report to read.
    return report.passed() ? 0 : 1;
}

}  // namespace kelvarro::sim
