/*
 * Tests the simulator's eval and run commands through the built binary, and calls run() in process
 * where single spins or totals matter. The command tests judge exit codes and stdout: 0 for
 * success, 1 for output that cannot be written, 2 for bad input. The in-process tests turn the
 * spin records into JSON lines, or balance the coins of a whole run against its summary. Fixed
 * seeds make the runs repeatable, so expectations about particular spins hold from one run to the
 * next.
 */
#include <gtest/gtest.h>

#include "RunSim.h"

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tools/sim/Eval.h"
#include "tools/sim/Json.h"
#include "tools/sim/SimRun.h"

namespace kelvarro::sim {
namespace {

using kelvarro::sim::testing::Command;
using kelvarro::sim::testing::runSim;

TEST(SimEval, PrintsTheEvaluationAsJson) {
    // The single quotes keep the shell from ending the command at the first semicolon of the grid.
    const Command c = runSim("eval --machine deer --grid '1,1,3,4,5;3,3,7,2,2;9,9,9,9,9'");
    ASSERT_EQ(c.exitCode, 0);
    const auto json = nlohmann::json::parse(c.out);
    EXPECT_EQ(json["machine"], "deer");
    EXPECT_EQ(json["lineSum"], 20);
    EXPECT_EQ(json["winningLineIndex"], nlohmann::json::parse("[2,8,16,18]"));
    EXPECT_EQ(json["winningLineNumber"], nlohmann::json::parse("[2,2,3,2]"));
}

TEST(SimEval, BadInputExitsTwoWithNothingOnStdout) {
    // Numbers have to be read to their last character: 1e3 and 2.5 begin with valid digits, so a
    // parser that stops at the first odd character would take them for 1 and 2.
    const std::array<std::string, 13> bad{
        "eval --machine pirate --grid '1,2,3,4,5;1,2,3,4,5'",             // two rows on a three-row machine
        "eval --machine jaguar --grid '1,2,3,4,5;1,2,3,4,5;1,2,3,4,5'",   // three rows on the four-row one
        "eval --machine pirate --grid '1,2,3,4,5;1,2,3,4,5;1,2,3,4,13'",  // id out of range
        "eval --machine deer --grid '1,2,3,4,5;1,2,3,4,5;1,2,x,4,5'",     // not a number
        "eval --machine deer --grid '1,2,3,4;1,2,3,4,5;1,2,3,4,5'",       // four cells in a row
        "eval --machine robot --grid '1,2,3,4,5;1,2,3,4,5;1,2,3,4,5'",
        "eval --machine pirate",
        "run --machine pirate --spins 10 --line-multiplier 300",
        // Past their types: refused, not clamped (a clamped spin count would run for ever).
        "run --machine pirate --spins 9223372036854775808",
        "run --machine pirate --spins 99999999999999999999",
        "run --machine pirate --spins 5 --seed 18446744073709551616",
        "run --machine pirate --spins 5 --seed 1e3",
        "run --machine pirate --spins 2.5",
    };
    for (const std::string& arguments : bad) {
        const Command c = runSim(arguments);
        EXPECT_EQ(c.exitCode, 2) << arguments;
        EXPECT_TRUE(c.out.empty()) << arguments;
    }
    EXPECT_EQ(runSim("run --machine pirate --spins -3").exitCode, 2);
    EXPECT_EQ(runSim("run --machine pirate --spins 5 --boost 9").exitCode, 2);
    // C's strtoull accepts a minus sign and would turn -1 into 2^64 - 1, so a negative seed needs
    // a refusal of its own.
    EXPECT_EQ(runSim("run --machine pirate --spins 5 --seed -1").exitCode, 2);
}

// Output nobody could read is a failure, never a silent success.
TEST(SimRun, AnOutputThatCannotBeWrittenExitsOne) {
    for (const char* arguments : {"run --machine pirate --spins 5 --seed 1",
                                  "eval --machine deer --grid '1,1,3,4,5;3,3,7,2,2;9,9,9,9,9'"}) {
        SCOPED_TRACE(arguments);
        // Writes to /dev/full fail for lack of space. Output this short can sit in a buffer until
        // the stream is flushed, so the command has to check the stream after flushing, not just
        // after printing. runSim is no use here because it takes stdout for its own pipe.
        const std::string command =
            std::string(KELVARRO_SIM_BINARY) + " " + arguments + " >/dev/full 2>/dev/null";
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    }
}

TEST(SimRun, SceneNamesAreMachineNamesToo) {
    const Command byScene = runSim("run --machine SceneBoardJaguar --spins 20 --seed 4");
    const Command byName = runSim("run --machine jaguar --spins 20 --seed 4");
    EXPECT_EQ(byScene.exitCode, 0);
    // With the same seed and spin count, equal output shows that both names lead to the same
    // machine. It also means that stdout may not echo the name as it was typed.
    EXPECT_EQ(byScene.out, byName.out);
    EXPECT_NE(runSim("run --help").out.find("SceneBoardJaguar"), std::string::npos);
}

TEST(SimRun, TheSameSeedReplaysTheSameTraceByteForByte) {
    const auto dir = std::filesystem::temp_directory_path() / ("kelvarro-sim-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Returns stdout and the trace file joined into one string, so that one comparison covers
    // both. Each call writes to a different path, so equal seeds compare equal only if stdout does
    // not mention that path.
    auto trace = [&](const std::string& name, int seed) {
        const auto path = dir / name;
        const Command c = runSim("run --machine deer --spins 300 --seed " + std::to_string(seed) +
                                 " --trace " + path.string());
        EXPECT_EQ(c.exitCode, 0);
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return c.out + text.str();
    };
    const std::string first = trace("a.jsonl", 21);
    EXPECT_EQ(first, trace("b.jsonl", 21));
    EXPECT_NE(first, trace("c.jsonl", 22));
    std::filesystem::remove_all(dir);
}

TEST(SimRun, TraceLinesFollowEverySpinPlayed) {
    RunOptions options;
    options.machine = MachineId::Deer;
    options.spins = 400;
    options.seed = 5;
    std::vector<nlohmann::ordered_json> lines;
    // The callback turns each record into JSON during the call, so the test does not depend on how
    // long the record lives afterwards.
    const RunSummary summary =
        run(options, [&](const SpinRecord& record) { lines.push_back(traceJson(record)); });
    // There is a line for each spin played, including free spins and re-spins, so this count can
    // exceed the 400 paid ones.
    ASSERT_EQ(static_cast<std::int64_t>(lines.size()), summary.spinsPlayed);
    EXPECT_EQ(summary.spinsPaid, 400);
    EXPECT_GT(summary.respinsPlayed, 0);  // the scripted fire column on the fourth spin at least
    int paid = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        EXPECT_EQ(line["n"], static_cast<int>(i) + 1);
        EXPECT_EQ(line["grid"].size(), 4U);  // hidden row first
        paid += line["kind"] == "paid";
        // A spin followed by a re-spin is not the last of its sequence. The bound is tested first
        // because the final line has no successor to look at.
        const bool sequenceGoesOn = i + 1 < lines.size() && lines[i + 1]["kind"] == "respin";
        if (sequenceGoesOn) {
            EXPECT_EQ(line["lineSum"], 0) << i;  // a re-spin that is not the last one evaluates nothing
        }
        EXPECT_FALSE(line.contains("superCount"));
    }
    EXPECT_EQ(paid, 400);
    // Lines count re-spins as well, so index 3 is the fourth paid spin only as long as none of the
    // three before it started a sequence.
    EXPECT_EQ(lines[3]["generator"], "super");
    EXPECT_EQ(lines[4]["kind"], "respin");
    EXPECT_EQ(summary.finalBalance, lines.back()["totalAmount"]);
}

TEST(SimRun, EveryCoinIsAccountedFor) {
    for (MachineId machine : kAllMachines) {
        RunOptions options;
        options.machine = machine;
        options.spins = 3000;
        options.seed = 99;
        options.boost = 2;
        const RunSummary s = run(options);
        // Start balance, minus every bet, plus every credit by source, is the final balance.
        EXPECT_EQ(300000 - s.coinsBet + s.won.total(), s.finalBalance) << shortName(machine);
        // This equation has no term for gems earned, so a run that credited any would break it.
        EXPECT_EQ(10 - s.gemsSpent, s.finalGems);
        EXPECT_EQ(s.spinsPlayed, s.spinsPaid + s.freeSpinsPlayed + s.respinsPlayed);
        // These lines make sure that the sources really occurred in the 3,000 spins; otherwise the
        // coin equation could hold with terms that stayed 0.
        EXPECT_GT(s.freeSpinTriggers, 0);
        EXPECT_GT(s.won.levelUp, 0);
        if (machine == MachineId::Pirate) {
            EXPECT_GT(s.jackpotPayouts, 0);
        } else {
            EXPECT_EQ(s.won.jackpot, 0);
        }
    }
}

}  // namespace
}  // namespace kelvarro::sim
