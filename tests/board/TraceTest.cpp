// A board in autospin plays exactly the spins the simulator plays for the same seed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/TestApp.h"

namespace kelvarro {
namespace {

std::vector<std::string> lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

int shell(const std::string& command) {
    return WEXITSTATUS(std::system(command.c_str()));
}

TEST(Trace, ABoardInAutospinPlaysTheSimulatorsSpinsLineForLine) {
    struct Case {
        const char* machine;
        const char* scene;
        int seed;
    };
    for (const Case c : {Case{"pirate", "SceneBoardPirate", 3}, Case{"jaguar", "SceneBoardJaguar", 8},
                         Case{"deer", "SceneBoardDeer", 5}}) {
        const auto dir = test::tempFolder(std::string("trace-") + c.machine);
        std::ofstream(dir / "play.txt") << "hold Spin 1100\nwait 2400000\nquit\n";
        // No ads: autospin waits under one until it is closed, and nobody closes it here.
        std::ofstream(dir / "services.json")
            << R"({"video": {"available": false}, "interstitial": {"interstitial": false, "rewardedVideo": false},)"
            << R"( "mediation": {"zone": false}})";
        const std::string seed = std::to_string(c.seed);
        ASSERT_EQ(shell(std::string(KELVARRO_BINARY) + " --headless --data-dir " + dir.string() + " --seed " +
                        seed + " --scene " + c.scene + " --trace " + (dir / "board.jsonl").string() +
                        " --script " + (dir / "play.txt").string() + " 2>/dev/null"),
                  0)
            << c.machine;
        ASSERT_EQ(
            shell(std::string(KELVARRO_SIM_BINARY) + " run --machine " + c.machine + " --spins 400 --seed " +
                  seed + " --trace " + (dir / "sim.jsonl").string() + " >/dev/null"),
            0);
        const auto board = lines(dir / "board.jsonl");
        const auto sim = lines(dir / "sim.jsonl");
        ASSERT_GE(board.size(), 200U) << c.machine;
        ASSERT_LE(board.size(), sim.size());
        for (std::size_t i = 0; i < board.size(); ++i)
            ASSERT_EQ(board[i], sim[i]) << c.machine << " spin " << i + 1;
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
}  // namespace kelvarro
