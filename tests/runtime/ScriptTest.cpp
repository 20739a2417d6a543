/*
 * Plays small text scripts on a headless app and checks what the commands press, dump and report.
 * The fixture shows one scene with three buttons, run() feeds a script to it, and the tests then
 * read the fixture's counters, the exit code and the text in err. Exit code 0 means the script ran
 * through or quit, 1 that a step failed while running, 2 that the script was refused. The line
 * parser is also tested alone, without an app.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "outside/LocalAnalytics.h"
#include "runtime/Script.h"
#include "runtime/Shapes.h"
#include "runtime/TestApp.h"
#include "runtime/Widgets.h"

namespace kelvarro {
namespace {

using test::LambdaScene;

// Each test gets its own app and counters, but all run() calls inside one test share them: an open
// alert or a press count carries over into the next script.
class ScriptDriver : public ::testing::Test {
  protected:
    void SetUp() override {
        app = test::makeApp(log);
        ASSERT_TRUE(app->ok());
        app->scenes().registerScene("Board", [this](Services& s) {
            auto scene = std::make_unique<LambdaScene>(s, "Board", nullptr);
            scene->onCreate = [this](LambdaScene& self, const SceneParams&) { build(self); };
            return scene;
        });
        app->scenes().gotoScene("Board");
        // Lets the scene change finish, so that build() has run and the buttons exist before a
        // test's first script looks for them.
        app->settle();
    }
    void build(LambdaScene& scene) {
        auto add = [&](const std::string& id, Point at, std::function<void()> action) {
            // The listener copies its action, because the arguments of add are gone by the time a
            // touch arrives. Only the Ended phase counts as a press, so a cancelled touch leaves
            // the counters alone.
            auto b = scene.view().add<Button>(id, 40, 40, Color{1, 1, 1, 1}, Color{1, 1, 1, 1},
                                              [action](const TouchEvent& e) {
                                                  if (e.phase == TouchPhase::Ended)
                                                      action();
                                              });
            b->setPosition(at.x, at.y);
            return b;
        };
        // The answer comes later, through the alert's listener, so it is stored for the test to
        // read. Choices count from 1: "Get More Now" gives 2, and 0 means no answer yet.
        add("Spin", {400, 280}, [this] {
            app->alerts().show("Insufficient Coins",
                               "You don't have sufficient coins to make this spin. Get more coins right now!",
                               {"Next Time", "Get More Now"},
                               [this](const AlertEvent& e) { answer = e.index; });
        });
        add("Off", {100, 280}, [this] { ++offPresses; })->setEnabled(false);
        add("Centre", {240, 160}, [this] { ++centrePresses; });
        app->frames().add([this](double) { ++frames; });
    }
    // Makes a new runner for each script and returns its exit code. Messages pile up in err from
    // run to run, so a test that wants only the newest ones empties it first.
    int run(const std::string& script) {
        std::istringstream in(script);
        ScriptRunner runner(*app, err);
        return runner.runStream(in);
    }

    test::LogLines log;
    std::unique_ptr<App> app;
    std::ostringstream err;
    int answer = 0, offPresses = 0, centrePresses = 0, frames = 0;
};

TEST_F(ScriptDriver, AlertsAreAnsweredThroughTheScriptWhileTheLoopRunsOn) {
    const auto dir = test::tempFolder("script-alert");
    const std::string dump = (dir / "state.json").string(), shot = (dir / "alert.png").string();
    // The order matters: the dump and the shot come before "alert 2", while the alert is still
    // open. The second "tap Spin" stands after quit and would open a new alert if it were ever
    // reached.
    EXPECT_EQ(run("tap Spin\n"
                  "expect-alert \"Insufficient Coins\"\n"
                  "tap Centre   # under the alert: ignored\n"
                  "dump " +
                  dump + "\n" + "shot " + shot +
                  "\n"
                  "wait 500\n"
                  "alert 2\n"
                  "quit\n"
                  "tap Spin\n"),
              0)
        << err.str();
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(centrePresses, 0);
    // The shot shows the alert's panel at the screen centre (over the scene's white button): the
    // game's purple box.
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    // Steps to row 300, column 640 of the shot, at 4 bytes a pixel. RGBA32 names the byte order,
    // so centre[0] is red, centre[1] green and centre[2] blue on every machine. A white pixel
    // would give 255 for all three.
    const auto* centre = static_cast<const Uint8*>(rgba->pixels) + 300 * rgba->pitch + 640 * 4;
    EXPECT_NEAR(centre[0], 57, 12);
    EXPECT_NEAR(centre[2], 96, 12);
    EXPECT_LT(centre[1], 60);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(picture);
    EXPECT_GE(frames, 15);                 // frames kept running while the alert was open
    EXPECT_FALSE(app->alerts().isOpen());  // nothing ran after quit
    std::ifstream in(dump);
    const auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["alert"]["title"], "Insufficient Coins");
    EXPECT_EQ(j["alert"]["buttons"], (std::vector<std::string>{"Next Time", "Get More Now"}));
    EXPECT_EQ(j["current"], "Board");
    // The dump lists the scene's buttons in the order build() added them, so index 1 is "Off". The
    // alert's own two choices are listed apart, under "alert".
    ASSERT_EQ(j["buttons"].size(), 3u);
    EXPECT_EQ(j["buttons"][1]["id"], "Off");
    EXPECT_EQ(j["buttons"][1]["enabled"], false);
}

TEST_F(ScriptDriver, FailedExpectationsStopWithTheLineAndReason) {
    struct Case {
        std::string script, reason;
    };
    // "alert 3" is a valid line to the parser, which refuses 0 and 4, so it fails only when it
    // meets an alert with two buttons. That is why this case too ends with 1 and not 2.
    for (const Case& c :
         {Case{"wait 10\nexpect-alert \"Notice\"\n", "script line 2: expected the alert"},
          Case{"alert 1\n", "no alert is open"}, Case{"tap Nothing\n", "no button \"Nothing\""},
          Case{"expect-scene SceneMenu\n", "expected scene SceneMenu, the scene is Board"},
          Case{"tap Spin\nalert 3\n", "has 2 button(s)"}}) {
        err.str("");
        // Each case must start with no alert open; "alert 1", for one, expects to find none.
        app->alerts().dismiss();
        EXPECT_EQ(run(c.script), 1) << c.script;
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
    }
}

TEST_F(ScriptDriver, PressIgnoresAnIdThatIsNotThereWhereTapStops) {
    EXPECT_EQ(run("press Nothing\nwait 10\n"), 0);
    EXPECT_NE(err.str().find("Nothing ignored, it is not there"), std::string::npos) << err.str();
    EXPECT_EQ(run("tap Nothing\n"), 1);
}

TEST_F(ScriptDriver, DisabledButtonsIgnoreTapsAndTapAtUsesBoardUnits) {
    // A tap on a disabled button is no failure: the script goes on and still returns 0. Board
    // units start at the middle of the screen, so 0 0 lands on "Centre", which the scene places at
    // 240, 160.
    EXPECT_EQ(run("tap Off\ntapAt 0 0\nexpect-scene Board\n"), 0) << err.str();
    EXPECT_EQ(offPresses, 0);
    EXPECT_EQ(centrePresses, 1);
}

TEST_F(ScriptDriver, HoldKeepsTheButtonDownAndADragAwayCancelsIt) {
    // The press is counted once, at the release that ends the hold. Frames keep running meanwhile:
    // 15 in 500 ms is one every 33 ms or so.
    EXPECT_EQ(run("hold Centre 500\n"), 0) << err.str();
    EXPECT_EQ(centrePresses, 1);
    EXPECT_GE(frames, 15);
    EXPECT_EQ(run("drag 0 0 200 100 300\n"), 0) << err.str();  // starts on Centre, ends far from it
    EXPECT_EQ(centrePresses, 1);
    // The button is 40 units wide and high, so a move of 2 and 1 from its middle stays well
    // inside.
    EXPECT_EQ(run("drag 0 0 2 1 100\n"), 0) << err.str();  // stays on it: a press
    EXPECT_EQ(centrePresses, 2);
}

TEST_F(ScriptDriver, OfSeveralWithOneIdTapPressesTheTopmostPressableOrTheNumberedVisibleOne) {
    // Each "Buy" in tree order (bottom first); a drawer one sits in a group of its own.
    struct Twin {
        bool visible, enabled, inHiddenGroup;
    };
    const Twin on{true, true, false}, off{true, false, false}, hidden{false, true, false},
        closedDrawer{true, true, true};
    struct Case {
        std::vector<Twin> twins;
        std::string tap;
        int pressed;  // index into twins, -1 none
        int exit;
        std::string err;
    };
    // A plain id takes the topmost twin that is visible and enabled. A number counts the visible
    // twins from the top, disabled ones included: in {on, hidden, on}, "Buy#2" skips the hidden
    // one and reaches index 0. In {on, off}, "Buy#1" is the disabled top twin, so nothing is
    // pressed, yet the script succeeds. A twin in a hidden group counts as hidden, whatever its
    // own flag says.
    for (const Case& c : {
             Case{{on, on}, "Buy", 1, 0, ""},
             Case{{on, hidden}, "Buy", 0, 0, ""},
             Case{{on, off}, "Buy", 0, 0, ""},
             Case{{on, closedDrawer}, "Buy", 0, 0, ""},
             Case{{hidden, off}, "Buy", -1, 0, ""},
             Case{{hidden, hidden}, "Buy", -1, 0, "Buy ignored, the button is hidden"},
             Case{{on, on}, "Buy#2", 0, 0, ""},
             Case{{on, hidden, on}, "Buy#2", 0, 0, ""},
             Case{{on, off}, "Buy#1", -1, 0, ""},
             Case{{on, on}, "Buy#3", -1, 1, "no button \"Buy#3\""},
         }) {
        err.str("");
        auto view = app->scenes().current()->view().add<Group>();
        std::vector<int> presses(c.twins.size());
        for (std::size_t k = 0; k < c.twins.size(); ++k) {
            Group* parent = view.get();
            if (c.twins[k].inHiddenGroup) {
                parent = view->add<Group>().get();
                parent->isVisible = false;
            }
            // No position is set, so the twins lie on top of each other. A numbered tap must reach
            // the chosen twin even when another covers it.
            auto b = parent->add<Button>("Buy", 40, 40, Color{1, 1, 1, 1}, Color{1, 1, 1, 1},
                                         [&presses, k](const TouchEvent& e) {
                                             if (e.phase == TouchPhase::Ended)
                                                 ++presses[k];
                                         });
            b->isVisible = c.twins[k].visible;
            b->setEnabled(c.twins[k].enabled);
        }
        EXPECT_EQ(run("tap " + c.tap + "\n"), c.exit) << c.tap << err.str();
        for (std::size_t k = 0; k < presses.size(); ++k)
            EXPECT_EQ(presses[k], static_cast<int>(k) == c.pressed ? 1 : 0) << c.tap << " twin " << k;
        EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
        // Takes this case's twins off the scene before the next case adds its own. Their listeners
        // also refer to presses, which ends with this round.
        view->removeSelf();
    }
}

TEST_F(ScriptDriver, TapAndHoldReachATouchableObjectThatIsNoButton) {
    Group& view = app->scenes().current()->view();
    std::vector<std::string> phases;
    auto autospin = view.add<Rect>(60, 30, Color{1, 0, 0, 1});
    autospin->id = "SpinAuto";
    // Having a touch listener is what makes a plain shape a target for tap and hold. The "Plain"
    // rectangle below has none, so a tap on it fails as if the id did not exist.
    autospin->setTouchListener([&](const TouchEvent& e) {
        phases.emplace_back(e.phaseName());
        return true;
    });
    view.add<Rect>(60, 30, Color{1, 0, 0, 1})->id = "Plain";  // takes no touches
    EXPECT_EQ(run("tap SpinAuto\nhold SpinAuto 300\n"), 0) << err.str();
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended", "began", "ended"}));
    EXPECT_GE(frames, 10);
    EXPECT_EQ(run("tap Plain\n"), 1);
    EXPECT_NE(err.str().find("no button \"Plain\""), std::string::npos) << err.str();
}

TEST_F(ScriptDriver, TheDumpListsTheAnalyticsEventsOfTheRun) {
    const auto dir = test::tempFolder("script-analytics");
    const std::string dump = (dir / "d.json").string();
    auto read = [&] {
        std::ifstream in(dump);
        return nlohmann::json::parse(in);
    };
    ASSERT_EQ(run("dump " + dump + "\n"), 0) << err.str();
    EXPECT_EQ(read()["analytics"], nlohmann::json::array());  // no outside services yet

    OutsideServices outside;
    outside.analytics = std::make_unique<LocalAnalytics>(
        dir / LocalAnalytics::kFileName, [] { return std::int64_t{5}; }, log.log());
    // The app's copy and the local one share the same logger, so events logged through the local
    // one appear in the next dump.
    app->services().outside = outside;
    outside.analytics->logEvent("SceneJaguarSpin");
    outside.analytics->logEvent("SceneJaguarSpin2000");
    ASSERT_EQ(run("dump " + dump + "\n"), 0) << err.str();
    EXPECT_EQ(read()["analytics"], (std::vector<std::string>{"SceneJaguarSpin", "SceneJaguarSpin2000"}));
    app->services().outside.reset();
}

TEST(ScriptParse, BadLinesAreRefusedWithAReason) {
    // Besides bad syntax, the list holds numbers just past a limit (wait 86400001, tapAt 10001)
    // and numbers far too large for an integer (1e300). Both kinds must be refused with a message.
    for (const std::string bad :
         {"wait", "wait -5", "wait soon", "alert 0", "alert 1.5", "bogus 1", "tap", "drag 1 2 3",
          "expect-alert \"open", "quit now", "wait 86400001", "wait 1e300", "hold Spin 1e20", "alert 4",
          "alert 1e300", "tapAt 10001 0", "tapAt 0 -1e300", "drag 0 0 0 0 1e300", "drag 0 1e12 0 0 10"}) {
        std::string error;
        EXPECT_FALSE(parseScriptLine(bad, 1, error).has_value()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    std::string error;
    EXPECT_TRUE(parseScriptLine("wait 86400000", 1, error).has_value()) << error;  // a day is the most
    // A huge line is refused, and only a short piece of it is quoted.
    for (const std::string& huge :
         {"tap " + std::string(10'000'000, 'x'), std::string(5000, 'y'), "wait " + std::string(4000, '9')}) {
        EXPECT_FALSE(parseScriptLine(huge, 1, error).has_value());
        EXPECT_LT(error.size(), 200u);
        // Each round measures only its own message, and the comment-only line below must start
        // from an empty error.
        error.clear();
    }
    // A line with nothing to run gives no command and no error. The empty error is what tells it
    // from a bad line.
    EXPECT_FALSE(parseScriptLine("   # only a comment", 1, error).has_value());
    EXPECT_TRUE(error.empty());
    auto c = parseScriptLine("expect-alert \"Free Coins Awarded!\"  # comment", 4, error);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->words, std::vector<std::string>{"Free Coins Awarded!"});
    // Keys by SDL's names; a name with a space is quoted.
    for (const std::string bad :
         {"key", "key Spacebar", "keyhold Space", "keyhold Space -1", "key Keypad Enter"})
        EXPECT_FALSE(parseScriptLine(bad, 1, error).has_value()) << bad;
    EXPECT_TRUE(parseScriptLine("key \"Keypad Enter\"", 1, error).has_value()) << error;
    auto d = parseScriptLine("drag -100 0 100 0.5 250", 5, error);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->numbers, (std::vector<double>{-100, 0, 100, 0.5, 250}));
}

TEST_F(ScriptDriver, AFileWithABadLineRunsNothing) {
    const auto dir = test::tempFolder("script-bad");
    std::ofstream(dir / "s.txt") << "tap Centre\nwait 10\nwiat 10\n";
    ScriptRunner runner(*app, err);
    EXPECT_EQ(runner.runFile((dir / "s.txt").string()), 2);
    EXPECT_NE(err.str().find(":3: unknown command \"wiat\""), std::string::npos) << err.str();
    EXPECT_EQ(centrePresses, 0);
    EXPECT_EQ(runner.runFile((dir / "missing.txt").string()), 2);
    EXPECT_EQ(runner.runFile(dir.string()), 2);  // a folder
    EXPECT_NE(err.str().find("it is a folder"), std::string::npos) << err.str();
}

TEST_F(ScriptDriver, MoreThanADayOfWaitingInAllIsABadScript) {
    const auto dir = test::tempFolder("script-long");
    std::ofstream(dir / "s.txt") << "tap Centre\nwait 50000000\nhold Centre 36400001\n";
    ScriptRunner runner(*app, err);
    EXPECT_EQ(runner.runFile((dir / "s.txt").string()), 2);
    EXPECT_NE(err.str().find(":3: the script waits more than a day"), std::string::npos) << err.str();
    EXPECT_EQ(centrePresses, 0);
    EXPECT_EQ(run("wait 50000000\nwait 36400001\n"), 2);
}

}  // namespace
}  // namespace kelvarro
