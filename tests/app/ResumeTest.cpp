// A run killed in the middle of a credit is paid the rest at the next start, once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "runtime/TestApp.h"

extern char** environ;

namespace kelvarro {
namespace {

nlohmann::json record(const std::filesystem::path& dir) {
    std::ifstream in(dir / "gamesettings.json");
    return nlohmann::json::parse(in);
}

TEST(Resume, ARunKilledMidCreditIsPaidTheRestAtTheNextStartOnce) {
    const auto dir = test::tempFolder("resume");
    // The jaguar's first spin with seed 1 wins 500 from a bet of 5000: the payout comes at
    // 3710 ms and the credit runs until 4160 ms; the run is killed at 3900 ms, half way.
    int toGame[2];
    ASSERT_EQ(pipe(toGame), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toGame[0], 0);
    posix_spawn_file_actions_addclose(&actions, toGame[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string dataDir = dir.string();
    const char* argv[] = {KELVARRO_BINARY, "--headless",    "--scene", "SceneBoardJaguar", "--seed", "1",
                          "--data-dir",    dataDir.c_str(), nullptr};
    pid_t game = 0;
    ASSERT_EQ(posix_spawn(&game, KELVARRO_BINARY, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(toGame[0]);
    const std::string lines = "tap Spin\nwait 3900\ndump " + (dir / "mid.json").string() + "\n";
    ASSERT_EQ(write(toGame[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    for (int i = 0; i < 500 && !std::filesystem::exists(dir / "mid.json"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    close(toGame[1]);

    const auto killed = record(dir);
    const std::int64_t balance = killed["totalAmount"], owed = killed["pendingCredit"];
    EXPECT_GT(balance, 295000);  // part of the win was in
    EXPECT_GT(owed, 0);          // and the rest was owed
    EXPECT_EQ(balance + owed, 295500);

    std::ofstream(dir / "quit.txt") << "quit\n";
    const std::string again = std::string(KELVARRO_BINARY) +
                              " --headless --scene SceneBoardJaguar --data-dir " + dataDir + " --script " +
                              (dir / "quit.txt").string() + " 2>/dev/null";
    ASSERT_EQ(WEXITSTATUS(std::system(again.c_str())), 0);
    EXPECT_EQ(record(dir)["totalAmount"], 295500);
    EXPECT_EQ(record(dir)["pendingCredit"], 0);
    ASSERT_EQ(WEXITSTATUS(std::system(again.c_str())), 0);
    EXPECT_EQ(record(dir)["totalAmount"], 295500);  // never twice
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kelvarro
