// Interstitials, rewarded videos and the partners' page, on the desktop's
// house-ad networks and mediation zone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/ScriptedFileOps.h"

#include "core/UtilityBasic.h"
#include "monetization/AdLinks.h"
#include "monetization/SceneAd.h"
#include "monetization/SceneBuyCoins.h"
#include "monetization/ShopFixture.h"
#include "monetization/UtilityAds.h"
#include "runtime/Text.h"

namespace kelvarro::test {
namespace {

// Every source off; each test switches on what it needs.
DesktopConfig nothingAvailable() {
    // All three kinds of source are off, and each delay is 100 ms, so the 200 ms that the tests
    // wait after start-up is enough for whatever they switch on to be ready.
    DesktopConfig c;
    c.video.available = false;
    c.interstitial.interstitial = false;
    c.interstitial.rewardedVideo = false;
    c.mediation.zone = false;
    c.video.cacheDelayMs = c.interstitial.cacheDelayMs = c.mediation.loadDelayMs = 100;
    return c;
}

TEST(Interstitial, ACachedOneIsShownWithoutAnyDraw) {
    DesktopConfig c = nothingAvailable();
    c.interstitial.interstitial = true;
    // The zone is ready as well, so the test also shows that a cached interstitial goes before it.
    c.mediation.zone = true;
    ShopWorld w(freshFolder("a"), c);
    w.wait(200);
    // A copy of the generator as it was. If the next number from both is the same, the call took
    // none from it, and later cosmetic draws are not shifted.
    const Rng before = w.services().cosmetic;
    UtilityAds::createInterstitial(w.services(), "Bootup");
    Rng after = w.services().cosmetic, untouched = before;
    EXPECT_EQ(after.uniform(1, 1000000), untouched.uniform(1, 1000000));
    // The event's name is the place that asked followed by the source that showed the ad.
    EXPECT_EQ(w.analytics->events, std::vector<std::string>{"BootupChartboostInterstitial"});
    EXPECT_EQ(w.onScreen()["source"], "interstitial network interstitial");
    w.tap("AdClose");
    EXPECT_TRUE(w.onScreen().is_null());
    // The one shown is gone; the next is cached after the configured delay.
    EXPECT_FALSE(w.outside.interstitial->hasCachedInterstitial(UtilityAds::kCachedInterstitial));
    // The delay and one frame more, as timers are only seen to run when the clock steps.
    w.wait(100 + kFrameMs);
    EXPECT_TRUE(w.outside.interstitial->hasCachedInterstitial(UtilityAds::kCachedInterstitial));
}

TEST(Interstitial, WithNothingAvailableNothingHappens) {
    ShopWorld w(freshFolder("a"), nothingAvailable());
    w.wait(200);
    UtilityAds::createInterstitial(w.services(), "LevelUp");
    w.wait(100);
    // No source means no trace at all: no event, no cover, no overlay and no prompt in the log.
    EXPECT_TRUE(w.analytics->events.empty());
    EXPECT_TRUE(w.onScreen().is_null());
    EXPECT_EQ(w.overlay(), "");
    EXPECT_EQ(w.log.count("video offer prompt"), 0);
}

TEST(Interstitial, TheZoneShowsWithoutAdvertiserElseTheVideoOfferPrompt) {
    DesktopConfig zone = nothingAvailable();
    zone.mediation.zone = true;
    ShopWorld w(freshFolder("zone"), zone);
    w.wait(200);
    UtilityAds::createInterstitial(w.services(), "MenuMoreGames");
    // Neither case draws an advertiser, since the shipped catalogue shows none; the request falls
    // through to the zone, or to the prompt when only a video is ready.
    EXPECT_EQ(w.analytics->events, std::vector<std::string>{"MenuMoreGamesFuseInterstitial"});
    EXPECT_EQ(w.onScreen()["source"], "mediation zone Default");

    DesktopConfig video = nothingAvailable();
    video.video.available = true;
    ShopWorld v(freshFolder("video"), video);
    int prompts = 0;
    // Takes the place of the game's own prompt, so the test counts the calls without an alert
    // coming up.
    v.outside.videoOfferPrompt = [&](Services&) { ++prompts; };
    v.wait(200);
    UtilityAds::createInterstitial(v.services(), "CollectFreeCoins");
    EXPECT_EQ(prompts, 0);  // it follows 20 ms later
    v.wait(kFrameMs);
    EXPECT_EQ(prompts, 1);
    // The prompt is only an offer, so the request logs no event.
    EXPECT_TRUE(v.analytics->events.empty());
}

// Here the prompt is left as the game sets it up, so the offer must arrive as a real alert.
TEST(Interstitial, TheGamesOwnVideoOfferIsThePromptShown) {
    DesktopConfig video = nothingAvailable();
    video.video.available = true;
    ShopWorld w(freshFolder("offer"), video);
    w.wait(200);
    UtilityAds::createInterstitial(w.services(), "CollectFreeCoins");
    w.wait(2 * kFrameMs);
    const Alert* offer = w.app->alerts().current();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->buttons, (std::vector<std::string>{"Watch Now", "Remind Me Later"}));
}

TEST(RewardedVideo, EitherNetworksVideoPaysThreeThousandFromOneSecondAfterItStarts) {
    struct Case {
        bool videoNetwork;
        const char* event;
    };
    for (const Case& c : {Case{true, "ScenePirateVideoVungleRewardedVideo"},
                          Case{false, "ScenePirateVideoChartboostRewardedVideo"}}) {
        SCOPED_TRACE(c.event);
        // Exactly one network has a video in each case, so the event's name proves which one was
        // used.
        DesktopConfig config = nothingAvailable();
        config.video.available = c.videoNetwork;
        config.interstitial.rewardedVideo = !c.videoNetwork;
        config.video.durationMs = config.interstitial.videoDurationMs = 3000;
        ShopWorld w(freshFolder(c.event), config);
        w.wait(200);
        ASSERT_TRUE(UtilityAds::isVideoAdAvailable(w.services()));
        const std::int64_t start = gameSettings.totalAmount.get();
        UtilityAds::createRewardedVideo(w.services(), "ScenePirateVideo");
        EXPECT_EQ(w.analytics->events, std::vector<std::string>{c.event});
        EXPECT_EQ(w.onScreen()["closable"], false);
        // One frame short of the second: nothing may have been paid yet.
        w.wait(1000 - kFrameMs);
        EXPECT_EQ(gameSettings.totalAmount.get(), start);
        // Only an increase is checked here, because the 3,000 are added in steps and the sum at
        // this moment depends on them.
        w.wait(kFrameMs + 100);  // the first of the gradual steps
        EXPECT_GT(gameSettings.totalAmount.get(), start);
        w.command("key Escape");  // not before the video has played
        EXPECT_FALSE(w.onScreen().is_null());
        // Now 4100 ms after the start, past both the end of the 3000 ms video and the last step of
        // the payment.
        w.wait(3000);
        EXPECT_EQ(gameSettings.totalAmount.get(), start + 3000);
        EXPECT_EQ(w.onScreen()["closable"], true);
        w.command("key Escape");  // as its Close does
        EXPECT_TRUE(w.onScreen().is_null());
        // The finished payment must also be in the saved record, not only on the running balance.
        EXPECT_EQ(w.saved()["totalAmount"], start + 3000);
    }
}

// A video's countdown tells when it ends and can be closed, never of a reward still to come:
// the coins arrive a second after the start, while it plays.
TEST(RewardedVideo, ItsCountdownTellsTheEndNotAReward) {
    DesktopConfig config = nothingAvailable();
    config.video.available = true;
    config.video.durationMs = 3000;
    ShopWorld w(freshFolder("countdown"), config);
    w.wait(200);
    // Gives the last visible text on the cover other than the "Ad" label, which is the countdown
    // while an ad is up.
    const auto countdown = [&w] {
        std::string shown;
        forEachObject(*w.app->coverLayer(), [&shown](DisplayObject& o) {
            if (o.kind() == Kind::Text && o.effectivelyVisible() && static_cast<Text&>(o).text() != "Ad")
                shown = static_cast<Text&>(o).text();
        });
        return shown;
    };
    UtilityAds::createRewardedVideo(w.services(), "MenuFreeCoins");
    EXPECT_EQ(countdown(), "Ends in 3 s");
    // 1400 ms are left, and the seconds are rounded up, so it says 2.
    w.wait(1600);
    EXPECT_EQ(countdown(), "Ends in 2 s");
    // 3100 ms in all, just past the video's 3000, so the countdown has given way to the close
    // button.
    w.wait(1500);
    EXPECT_EQ(w.onScreen()["closable"], true);
    EXPECT_EQ(countdown(), "Close");
}

// A house ad's picture answers a tap: a partner's opens its link and stays, the game's own
// offer closes and opens the coin shop's offer page.
TEST(HouseAd, APartnersPictureOpensItsLinkTheOffersOpensTheOfferPage) {
    DesktopConfig config = nothingAvailable();
    config.interstitial.interstitial = true;
    // The network goes through these in order: the first interstitial shows the partner's picture,
    // the second the game's own offer.
    config.pictures = {"assets/advertising/slotomaniaFullPage.jpg", UtilityAds::kOfferPicture};
    ShopWorld w(freshFolder("house"), config);
    w.wait(200);
    UtilityAds::createInterstitial(w.services(), "Bootup");
    ASSERT_EQ(w.onScreen()["picture"], "assets/advertising/slotomaniaFullPage.jpg");
    w.tap("AdPicture");
    ASSERT_FALSE(w.app->device().openedUrls().empty());
    EXPECT_EQ(w.app->device().openedUrls().back(), AdLinks::linkFor("slotomania.fullPage"));
    EXPECT_FALSE(w.onScreen().is_null()) << "the partner's ad stays";
    w.tap("AdClose");
    // Gives the network time to cache its next ad; the one just closed is used up.
    w.wait(200);
    UtilityAds::createInterstitial(w.services(), "Bootup");
    ASSERT_EQ(w.onScreen()["picture"], UtilityAds::kOfferPicture);
    // Counted before the tap, so the partner's link from earlier cannot hide a link wrongly opened
    // by the offer.
    const std::size_t links = w.app->device().openedUrls().size();
    w.tap("AdPicture");
    w.wait(100);
    EXPECT_TRUE(w.onScreen().is_null());
    EXPECT_EQ(w.app->device().openedUrls().size(), links);
    EXPECT_EQ(w.overlay(), SceneBuyCoins::kName);
    EXPECT_EQ(w.shop()["offer"], true);
}

// While something covers the game (an ad, the store's confirmation) a
// network cannot show another; what it did not show is neither logged nor paid.
TEST(RewardedVideo, WhatCouldNotBeShownIsNeitherLoggedNorPaid) {
    // In each case a first video already covers the game, and a second request follows at once;
    // the settings decide which source that request reaches.
    struct Case {
        const char* what;
        bool cachedInterstitial;
        const char* request;  // "video" or "interstitial"
    };
    for (const Case& c : {Case{"a second video: the cached one", false, "video"},
                          Case{"the cached interstitial", true, "interstitial"},
                          Case{"the mediation zone", false, "interstitial"}}) {
        SCOPED_TRACE(c.what);
        DesktopConfig config = nothingAvailable();
        config.video.available = true;
        config.interstitial.rewardedVideo = true;
        // On in the second case only. With it off, the interstitial request of the third case goes
        // on to the mediation zone.
        config.interstitial.interstitial = c.cachedInterstitial;
        config.mediation.zone = true;
        config.video.durationMs = 3000;
        ShopWorld w(freshFolder(c.what), config);
        w.wait(200);
        const std::int64_t start = gameSettings.totalAmount.get();
        UtilityAds::createRewardedVideo(w.services(), "MenuFreeCoins");  // covers the game for 3 s
        if (std::string(c.request) == "video")
            UtilityAds::createRewardedVideo(w.services(), "Popup");
        else
            UtilityAds::createInterstitial(w.services(), "LevelUp");
        // Longer than the 3 s video and its payment, so a second payment would have arrived by
        // now.
        w.wait(5000);
        EXPECT_EQ(w.analytics->events, std::vector<std::string>{"MenuFreeCoinsVungleRewardedVideo"});
        EXPECT_EQ(gameSettings.totalAmount.get(), start + 3000);  // the one video shown, once
        EXPECT_EQ(w.saved()["totalAmount"], start + 3000);
        // The refusal is logged exactly once, so the second request did reach a source and was not
        // simply dropped.
        EXPECT_EQ(w.log.count("could not be shown just now"), 1);
    }
}

// The game ended at every file call of a rewarded video's credit: the next
// start finds none or all of the 3,000 coins (those still owed are the player's).
// The stop points are swept in pieces side by side: every kVideoShards-th from the piece's own on.
constexpr int kVideoShards = 24;
class RewardedVideoSweep : public testing::TestWithParam<int> {};

TEST_P(RewardedVideoSweep, AVideoStoppedAtAnyFileCallIsPaidNoneOrAll) {
    // The child's exit code when it got to the end, as against 0 when it was stopped at a file
    // call.
    constexpr int kRanThrough = 3;
    DesktopConfig config = nothingAvailable();
    config.video.available = true;
    int points = 0, paid = 0;
    // Piece 5, for example, stops at 5, 29, 53 and so on, until a child gets through without being
    // stopped.
    for (int stopAt = GetParam();; stopAt += kVideoShards) {
        const auto folder = freshFolder("sweep" + std::to_string(stopAt));
        // The game runs in a child process, so that it can end in the middle of a file call while
        // the parent lives on to read what it left in the folder.
        const pid_t child = ::fork();
        if (child == 0) {
            ScriptedFileOps ops;
            bool armed = false;
            ops.before = [&](std::string_view, const std::string&) {
                // _exit runs no destructors, so the game gets no chance to save on its way out,
                // much as when a process is killed.
                if (armed && ops.calls > stopAt)
                    ::_exit(0);
                return 0;
            };
            {
                ShopWorld w(folder, config, {}, "SceneBoardPirate", false, &ops);
                w.wait(200);
                // Start-up makes file calls too. Counting from 0 and arming only now makes stop
                // point 0 the start of the credit.
                ops.calls = 0;
                armed = true;
                UtilityAds::createRewardedVideo(w.services(), "ScenePirateVideo");
                w.wait(3000);
                // Disarmed before the world is taken down at the end of this block, so closing the
                // game cannot be mistaken for a stop during the credit.
                armed = false;
            }
            ::_exit(kRanThrough);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that crashed on a signal fails here, so its folder is not judged as an ordinary
        // stop.
        ASSERT_TRUE(WIFEXITED(status));
        const auto kept = FileSettingsStore(folder, Log::silent()).load(1'700'000'010);
        ASSERT_TRUE(kept.has_value());
        // Coins already paid and coins still owed are added up: a stop between noting the debt and
        // finishing the payment is as good as paid.
        const std::int64_t coins = kept->totalAmount + kept->pendingCredit;
        // 300,000 is the starting balance and 303,000 the whole reward; any sum between them would
        // mean a part was lost.
        EXPECT_TRUE(coins == 300000 || coins == 303000) << "stopped at call " << stopAt << ": " << coins;
        ++points;
        paid += coins == 303000;
        std::filesystem::remove_all(folder);
        if (WEXITSTATUS(status) == kRanThrough)
            break;
        // Ends the sweep with a failure if no child ever gets through, where it would otherwise go
        // on for good.
        ASSERT_LT(stopAt, 400);
    }
    // Without this, a video that never paid would pass, as 300,000 is a valid result at every stop
    // point.
    EXPECT_GT(paid, 0);
    RecordProperty("points", points);
}

// Range leaves out its end, so the pieces are 0 to 23 and no two of them share a stop point.
INSTANTIATE_TEST_SUITE_P(Pieces, RewardedVideoSweep, testing::Range(0, kVideoShards));

TEST(RewardedVideo, NoneInTheSimulatorAndNoneWithoutASource) {
    ShopWorld w(freshFolder("a"), nothingAvailable());
    w.wait(200);
    EXPECT_FALSE(UtilityAds::isVideoAdAvailable(w.services()));
    UtilityAds::createRewardedVideo(w.services(), "MenuFreeCoins");
    // Twice the second after which a video would begin to pay, so an unchanged balance means that
    // no payment was started.
    w.wait(2000);
    EXPECT_TRUE(w.analytics->events.empty());
    EXPECT_EQ(gameSettings.totalAmount.get(), 300000);
}

TEST(PartnerPage, ATapOpensTheLinkSwitchesThatAdvertiserOffForGoodAndStaysOpen) {
    ShopWorld w(freshFolder("a"));
    // Names the advertiser directly, so the page opens without a draw and whatever the catalogue
    // says.
    UtilityAds::createZarudiInterstitial(w.services(), "oldVegas", "Bootup");
    w.app->settle();
    ASSERT_EQ(w.overlay(), SceneAd::kName);
    EXPECT_EQ(w.shop()["picture"], "assets/advertising/slotomaniaFullPage.jpg");
    EXPECT_EQ(w.analytics->events, std::vector<std::string>{"BootupZarudiInterstitialoldVegas"});
    w.tap("Click");
    w.tap("Click");
    // Both taps must have opened the same link: the first one neither closed the page nor changed
    // where it leads, although it switched the advertiser off.
    const auto& opened = w.app->device().openedUrls();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_NE(opened[0].find("source=slotomaniaFullPage"), std::string::npos);
    EXPECT_EQ(w.overlay(), SceneAd::kName);
    // Read from the saved record, so the choice lasts beyond this run; the other advertiser's
    // switch is untouched.
    EXPECT_EQ(w.saved()["showAd"]["oldVegas"], false);
    EXPECT_EQ(w.saved()["showAd"]["slotomania"], true);
    w.tap("Back");
    EXPECT_EQ(w.overlay(), "");
}

// The shipped catalogue shows no advertiser, so these draw from one that shows all.
std::vector<GlobalVariable::Advertiser> allShown(bool reversed) {
    // Works on a copy, so the shared catalogue keeps its own show flags for the other tests.
    std::vector<GlobalVariable::Advertiser> catalogue(GlobalVariable::advertising.begin(),
                                                      GlobalVariable::advertising.end());
    for (auto& ad : catalogue)
        ad.show = true;
    if (reversed)
        std::reverse(catalogue.begin(), catalogue.end());
    return catalogue;
}

TEST(RandomSelectAd, WeighsTheEligibleAdvertisersByPercentInAnyOrder) {
    GameSettings settings;
    // Everything is switched off first, so only the two advertisers turned on below can be drawn.
    for (const auto& ad : GlobalVariable::advertising)
        settings.showAd.set(std::string(ad.id), false);
    settings.showAd.set("slotomania", true);  // 50
    settings.showAd.set("oldVegas", true);    // 20
    for (bool reversed : {false, true}) {
        const auto catalogue = allShown(reversed);
        // A fixed seed gives the same draws on each run, so the test cannot fail by chance now and
        // then.
        Rng rng(7);
        int slotomania = 0, other = 0;
        constexpr int kDraws = 7000;
        for (int i = 0; i < kDraws; ++i) {
            const auto id = UtilityBasic::randomSelectAd(rng, settings, catalogue, Log::silent());
            ASSERT_TRUE(id);
            (*id == "slotomania" ? slotomania : other) += 1;
        }
        // Weights 50 and 20 give 50/70 of 7000 draws, or 5000. The spread of such a count is about
        // 38, so 150 either way is wide enough for chance yet far from an even split of 3500.
        EXPECT_NEAR(slotomania, kDraws * 5 / 7, 150) << "reversed " << reversed;
        EXPECT_EQ(slotomania + other, kDraws);
    }
    settings.showAd.set("slotomania", false);
    settings.showAd.set("oldVegas", false);
    Rng rng(1);
    // With every switch off there is nothing to weigh, and the result is empty even though the
    // catalogue shows them all.
    EXPECT_FALSE(UtilityBasic::randomSelectAd(rng, settings, allShown(false), Log::silent()));
}

}  // namespace
}  // namespace kelvarro::test
