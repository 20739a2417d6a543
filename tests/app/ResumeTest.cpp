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

// Plays the first spin of a board headless with a seed and kills the game
// with SIGKILL once the virtual clock has reached `killAtMs`.
void killDuringFirstSpin(const std::filesystem::path& dir, const char* scene, const char* seed, int killAtMs,
                         int signal = SIGKILL, int* exitCode = nullptr) {
    int toGame[2];
    ASSERT_EQ(pipe(toGame), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toGame[0], 0);
    posix_spawn_file_actions_addclose(&actions, toGame[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string dataDir = dir.string();
    const char* argv[] = {KELVARRO_BINARY, "--headless",    "--scene", scene, "--seed", seed,
                          "--data-dir",    dataDir.c_str(), nullptr};
    pid_t game = 0;
    ASSERT_EQ(posix_spawn(&game, KELVARRO_BINARY, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(toGame[0]);
    const auto marker = dir / "reached.json";
    const std::string lines =
        "tap Spin\nwait " + std::to_string(killAtMs) + "\ndump " + marker.string() + "\n" +
        // A signal other than a kill is sent while the game plays on (an hour of game time to go).
        (signal == SIGKILL ? "" : "wait 3600000\n");
    ASSERT_EQ(write(toGame[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(game, signal);
    int status = 0;
    waitpid(game, &status, 0);
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    close(toGame[1]);
}

// Starts the game again on the folder and quits at once, or after playing for playMs.
void restart(const std::filesystem::path& dir, const char* scene, int playMs = 0) {
    std::ofstream(dir / "quit.txt") << (playMs > 0 ? "wait " + std::to_string(playMs) + "\n" : "")
                                    << "quit\n";
    const std::string again = std::string(KELVARRO_BINARY) + " --headless --scene " + scene + " --data-dir " +
                              dir.string() + " --script " + (dir / "quit.txt").string() + " 2>/dev/null";
    ASSERT_EQ(WEXITSTATUS(std::system(again.c_str())), 0);
}

TEST(Resume, ARunKilledMidCreditIsPaidTheRestAtTheNextStartOnce) {
    const auto dir = test::tempFolder("resume");
    // The jaguar's first spin with seed 1 wins 500 from a bet of 5000: the payout comes at
    // 3710 ms and the credit runs until 4160 ms; the run is killed at 3900 ms, half way.
    killDuringFirstSpin(dir, "SceneBoardJaguar", "1", 3900);
    const auto killed = record(dir);
    const std::int64_t balance = killed["totalAmount"], owed = killed["pendingCredit"];
    EXPECT_GT(balance, 295000);  // part of the win was in
    EXPECT_GT(owed, 0);          // and the rest was owed
    EXPECT_EQ(balance + owed, 295500);

    restart(dir, "SceneBoardJaguar");
    EXPECT_EQ(record(dir)["totalAmount"], 295500);
    EXPECT_EQ(record(dir)["pendingCredit"], 0);
    restart(dir, "SceneBoardJaguar");
    EXPECT_EQ(record(dir)["totalAmount"], 295500);  // never twice
    std::filesystem::remove_all(dir);
}

TEST(Resume, ARunAskedToStopEndsAtOnceWithWhatItOwesPaid) {
    const auto dir = test::tempFolder("resume-term");
    int exitCode = -1;
    killDuringFirstSpin(dir, "SceneBoardJaguar", "1", 3900, SIGTERM, &exitCode);
    EXPECT_EQ(exitCode, 0);  // an orderly end, not a kill
    EXPECT_EQ(record(dir)["totalAmount"], 295500);
    EXPECT_EQ(record(dir)["pendingCredit"], 0);
    restart(dir, "SceneBoardJaguar");
    EXPECT_EQ(record(dir)["totalAmount"], 295500);
    EXPECT_FALSE(record(dir).contains("spinInProgress"));
    std::filesystem::remove_all(dir);
}

struct KilledSpin {
    const char* what;
    const char* scene;
    const char* seed;
    int killAtMs;
    std::int64_t balance;  // what kelvarro-sim run with that seed has after the chain
    std::int64_t pot;
    int playMs = 0;  // free spins owed are played on the board: time enough for them
};
void PrintTo(const KilledSpin& c, std::ostream* os) {
    *os << c.what;
}

std::string killedSpinName(const testing::TestParamInfo<KilledSpin>& info) {
    static const char* const names[] = {"PlainSpinMidReels", "TriggerWithFreeSpinsOwed",
                                        "SuperSpinBeforeItsSpread", "AfterThePayoutCreditUnderWay"};
    return names[info.index];
}

// One case each, so ctest runs them side by side.
class ResumeKilledSpin : public testing::TestWithParam<KilledSpin> {};

TEST_P(ResumeKilledSpin, ASpinKilledBeforeItsPayoutIsPlayedOutAtTheNextStartAsTheRunWouldHave) {
    const KilledSpin c = GetParam();
    SCOPED_TRACE(c.what);
    const auto dir = test::tempFolder("resume-spin");
    killDuringFirstSpin(dir, c.scene, c.seed, c.killAtMs);
    ASSERT_TRUE(record(dir).contains("spinInProgress"));  // the spin was kept with its deduction
    restart(dir, c.scene, c.playMs);
    const auto resumed = record(dir);
    EXPECT_EQ(resumed["totalAmount"], c.balance);
    EXPECT_EQ(resumed["pendingCredit"], 0);
    EXPECT_EQ(resumed["pirateJackpot"]["amount"], c.pot);
    EXPECT_FALSE(resumed.contains("spinInProgress"));
    // On record once, as resumed, with what it paid.
    std::ifstream recallFile(dir / "gamerecall.json");
    const auto spins = nlohmann::json::parse(recallFile).at("spins");
    ASSERT_EQ(spins.size(), 1U);
    EXPECT_EQ(spins[0]["resumed"], true);
    EXPECT_EQ(spins[0]["balanceAfter"], c.balance);
    restart(dir, c.scene);
    EXPECT_EQ(record(dir)["totalAmount"], c.balance);  // settled once
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResumeKilledSpin,
    testing::Values(KilledSpin{"a plain spin, mid-reels", "SceneBoardJaguar", "1", 2000, 295500, 0},
                    KilledSpin{"a trigger with fourteen free spins owed", "SceneBoardJaguar", "8", 2000,
                               362600, 0, 180000},
                    KilledSpin{"a super spin before its spread", "SceneBoardPirate", "3", 5000, 330000, 200},
                    KilledSpin{"after the payout, its credit and jackpot step under way", "SceneBoardPirate",
                               "3", 9900, 330000, 200}),
    killedSpinName);

// The spin finished at the start tells the player what it paid, once, over the first scene.
TEST(Resume, AFinishedSpinIsToldOnceOverTheFirstScene) {
    const auto dir = test::tempFolder("resume-notice");
    killDuringFirstSpin(dir, "SceneBoardJaguar", "1", 2000);  // wins 500, mid-reels
    const auto play = [&dir](const std::string& lines) {
        std::ofstream(dir / "again.txt") << lines << "quit\n";
        const std::string again = std::string(KELVARRO_BINARY) + " --headless --data-dir " + dir.string() +
                                  " --script " + (dir / "again.txt").string() + " 2>/dev/null";
        return WEXITSTATUS(std::system(again.c_str()));
    };
    const auto shown = dir / "shown.json", gone = dir / "gone.json";
    EXPECT_EQ(play("dump " + shown.string() + "\nwait 5100\ndump " + gone.string() + "\n"), 0);
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    };
    EXPECT_EQ(read(shown)["notice"], "Your last spin was finished: +500 coins");
    EXPECT_TRUE(read(shown)["alert"].is_null()) << "the notice stops nothing";
    EXPECT_TRUE(read(gone)["notice"].is_null());
    EXPECT_EQ(read(gone)["current"], "SceneMenu");
    EXPECT_EQ(record(dir)["totalAmount"], 295500);
    EXPECT_EQ(play("dump " + shown.string() + "\n"), 0);
    EXPECT_TRUE(read(shown)["notice"].is_null()) << "told once";
    std::filesystem::remove_all(dir);
}

TEST(Resume, ASpinUnderWayOfTheWrongTypeIsKeptAsideInAFileAndTheGameStarts) {
    const auto dir = test::tempFolder("resume-unreadable");
    std::ofstream(dir / "gamesettings.json")
        << R"({"totalAmount": 295000, "totalGem": 10, "spinInProgress": {"machine": 7, "stage": "drawn"}})";
    restart(dir, "SceneBoardJaguar");
    EXPECT_EQ(record(dir)["totalAmount"], 295000);
    EXPECT_FALSE(record(dir).contains("spinInProgress"));
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("spinInProgress.unreadable-", 0) == 0) {
            ++kept;
            std::ifstream in(entry.path());
            EXPECT_EQ(nlohmann::json::parse(in)["machine"], 7);
        }
    }
    EXPECT_EQ(kept, 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kelvarro
