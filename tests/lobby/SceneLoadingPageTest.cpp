/*
 * Runs the loading page in a headless app on the virtual clock and measures the frame on which the
 * lobby replaces it. The fixture's start builds the app, plugs in a fake ad network and a lobby
 * factory that counts its calls, and enters the page; lobbyFrame then steps until the lobby is
 * current. The tests steer the page through the shared cached flag, set before start or in the
 * middle of the stay, and through the simulator option.
 */
#include "lobby/SceneLoadingPage.h"

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "lobby/SceneMenu.h"
#include "outside/OutsideServices.h"
#include "runtime/TestApp.h"

namespace kelvarro {
namespace {

class FakeInterstitials : public InterstitialNetwork {
  public:
    // Holds a pointer, not a value, so that a test can change the answer after the network has
    // been handed over.
    explicit FakeInterstitials(bool* cached) : cached_(cached) {}
    bool hasCachedInterstitial(const std::string& location) const override {
        return *cached_ && location == "myCachedInterstitial";
    }

  private:
    bool* cached_;
};

class LoadingPage : public ::testing::Test {
  protected:
    // May run twice in one test: it replaces the app and resets the global settings, but leaves
    // cached and menusMade as they are. A failed assertion here leaves only this helper, not the
    // test.
    void start(bool simulator = false) {
        AppOptions o;
        o.headless = true;
        o.device.simulator = simulator;
        o.assetRoot = test::tempFolder("loading");  // no pictures: the page must still work
        app = std::make_unique<App>(o, log.log());
        ASSERT_TRUE(app->ok());
        outside.interstitial = std::make_unique<FakeInterstitials>(&cached);
        app->services().outside = outside;
        app->scenes().registerScene(SceneLoadingPage::kName,
                                    [](Services& s) { return std::make_unique<SceneLoadingPage>(s); });
        app->scenes().registerScene(SceneMenu::kName, [this](Services& s) {
            // Counts the lobbies built, so a timer that fired a second time would show as 2.
            ++menusMade;
            return std::make_unique<SceneMenu>(s);
        });
        gameSettings = createDefaultSettings(1'700'000'000);
        app->scenes().gotoScene(SceneLoadingPage::kName);
        app->settle();
    }
    // The frame on which the lobby became the current scene.
    std::uint64_t lobbyFrame(std::uint64_t lastFrame = 200) {
        // Gives the app's absolute frame number, not the frames since the call; 0 means the lobby
        // had not come by lastFrame.
        while (app->frame() < lastFrame) {
            app->step();
            if (app->scenes().currentName() == SceneMenu::kName)
                return app->frame();
        }
        return 0;
    }

    test::LogLines log;
    std::unique_ptr<App> app;
    OutsideServices outside;
    bool cached = false;
    int menusMade = 0;
};

TEST_F(LoadingPage, WithoutAPreparedInterstitialTheLobbyOpensAt3000Ms) {
    start();
    EXPECT_EQ(lobbyFrame(), 90u);  // 90 frames of 1/30 s: 3000 ms
    app->advance(3000);
    EXPECT_EQ(menusMade, 1);
    EXPECT_EQ(app->scenes().loadedNames(), std::vector<std::string>{SceneMenu::kName});
}

TEST_F(LoadingPage, APreparedInterstitialOrTheSimulatorOpensTheLobbyAfter250Ms) {
    cached = true;
    start();
    // 250 ms is 7.5 frames of 1/30 s, so the page can leave on frame 8 at the earliest, at about
    // 267 ms.
    EXPECT_EQ(lobbyFrame(), 8u);  // the first frame at or after 250 ms
    app->advance(4000);           // the stay timer is gone with the page
    EXPECT_EQ(menusMade, 1);

    // With the flag off again, only the simulator can explain the early lobby in this second run.
    cached = false;
    menusMade = 0;
    start(true);
    EXPECT_EQ(lobbyFrame(), 8u);
    app->advance(4000);
    EXPECT_EQ(menusMade, 1);
}

TEST_F(LoadingPage, AnInterstitialReadyAfterTheCheckChangesNothing) {
    start();
    app->advance(1000);
    cached = true;
    // Still frame 90 from the start: the flag turned true a second into the stay and did not
    // shorten it.
    EXPECT_EQ(lobbyFrame(), 90u);
    EXPECT_EQ(menusMade, 1);
}

TEST_F(LoadingPage, ShowsTheSpinningIndicatorAndTheLobbyTheBalances) {
    start();
    const auto page = app->scenes().current()->state();
    EXPECT_TRUE(page["indicatorSpinning"]);
    EXPECT_TRUE(page["stayTimerPending"]);
    EXPECT_EQ(log.count("missing picture Default-Landscape@2x.jpg"), 1);
    lobbyFrame();
    auto state = app->scenes().current()->state();
    EXPECT_EQ(state["coins"], "300,000");
    EXPECT_EQ(state["gems"], "10");
    EXPECT_EQ(state["level"], 1);
    gameSettings.totalAmount = 1234567;
    gameSettings.totalScore = 250;
    app->step();
    state = app->scenes().current()->state();
    EXPECT_EQ(state["coins"], "1,234,567");  // balances every frame
    EXPECT_EQ(state["level"], 1);            // the level as the lobby was built
}

}  // namespace
}  // namespace kelvarro
