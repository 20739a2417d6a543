/*
 * Runs the startup sequence with an in-memory settings store and, in the first test, a recording
 * ad network, then reads back what it left behind: ad calls, log counts, saves, the current scene
 * and the service pointers. Both tests register the scenes before runStartup and keep the outside
 * services, the store and the GameRun as locals while they use the app. The global gameSettings is
 * shared state, so it is read only after startup has run.
 */
#include "app/GameStartup.h"

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "lobby/SceneLoadingPage.h"
#include "runtime/TestApp.h"

namespace kelvarro {
namespace {

class CountingInterstitials : public InterstitialNetwork {
  public:
    // Borrowed from the test, which declares its vector before OutsideServices so that the list
    // outlives the network writing to it.
    std::vector<std::string>* calls;
    explicit CountingInterstitials(std::vector<std::string>* c) : calls(c) {}
    void start(const std::string& id, const std::string& signature, const AdListener&) override {
        calls->push_back("start " + id + " " + signature);
    }
    void cacheInterstitial(const std::string& location) override {
        calls->push_back("interstitial " + location);
    }
    void cacheRewardedVideo(const std::string& location) override { calls->push_back("video " + location); }
};

TEST(Startup, RunsItsStepsInOrderAndOpensTheLoadingPage) {
    test::LogLines log;
    AppOptions o;
    o.headless = true;
    o.device.country = "de";
    o.device.wallClockStart = 1'700'000'000;
    App app(o, log.log());
    ASSERT_TRUE(app.ok());
    registerScenes(app);
    std::vector<std::string> calls;
    OutsideServices outside;
    outside.interstitial = std::make_unique<CountingInterstitials>(&calls);
    MemorySettingsStore store;
    GameRun run;
    runStartup(app, outside, store, {"abc", "def", "KEY"}, run);

    EXPECT_EQ(calls, (std::vector<std::string>{"start abc def", "interstitial myCachedInterstitial",
                                               "video myCachedVideo"}));
    EXPECT_FALSE(outside.usingAndroidStore);
    EXPECT_EQ(store.saveCount(), 2u);  // the defaults, then after the country filter
    EXPECT_EQ(log.count("Default settings created"), 1);
    EXPECT_EQ(log.count("my country is DE"), 1);
    EXPECT_TRUE(gameSettings.showAd.get("slotomania"));
    EXPECT_FALSE(gameSettings.showAd.get("oldVegas"));
    // A first start takes its time from the device's wall clock, set above to the same number.
    EXPECT_EQ(gameSettings.firstStartTime.get(), 1'700'000'000);
    EXPECT_EQ(app.scenes().currentName(), SceneLoadingPage::kName);
    EXPECT_EQ(app.services().outside.get(), &outside);
    EXPECT_EQ(app.services().settingsStore.get(), &store);

    app.device().fireResume();
    EXPECT_EQ(calls.back(), "start abc def");
    // Three calls came from startup, so a total of four shows that resuming starts the session
    // again without caching either ad anew.
    EXPECT_EQ(calls.size(), 4u);
}

TEST(Startup, TheRulesContextOfTheRunSavesThroughTheStoreAndDrawsFromTheGameplayStream) {
    test::LogLines log;
    auto app = test::makeApp(log);
    ASSERT_TRUE(app->ok());
    registerScenes(*app);
    OutsideServices outside;
    MemorySettingsStore store;
    GameRun run;
    runStartup(*app, outside, store, {"", "", ""}, run);

    RuleContext* rules = app->services().rules.get();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules, run.rules.get());
    EXPECT_EQ(&rules->settings, &gameSettings);
    EXPECT_EQ(&rules->rng, &app->services().gameplay);
    EXPECT_EQ(&rules->scheduler, &app->timers());

    gameSettings.totalAmount = 123'456;
    rules->saveSettings();
    // Startup saved twice, as in the test above, and saveSettings adds the third.
    EXPECT_EQ(store.saveCount(), 3u);
    const auto saved = store.load(0);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->totalAmount.get(), 123'456);
}

}  // namespace
}  // namespace kelvarro
