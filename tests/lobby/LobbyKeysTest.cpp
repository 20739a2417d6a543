// The lobby's keys and the keys' help through the driver: the arrows move the
// strip a card, Enter presses the card in the middle, Escape says no to an
// offer, and the help takes every key while it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "LobbyFixture.h"

namespace kelvarro {
namespace {

using test::LobbyWorld;

TEST(LobbyKeys, TheArrowsMoveTheStripACardAndEnterEntersTheWorldInTheMiddle) {
    struct Case {
        const char* keys;
        const char* entered;
    };
    for (const Case c :
         {Case{"", "SceneBoardJaguar"}, Case{"Left", "SceneBoardPirate"}, Case{"Right", "SceneBoardDeer"},
          Case{"Left Right", "SceneBoardJaguar"}, Case{"Right Left", "SceneBoardJaguar"}}) {
        SCOPED_TRACE(c.keys);
        LobbyWorld w({.adjust = [](GameSettings& s) { s.totalScore = 2000; }});  // level 20: all open
        std::istringstream keys(c.keys);
        for (std::string key; keys >> key;)
            w.command("key " + key);
        w.command("key Return");
        w.wait(300);
        EXPECT_EQ(w.scene(), c.entered);
    }
}

TEST(LobbyKeys, EscapeOnAnUnlockOfferSaysLaterAndSpendsNothing) {
    for (const std::int64_t gems : {20, 19}) {  // the offer to use gems, and the one to buy them
        SCOPED_TRACE(gems);
        LobbyWorld w({.adjust = [gems](GameSettings& s) { s.totalGem = gems; }});
        w.command("key Right");
        w.command("key Return");
        ASSERT_NE(w.alert(), nullptr);
        EXPECT_EQ(w.alert()->title, "Unlock New World");
        w.command("key Escape");
        w.wait(300);
        EXPECT_EQ(w.alert(), nullptr);
        EXPECT_EQ(w.overlay(), "");  // no gem shop
        EXPECT_EQ(gameSettings.totalGem.get(), gems);
        EXPECT_FALSE(w.saved().unlockStage.SceneBoardDeer.get());
        EXPECT_EQ(w.scene(), SceneMenu::kName);
    }
}

// Escape on the free coins' alerts is their "no", or none: it opens no shop and asks for no ad.
TEST(LobbyKeys, EscapeOnTheFreeCoinsAlertsSaysNoAndAsksForNothing) {
    struct Case {
        const char* alert;
        std::int64_t gems;
        std::int64_t startedAgo;  // s since the bonus was last collected
    };
    for (const Case c :
         {Case{"Speed Up!", 3, 10}, Case{"Speed Up!", 4, 10}, Case{"Free Coins Awarded!", 3, 3600}}) {
        SCOPED_TRACE(std::string(c.alert) + ", " + std::to_string(c.gems) + " gems");
        LobbyWorld w({.adjust = [c](GameSettings& s) {
            s.totalGem = c.gems;
            s.menuBonusStartTime = test::kLobbyClock - c.startedAgo;
        }});
        w.tap("CollectFreeCoins");
        ASSERT_NE(w.alert(), nullptr);
        EXPECT_EQ(w.alert()->title, c.alert);
        w.command("key Escape");
        w.wait(300);
        EXPECT_EQ(w.alert(), nullptr);
        EXPECT_EQ(w.overlay(), "");  // no gem shop
        EXPECT_EQ(gameSettings.totalGem.get(), c.gems);
        EXPECT_EQ(w.log.count("interstitial requested"), 0);
        EXPECT_EQ(w.scene(), SceneMenu::kName);
    }
}

// Enter gives an alert's default answer: the yes, except where yes spends gems.
TEST(LobbyKeys, EnterAnswersAnAlertWithItsDefaultButton) {
    struct Case {
        const char* what;
        std::int64_t gems;
        std::int64_t startedAgo;  // s since the lobby bonus was collected; < 0: the deer card instead
        const char* overlay;      // what the answer opens
        int interstitials;
    };
    for (const Case c : {Case{"unlock offer, gems enough: later", 20, -1, "", 0},
                         Case{"unlock offer, gems short: get more", 19, -1, "SceneBuyGems", 0},
                         Case{"speed up, gems short: get gems", 3, 10, "SceneBuyGems", 0},
                         Case{"speed up, gems enough: next time", 4, 10, "", 0},
                         Case{"free coins awarded: play now", 3, 3600, "", 1}}) {
        SCOPED_TRACE(c.what);
        LobbyWorld w({.adjust = [c](GameSettings& s) {
            s.totalGem = c.gems;
            s.menuBonusStartTime = test::kLobbyClock - std::max<std::int64_t>(c.startedAgo, 10);
        }});
        if (c.startedAgo < 0) {
            w.command("key Right");
            w.command("key Return");
        } else {
            w.tap("CollectFreeCoins");
        }
        ASSERT_NE(w.alert(), nullptr);
        w.command("key Return");
        w.wait(300);
        EXPECT_EQ(w.alert(), nullptr);
        EXPECT_EQ(w.overlay(), c.overlay);
        EXPECT_EQ(gameSettings.totalGem.get(), c.gems) << "no gems spent by a key";
        EXPECT_EQ(w.log.count("interstitial requested"), c.interstitials);
    }
}

TEST(LobbyKeys, TheHelpShowsOnF1OrQuestionMarkAndTakesEveryKeyUntilClosed) {
    LobbyWorld w;
    w.command("key F1");
    EXPECT_TRUE(w.app->keyHelpShown());
    w.command("key Return");  // would enter the jaguar world
    w.command("key M");
    w.wait(300);
    EXPECT_EQ(w.scene(), SceneMenu::kName);
    EXPECT_TRUE(gameSettings.soundOn.get());
    w.command("key Escape");
    EXPECT_FALSE(w.app->keyHelpShown());

    w.command("key ?");
    EXPECT_TRUE(w.app->keyHelpShown());
    w.command("tapAt 0 0");  // a touch anywhere closes it, and goes no further
    EXPECT_FALSE(w.app->keyHelpShown());
    w.command("key F1");
    w.command("key F1");
    EXPECT_FALSE(w.app->keyHelpShown());
    w.wait(300);
    EXPECT_EQ(w.scene(), SceneMenu::kName);
}

}  // namespace
}  // namespace kelvarro
