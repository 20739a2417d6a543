// A board in autospin plays exactly the spins the simulator plays for the same seed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The runs save after every step of hundreds of spins, and on a disk the syncs
// are nearly all of their time; in memory the comparison is the same and fast.
std::filesystem::path runFolder(const std::string& name) {
    const std::filesystem::path memory = "/dev/shm";
    std::error_code error;
    if (!std::filesystem::is_directory(memory, error))
        return test::tempFolder(name);
    const auto dir = memory / ("kelvarro-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir, error);
    std::filesystem::create_directories(dir);
    return dir;
}

int shell(const std::string& command) {
    return WEXITSTATUS(std::system(command.c_str()));
}

struct TraceCase {
    const char* machine;
    const char* scene;
    int seed;
};
void PrintTo(const TraceCase& c, std::ostream* os) {
    *os << c.machine;
}

// One machine per case, so ctest runs the three boards side by side.
class Trace : public testing::TestWithParam<TraceCase> {};

TEST_P(Trace, ABoardInAutospinPlaysTheSimulatorsSpinsLineForLine) {
    const TraceCase c = GetParam();
    const auto dir = runFolder(std::string("trace-") + c.machine);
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

INSTANTIATE_TEST_SUITE_P(Machines, Trace,
                         testing::Values(TraceCase{"pirate", "SceneBoardPirate", 3},
                                         TraceCase{"jaguar", "SceneBoardJaguar", 8},
                                         TraceCase{"deer", "SceneBoardDeer", 5}),
                         [](const testing::TestParamInfo<TraceCase>& info) { return info.param.machine; });

}  // namespace
}  // namespace kelvarro
