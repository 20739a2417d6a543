// kelvarro-sim: the machines' rules from the command line.
//   eval  one grid through a machine's line evaluation
//   run   many spins through the whole schedule, with an optional trace
//   report  the machines' math: exact and simulated returns, plots
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "core/GlobalVariable.h"
#include "core/NumberText.h"
#include "core/UtilityBasic.h"
#include "tools/sim/Eval.h"
#include "tools/sim/Json.h"
#include "tools/sim/ReportMain.h"
#include "tools/sim/SimRun.h"

namespace {

// Exit code for refused input; outputWritten returns 1 instead, so a calling script can tell the
// two apart.
constexpr int kBadInput = 2;

// Output nobody can read (a full disk, a closed pipe) is a failed run.
int outputWritten() {
    // The flush pushes out buffered text, and the stream's state also remembers any write that
    // failed earlier.
    if (std::cout.flush())
        return 0;
    std::fprintf(stderr, "kelvarro-sim: cannot write the output\n");
    return 1;
}

// Hands back the exit code so that main can report and leave in one return statement.
int fail(const std::string& message) {
    std::cerr << "kelvarro-sim: " << message << '\n';
    return kBadInput;
}

bool onLadder(std::int64_t value) {
    // Walks the steps the game itself uses, so the accepted values follow its rules. A value
    // between two steps, such as 300 between 200 and 500, matches none and is refused.
    for (std::int64_t v = kelvarro::GlobalVariable::MinLineMultiplier;
         v <= kelvarro::GlobalVariable::MaxLineMultiplier;
         v = kelvarro::UtilityBasic::increaseLineMultiplier(v)) {
        if (v == value)
            return true;
    }
    return false;
}

const char* const kMachineHelp =
    "pirate, jaguar or deer (the scene names SceneBoardPirate, SceneBoardJaguar and SceneBoardDeer "
    "are accepted too)";

}  // namespace

int main(int argc, char** argv) {
    using namespace kelvarro;
    CLI::App app{"Kelvarro slot rules simulator"};
    // Exactly one subcommand must be given, so once report and eval are ruled out below, what
    // remains is run.
    app.require_subcommand(1);

    // CLI11 keeps references to the bound variables and fills them during app.parse, so they must
    // live at least that long. eval and run can share machineName because only one of them is
    // parsed.
    std::string machineName;
    std::string gridText;
    CLI::App* eval = app.add_subcommand("eval", "evaluate one visible grid");
    eval->add_option("--machine", machineName, kMachineHelp)->required();
    eval->add_option("--grid", gridText, "visible rows top to bottom, ';' between rows, ',' between symbols")
        ->required();

    sim::RunOptions options;
    std::string traceFile;
    CLI::App* run = app.add_subcommand("run", "play paid spins through the whole schedule");
    run->add_option("--machine", machineName, kMachineHelp)->required();
    run->add_option("--spins", options.spins, "paid spins to play")
        ->required()
        ->check(sim::wholeNumberCheck<std::int64_t>(0));
    run->add_option("--seed", options.seed, "seed of the gameplay random stream")
        ->check(sim::wholeNumberCheck<std::uint64_t>(0));
    // No check is attached here; onLadder tests the value after parsing.
    run->add_option("--line-multiplier", options.lineMultiplier,
                    "coins per payline (100, 200, 500, ... 10000000)");
    run->add_option("--boost", options.boost, "boost factor 1 to 5")->check(CLI::Range(1, 5));
    run->add_option("--trace", traceFile, "write one JSON line per spin played to this file");

    sim::ReportCommand reportCommand;
    CLI::App* report = sim::addReportCommand(app, reportCommand);

    // Requests for help arrive as exceptions too. They derive from ParseError, so they must be
    // caught before it, or asking for help would end as bad input.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return fail(e.what());
    }

    // Must come before the machine lookup: machineName is bound only to eval and run, and would
    // still be empty here.
    if (report->parsed())
        return sim::runReportCommand(reportCommand);

    const auto machine = machineFromName(machineName);
    if (!machine)
        return fail("unknown machine '" + machineName + "' (" + kMachineHelp + ")");

    if (eval->parsed()) {
        const sim::EvalResult result = sim::evaluateGridText(*machine, gridText);
        if (!result.error.empty())
            return fail(result.error);
        std::cout << result.json << '\n';
        return outputWritten();
    }

    options.machine = *machine;
    if (!onLadder(options.lineMultiplier)) {
        return fail("--line-multiplier must be one of 100, 200, 500, 1000, ... 10000000");
    }
    // Opened before any spin is played, so that a bad path fails at once and not after a long run.
    std::ofstream trace;
    if (!traceFile.empty()) {
        trace.open(traceFile, std::ios::binary | std::ios::trunc);
        if (!trace)
            return fail("cannot write the trace file '" + traceFile + "'");
    }
    // Stays empty without a trace file. The lambda holds trace by reference, so trace must outlive
    // the call to sim::run.
    std::function<void(const SpinRecord&)> onSpin;
    if (trace.is_open()) {
        onSpin = [&trace](const SpinRecord& record) { trace << spinTraceLine(record) << '\n'; };
    }
    const sim::RunSummary summary = sim::run(options, onSpin);
    // Closing writes out what is still buffered, so a full disk may only show now. The check comes
    // before the summary is printed: a run whose trace failed prints none.
    if (trace.is_open()) {
        trace.close();
        if (!trace)
            return fail("writing the trace file '" + traceFile + "' failed");
    }
    std::cout << sim::summaryJson(summary).dump(2) << '\n';
    return outputWritten();
}
