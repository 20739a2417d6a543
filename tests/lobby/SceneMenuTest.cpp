// The lobby through the driver on the virtual clock: world access and the
// unlock alerts, the strip's touches and scrolling, the promotions and their
// one-time bonus, the buttons, the entry events and the music.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "core/GameLinks.h"
#include "runtime/Audio.h"
#include "runtime/Text.h"

namespace kelvarro {
namespace {

using test::LobbyWorld;

const std::string kDeerOffer = "Unlock at Level 20  OR  Access now for 20 gems!";

TEST(SceneMenu, WorldCardsOpenByLevelOrPurchaseAndOtherwiseOfferTheUnlock) {
    // One tap on a card: the account before it, and either the scene entered or the alert shown
    // instead.
    struct Case {
        const char* card;
        double score;
        std::int64_t gems;
        bool bought;
        const char* scene;    // entered, or empty
        const char* button1;  // of the alert shown instead
        std::string message;
    };
    // The refused rows sit just under a limit: score 1900 is below the 2000 that makes level 20,
    // and 19 gems are one short of the price of 20. The number of gems decides which first button
    // and message the offer has.
    const std::vector<Case> cases{
        {"SceneBoardPirate", 0, 10, false, "SceneBoardPirate", "", ""},
        {"SceneBoardJaguar", 0, 10, false, "SceneBoardJaguar", "", ""},
        {"SceneBoardDeer", 2000, 0, false, "SceneBoardDeer", "", ""},  // level exactly 20
        {"SceneBoardDeer", 0, 0, true, "SceneBoardDeer", "", ""},
        {"SceneBoardDeer", 1900, 20, false, "", "UNLOCK NOW", kDeerOffer},
        {"SceneBoardDeer", 0, 19, false, "", "GET MORE NOW", kDeerOffer + " Get more gems right now!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.card) + " at score " + std::to_string(c.score));
        LobbyWorld w({.adjust = [&](GameSettings& s) {
            s.totalScore = c.score;
            s.totalGem = c.gems;
            s.unlockStage.SceneBoardDeer = c.bought;
        }});
        w.tap(c.card);
        w.wait(300);
        // A prefix test: rfind from position 0 gives 0 only when the event begins with these
        // letters.
        EXPECT_EQ(w.events().back().rfind("MenuOpen", 0), 0u);
        // Looked for in the whole list, not just at its end, since an offer logs an event of its
        // own after the card's.
        EXPECT_NE(std::find(w.events().begin(), w.events().end(), std::string("MenuOpen") + c.card),
                  w.events().end());
        if (*c.scene) {
            EXPECT_EQ(w.scene(), c.scene);
            EXPECT_EQ(w.alert(), nullptr);
            continue;
        }
        EXPECT_EQ(w.scene(), SceneMenu::kName);
        ASSERT_NE(w.alert(), nullptr);
        EXPECT_EQ(w.alert()->title, "Unlock New World");
        EXPECT_EQ(w.alert()->message, c.message);
        // The order counts: answer(1) presses the first button and answer(2) the second.
        EXPECT_EQ(w.alert()->buttons, (std::vector<std::string>{c.button1, "UNLOCK LATER"}));
    }
}

// The price is exactly what the player has, so 20 - 20 leaves 0. Paying unlocks the world but does
// not enter it; that takes another tap.
TEST(SceneMenu, TwentyGemsBuyTheDeerWorldAndTheNextTapEntersIt) {
    LobbyWorld w({.adjust = [](GameSettings& s) { s.totalGem = 20; }});
    w.tap("SceneBoardDeer");
    w.answer(1);
    EXPECT_EQ(gameSettings.totalGem.get(), 0);
    EXPECT_TRUE(gameSettings.unlockStage.SceneBoardDeer.get());
    // Read back from the store, so the purchase must have been written by the time the answer is
    // handled, without waiting for a frame or a scene change.
    EXPECT_TRUE(w.saved().unlockStage.SceneBoardDeer.get());
    EXPECT_EQ(w.events(), (std::vector<std::string>{"BootupTotal", "MenuOpenSceneBoardDeer",
                                                    "MenuOpenAskUseGem", "MenuOpenUseGem"}));
    // Long enough for a scene change to have shown, which makes staying in the lobby a real
    // result.
    w.wait(300);
    EXPECT_EQ(w.scene(), SceneMenu::kName);
    w.tap("SceneBoardDeer");
    w.wait(300);
    EXPECT_EQ(w.scene(), "SceneBoardDeer");
}

// A world not open yet shows its lock and the level that opens it; reaching the level or buying
// it takes the lock away, at once after the purchase.
TEST(SceneMenu, ALockedWorldWearsItsLockAndLevelUntilItOpens) {
    struct Case {
        double score;
        bool bought;
        bool locked;
    };
    // The two sides of level 20, then a purchase at score 0, which opens the world without the
    // level.
    for (const Case c :
         {Case{0, false, true}, Case{1900, false, true}, Case{2000, false, false}, Case{0, true, false}}) {
        SCOPED_TRACE("score " + std::to_string(c.score) + (c.bought ? ", bought" : ""));
        LobbyWorld w({.adjust = [&](GameSettings& s) {
            s.totalScore = c.score;
            s.unlockStage.SceneBoardDeer = c.bought;
        }});
        const auto locked = w.app->scenes().current()->state()["lockedWorlds"];
        // The braces make a JSON array with one name in it, not a plain string.
        EXPECT_EQ(locked, c.locked ? nlohmann::json{"SceneBoardDeer"} : nlohmann::json::array());
        // The lock object is there in every case, open worlds included; only its visibility
        // changes. A test for null would not tell locked from open.
        DisplayObject* lock = w.object("SceneBoardDeerLock");
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->isVisible, c.locked);
        std::vector<std::string> texts;
        // The walk goes into the lock's children and reports hidden ones too, so the words are
        // expected even where the world is open.
        forEachObject(*lock, [&texts](DisplayObject& o) {
            if (o.kind() == Kind::Text)
                texts.push_back(static_cast<Text&>(o).text());
        });
        EXPECT_EQ(texts, (std::vector<std::string>{"Level 20", "Level 20"}));
    }
    // A purchase in a running lobby must hide the lock without the scene being built again.
    LobbyWorld w({.adjust = [](GameSettings& s) { s.totalGem = 20; }});
    w.tap("SceneBoardDeer");
    w.answer(1);
    EXPECT_FALSE(w.object("SceneBoardDeerLock")->isVisible);
    // The pirate world, open from the start, has no lock object at all, unlike an unlocked deer
    // world, whose lock is merely hidden.
    EXPECT_EQ(w.object("SceneBoardPirateLock"), nullptr);
}

TEST(SceneMenu, UnlockLaterAndGetMoreNowChargeNothing) {
    LobbyWorld w({.adjust = [](GameSettings& s) { s.totalGem = 20; }});
    w.tap("SceneBoardDeer");
    w.answer(2);
    EXPECT_EQ(gameSettings.totalGem.get(), 20);
    // Changed under the running lobby: the next tap works out its offer from the balance at that
    // moment, so button 1 is now the one to get more gems and no longer the one that spends them.
    gameSettings.totalGem = 19;
    w.tap("SceneBoardDeer");
    w.answer(1);
    // Getting more gems is only a way to the shop: it logs its event, while the balance stays at
    // 19 and the world stays locked.
    EXPECT_EQ(w.events().back(), "MenuCollectFreeCoinsOrNewStageBuyGems");
    EXPECT_EQ(gameSettings.totalGem.get(), 19);
    EXPECT_FALSE(gameSettings.unlockStage.SceneBoardDeer.get());
}

TEST(SceneMenu, ADragPastFiveUnitsScrollsTheStripAndOpensNothing) {
    // Board units at 1280 x 720: 0.75 screen units each, so 8 is 6 screen units and 6 is 4.5.
    struct Case {
        // Start x and y, end x and y, then the duration, all beginning at a point on the deer
        // card.
        const char* drag;
        bool opens;
        bool scrolls;
    };
    // The limit is on the distance moved: 8 board units are 6 screen units, over five, so neither
    // of the first two counts as a tap. Only the sideways one moves the strip. The third, 6 units
    // or 4.5 on screen, is still a tap and brings up the deer offer.
    for (const Case c :
         {Case{"drag 167 0 159 0 200", false, true}, Case{"drag 167 0 167 8 200", false, false},
          Case{"drag 167 0 161 0 200", true, false}}) {
        SCOPED_TRACE(c.drag);
        LobbyWorld w;
        w.command(c.drag);
        EXPECT_EQ(w.alert() != nullptr, c.opens);
        EXPECT_EQ(w.eventCount("MenuOpenSceneBoardDeer"), c.opens ? 1 : 0);
        EXPECT_EQ(w.state()["stripOffset"].get<double>() != 0, c.scrolls);
        // Holds for all three endings, tap or drag: a card left half pressed after a cancelled
        // touch would fail here.
        EXPECT_DOUBLE_EQ(w.object("SceneBoardDeer")->alpha, 1);  // the pressed look is gone
        EXPECT_DOUBLE_EQ(w.object("SceneBoardDeerOver")->alpha, 0);
    }
}

TEST(SceneMenu, TheCardsMoveTwiceTheStripAndTheBackgroundHalfWithinTheMargins) {
    LobbyWorld w;
    // The cards have their own place in the row, so movement is measured from where this one stood
    // before the drag.
    const double jaguarAtRest = w.object("SceneBoardJaguar")->contentPoint().x;
    w.command("drag 0 0 -40 0 300");
    // The ratios are checked on successive frames, so cards, strip and background must agree on
    // each one and not only where the strip ends up.
    for (int frame = 0; frame < 3; ++frame) {
        w.app->step();
        const double offset = w.state()["stripOffset"];
        EXPECT_LT(offset, 0);
        EXPECT_NEAR(w.object("SceneBoardJaguar")->contentPoint().x - jaguarAtRest, 2 * offset, 1e-9);
        EXPECT_NEAR(w.state()["backgroundX"].get<double>(), offset / 2, 1e-9);
    }
    // Far more than the strip can travel, with time to come to rest, so it must end exactly on its
    // margin; the drag back does the same at the other end.
    w.command("drag 0 0 -600 0 300");
    w.wait(3000);
    EXPECT_DOUBLE_EQ(w.state()["stripOffset"], SceneMenu::kRightMargin);
    w.command("drag 0 0 600 0 300");
    w.wait(3000);
    EXPECT_DOUBLE_EQ(w.state()["stripOffset"], SceneMenu::kLeftMargin);
    EXPECT_DOUBLE_EQ(w.state()["backgroundX"], 0);
}

TEST(SceneMenu, TheBackgroundFollowsAtHalfSpeedBetweenItsTwoLimits) {
    // With these numbers lowest is -(1.3859375 - 1) * 480 = -185.25.
    const double width = 480, lowest = -(887.0 / 640 - 1) * width;
    // Between the limits the result is half the offset: -100 gives -50, and 2 * lowest + 2 =
    // -368.5 gives -184.25. Positive offsets are held at 0, and -1000, whose half would be -500,
    // is held at -185.25.
    for (const auto& [offset, x] : std::vector<std::pair<double, double>>{{0, 0},
                                                                          {100, 0},
                                                                          {-100, -50},
                                                                          {-2 * lowest, 0},
                                                                          {2 * lowest + 2, lowest + 1},
                                                                          {-1000, lowest}}) {
        EXPECT_DOUBLE_EQ(SceneMenu::backgroundX(offset, width), x) << offset;
    }
}

// The waits before the last taps come to 1200 ms, well under the five seconds after which the
// promotions turn, so an index read from the state still names the game that the tap opens.
TEST(SceneMenu, TheNewGameBonusIsPaidOnceOnEitherPromotionAndNeverByNextWorld) {
    LobbyWorld w;
    w.tap("NextWorld");
    w.wait(600);
    // NextWorld opens the left promotion's link but leaves the bonus owed and the balance at its
    // starting 300,000.
    EXPECT_EQ(gameSettings.totalAmount.get(), 300000);
    const int left = w.state()["newGameIndex"];
    EXPECT_EQ(w.urls().back(), GameLinks::newGameURL(left));
    w.tap("NewGame");
    // The debt is cleared by the tap itself, before the coins are looked at 600 ms later; a second
    // tap in between finds nothing owed.
    EXPECT_FALSE(w.state()["newGameBonusOwed"]);
    w.wait(600);
    EXPECT_EQ(gameSettings.totalAmount.get(), 303000);
    EXPECT_EQ(w.urls().back(), GameLinks::newGameURL(left));
    const int right = w.state()["newGameRightIndex"];
    w.tap("NewGameRight");
    w.tap("NewGame");
    w.wait(600);
    EXPECT_EQ(gameSettings.totalAmount.get(), 303000);
    // Two links were opened since the last check, so the right promotion's is the last but one.
    EXPECT_EQ(w.urls()[w.urls().size() - 2], GameLinks::newGameURL(right));
    // eventCount compares whole names, so the numbered events are not counted in here. The three
    // are the left, right and left promotion taps; NextWorld logs its own event instead.
    EXPECT_EQ(w.eventCount("MenuCrossPromo"), 3);
    EXPECT_EQ(w.eventCount("MenuCrossPromo" + std::to_string(right)), 1);
    EXPECT_EQ(w.eventCount("MenuNextWorld"), 1);
}

TEST(SceneMenu, ThePromotionsTurnEveryFiveSecondsWithinTheirDistributions) {
    LobbyWorld w;
    std::set<int> left, right;
    // 60 turns of 5 s, five minutes on the virtual clock, give each promotion many draws.
    for (int turn = 0; turn < 60; ++turn) {
        left.insert(w.state()["newGameIndex"].get<int>());
        right.insert(w.state()["newGameRightIndex"].get<int>());
        w.wait(5000);
    }
    EXPECT_EQ(left, (std::set<int>{7, 9}));
    EXPECT_TRUE(std::includes(std::set<int>{2, 3, 4, 5, 6}.begin(), std::set<int>{2, 3, 4, 5, 6}.end(),
                              right.begin(), right.end()));
    // Of the right side's games only these two are required to turn up in the run.
    EXPECT_TRUE(right.count(2) && right.count(4));
    const auto* sheet = dynamic_cast<Sprite*>(w.object(SceneMenu::kNewGame));
    ASSERT_NE(sheet, nullptr);
    // The index is also the frame of the picture sheet, so the picture shown and the link opened
    // belong to the same game.
    EXPECT_EQ(sheet->sheetFrame(), w.state()["newGameIndex"].get<int>());
}

TEST(SceneMenu, ButtonsLogTheirEventsAndAskForTheirAds) {
    struct Case {
        const char* button;
        bool simulator;
        std::vector<std::string> events;
        // Empty means that no log line is looked for, not that none may be written.
        const char* logLine;
    };
    const std::vector<Case> cases{
        {"FreeCoins", false, {"MenuFreeCoins"}, "rewarded video requested: MenuFreeCoins"},
        {"MoreGames", false, {"MenuMoreGamesClicked"}, "interstitial requested: MenuMoreGames"},
        {"ComingSoon", false, {"MenuComingSoon"}, "rewarded video requested: MenuComingSoon"},
        {"Option", false, {"MenuOptions"}, ""},
        {"Star", false, {"MenuStar", "BuyCoinsOpen"}, ""},  // the shop logs its opening too
        {"BuyCoins", false, {"MenuBuyCoins", "BuyCoinsAdOpen"}, ""},
        {"Buy2", false, {"MenuBuyGems", "BuyGemsOpen"}, ""},
        {"FreeCoins", true, {}, ""},
        {"ComingSoon", true, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.simulator ? " in the simulator" : ""));
        LobbyWorld w({.simulator = c.simulator});
        w.tap(c.button);
        w.wait(600);
        // Leaves out the first event, BootupTotal, which entering the lobby logs before any button
        // is touched.
        const std::vector<std::string> after(w.events().begin() + 1, w.events().end());
        EXPECT_EQ(after, c.events);
        if (*c.logLine) {
            EXPECT_EQ(w.log.count(c.logLine), 1);
        }
        // In the simulator the two video buttons log nothing and ask for no video; the 3,000 coins
        // are added to the starting 300,000 directly.
        if (c.simulator) {
            EXPECT_EQ(gameSettings.totalAmount.get(), 303000);  // the video's bonus at once
        }
    }
}

TEST(SceneMenu, TheOptionsPanelOpensOverTheLobby) {
    LobbyWorld w;
    w.tap("Option");
    w.wait(300);
    // The panel lies over the lobby as an overlay, so it is found through overlay() and not
    // through scene().
    EXPECT_EQ(w.overlay(), "SceneOption");
    w.tap("Back");
    w.wait(300);
    EXPECT_EQ(w.overlay(), "");
}

TEST(SceneMenu, AnInterstitialIsAskedAtEveryEntryAMinuteAfterTheFirstStart) {
    struct Case {
        std::int64_t sinceFirstStart;
        bool asks;
    };
    // The minute must be over: at exactly 60 s nothing is asked, at 61 s it is.
    for (const Case c : {Case{60, false}, Case{61, true}}) {
        LobbyWorld w(
            {.adjust = [&](GameSettings& s) { s.firstStartTime = test::kLobbyClock - c.sinceFirstStart; }});
        EXPECT_EQ(w.eventCount("BootupTotal"), 1);
        EXPECT_EQ(w.eventCount("BootupInterstitialTotal"), c.asks ? 1 : 0);
        EXPECT_EQ(w.log.count("interstitial requested: Bootup"), c.asks ? 1 : 0);
        // A trip to a world and back enters the lobby a second time. The events double, so the
        // request belongs to each entry and not to the start of the app.
        w.tap("SceneBoardPirate");
        w.wait(300);
        w.tap("Menu");
        w.wait(300);
        EXPECT_EQ(w.scene(), SceneMenu::kName);
        EXPECT_EQ(w.eventCount("BootupTotal"), 2);
        EXPECT_EQ(w.eventCount("BootupInterstitialTotal"), c.asks ? 2 : 0);
    }
}

TEST(SceneMenu, TheMusicFollowsTheSoundSwitchFromTheNextFrame) {
    LobbyWorld w;
    w.wait(100);
    EXPECT_TRUE(w.app->audio().isPlaying(1));
    // Set directly in the settings, with no button pressed: the lobby has to notice the change by
    // itself, and one step is all it gets, in both directions.
    gameSettings.soundOn = false;
    w.app->step();
    EXPECT_FALSE(w.app->audio().isPlaying(1));
    gameSettings.soundOn = true;
    w.app->step();
    EXPECT_TRUE(w.app->audio().isPlaying(1));
}

}  // namespace
}  // namespace kelvarro
