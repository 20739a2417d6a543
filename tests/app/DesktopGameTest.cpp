// The game on the desktop: minimising in the middle of play, the window's
// memory against the command line, and --version.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "app/GameOptions.h"
#include "board/BoardFixture.h"

namespace kelvarro {
namespace {

using test::BoardWorld;

TEST(Minimise, APendingAutospinWaitsWhileMinimisedAndGoesOnWithTheTimeItHadLeft) {
    // Stops the game between two autospins and checks that the timer neither runs nor loses time
    // while minimised.
    BoardWorld w(MachineId::Pirate, 1);
    int resumes = 0;
    w.app->device().onResume([&] { ++resumes; });
    w.command("hold Spin 1100");
    ASSERT_TRUE(w.board()["isAutospin"]);
    // The follow-up of a spin: the next autospin is due on its timer.
    const auto autospinLeft = [&] {
        // -1 stands for a timer with no time left to report, which the loop below takes as not yet
        // due to be measured.
        const auto timer = w.board()["timers"]["autospinTimerId"];
        return timer.contains("remainingMs") ? timer["remainingMs"].get<double>() : -1.0;
    };
    // The limit on the clock ends the loop if the follow-up never comes; the assertion on left
    // then fails the test.
    while ((w.phase() != "follow-up" || autospinLeft() < 0) && w.app->now() < 60000)
        w.app->step();
    const double left = autospinLeft();
    ASSERT_GT(left, 0);
    const int spins = w.board()["spinsPlayed"];

    w.command("minimise");
    w.command("wait 120000");
    // Compared exactly: even one frame counted during the two minutes would show.
    EXPECT_EQ(autospinLeft(), left);
    EXPECT_EQ(w.board()["spinsPlayed"], spins);
    EXPECT_EQ(resumes, 0);

    w.command("restore");
    EXPECT_EQ(resumes, 1);
    // One frame beyond the time left, so that a timer falling due between two frames has fired.
    w.command("wait " + std::to_string(left + kFrameMs));
    EXPECT_EQ(w.board()["spinsPlayed"], spins + 1);
}

TEST(Minimise, TheReelsHoldMidSpinAndStopOnTimeAfterRestoring) {
    BoardWorld w(MachineId::Jaguar, 1);
    w.tap("Spin");
    w.wait(1000);
    // Makes sure the minimise below lands in the middle of a spin, without which the test would
    // prove nothing.
    ASSERT_EQ(w.phase(), "spinning");
    const auto cells = w.board()["cells"];
    w.command("minimise");
    w.command("wait 30000");
    EXPECT_EQ(w.phase(), "spinning");
    EXPECT_EQ(w.board()["cells"], cells);  // not a frame of the reels moved
    w.command("restore");
    EXPECT_LT(w.until("idle", 20000), 10000);
}

TEST(WindowMemory, TheLastRunsWindowComesBackUnlessTheCommandLineNamesOne) {
    const WindowMemory memory{1600, 900, true, false};
    struct Case {
        std::vector<std::string> args;
        int width, height;
        bool maximised, fullscreen;
    };
    // With no arguments the remembered window is used. Each of the other options sets it aside
    // altogether: --size drops the maximised state too, and --fullscreen falls back to 1280 x 720,
    // not 1600 x 900.
    const std::vector<Case> cases = {
        {{}, 1600, 900, true, false},
        {{"--size", "800x600"}, 800, 600, false, false},
        {{"--fullscreen"}, 1280, 720, false, true},
        {{"--headless"}, 1280, 720, false, false},
    };
    for (const auto& c : cases) {
        // The first word stands for the program's name, as in a real argv.
        std::vector<std::string> words = {"kelvarro"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // Pointers are taken only once words is complete, as adding to it could move the strings
        // they point into.
        for (auto& word : words)
            argv.push_back(word.data());
        GameOptions o;
        ASSERT_EQ(parseGameOptions(int(argv.size()), argv.data(), o), std::nullopt);
        applyWindowMemory(o, memory);
        // The word count tells the cases apart in a failure: 1 for no arguments, 3 for --size, 2
        // for the other two.
        EXPECT_EQ(o.app.width, c.width) << words.size();
        EXPECT_EQ(o.app.height, c.height);
        EXPECT_EQ(o.app.maximised, c.maximised);
        EXPECT_EQ(o.app.fullscreen, c.fullscreen);
    }
}

TEST(Version, TheProgramPrintsItsVersionAndExitsWithoutStarting) {
    // Error output is joined to the pipe, so a stray message from start-up would break the exact
    // comparison below.
    std::FILE* pipe = popen((std::string(KELVARRO_BINARY) + " --version 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 256> buffer{};
    std::string out;
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        out += buffer.data();
    // pclose waits for the program and returns its wait status, from which WEXITSTATUS takes the
    // exit code.
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, std::string("kelvarro ") + gameVersion() + "\n");
    EXPECT_TRUE(std::string(gameVersion()).starts_with("0."));
}

}  // namespace
}  // namespace kelvarro
