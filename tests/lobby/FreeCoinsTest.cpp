// The timed free coins of the lobby and of the boards: amounts by level, the
// countdowns on the virtual wall clock, the alerts with their button orders,
// the speed-up for gems and the credits.
#include <gtest/gtest.h>

#include "monetization/SceneBuyGems.h"

#include <limits>
#include <regex>

#include "LobbyFixture.h"
#include "lobby/FreeCoins.h"

namespace kelvarro {
namespace {

using test::kLobbyClock;
using test::LobbyWorld;

// Adjacent literals join into one string, so the odd breaks do not show in the message. The amount
// is the lobby's for level 1, written with its thousands separator.
const std::string kAwarded2000 =
    "Congratulations! You just received 2,000 free coins! Continue playing, and get higher free coin amounts "
    "as "
    "you reach higher levels!";

// Reads the live balance, not the saved one. Coins still owed to a gradual credit are not in it,
// which is why some checks wait before they read the full sum.
std::int64_t coins() {
    return gameSettings.totalAmount.get();
}

// The board's countdown: its only text that reads as one.
std::string boardCountdown(LobbyWorld& w) {
    // The whole text has to match, so a longer text that merely contains a time is passed over.
    // The pattern is built once because each call walks the whole scene.
    static const std::regex countdown(R"(\d\d:\d\d:\d\d|now!)");
    std::string found;
    forEachObject(w.app->scenes().current()->view(), [&](DisplayObject& o) {
        // The kind is tested first, as the cast is valid for a Text alone. With no match the
        // result stays empty, which equals neither a time nor "now!".
        if (o.kind() == Kind::Text && std::regex_match(static_cast<Text&>(o).text(), countdown))
            found = static_cast<Text&>(o).text();
    });
    return found;
}

TEST(FreeCoins, AmountsGrowWithTheLevelUpToTheirCaps) {
    struct Case {
        int level;
        std::int64_t lobby, board;
    };
    // The lobby pays 2000 and 500 more for each level above the first: level 56 gives 2000 + 55 *
    // 500 = 29500, and level 57 reaches the cap of 30000. A board pays 1000 per level and reaches
    // its cap of 10000 at level 10.
    for (const Case c :
         {Case{1, 2000, 1000}, Case{2, 2500, 2000}, Case{5, 4000, 5000}, Case{10, 6500, 10000},
          Case{20, 11500, 10000}, Case{56, 29500, 10000}, Case{57, 30000, 10000}, Case{400, 30000, 10000}}) {
        EXPECT_EQ(FreeCoins::menuBonusAmount(c.level), c.lobby) << c.level;
        EXPECT_EQ(FreeCoins::freeBonusAmount(c.level), c.board) << c.level;
    }
}

TEST(FreeCoins, TheCountdownReadsTheRemainingTimeOrNow) {
    EXPECT_EQ(FreeCoins::countdownText(3600), "01:00:00");
    EXPECT_EQ(FreeCoins::countdownText(1), "00:00:01");
    EXPECT_EQ(FreeCoins::countdownText(0), "now!");
    // Below zero reads the same as zero, so a bonus left waiting for days never shows a negative
    // time.
    EXPECT_EQ(FreeCoins::countdownText(-5), "now!");
    // The start lies 100 seconds after the present, so the wait grows instead of failing: 3600 +
    // 100 = 3700 seconds.
    EXPECT_EQ(FreeCoins::countdownText(FreeCoins::remaining(1000, 1100, 3600)),
              "01:01:40");  // clock set back
}

TEST(FreeCoins, ANewPlayerCollectsTheLobbyBonusAndTheClockRestartsForAnHour) {
    LobbyWorld w;
    EXPECT_EQ(w.state()["menuBonusCountdown"], "now!");
    w.tap("CollectFreeCoins");
    EXPECT_EQ(coins(), 302000);  // at once
    ASSERT_NE(w.alert(), nullptr);
    EXPECT_EQ(w.alert()->title, "Free Coins Awarded!");
    EXPECT_EQ(w.alert()->message, kAwarded2000);
    EXPECT_EQ(w.alert()->buttons, (std::vector<std::string>{"Play Now!"}));
    EXPECT_EQ(gameSettings.menuBonusStartTime.get(), w.app->device().wallSeconds());
    // The countdown text follows on the next step, not at the moment of the tap.
    w.app->step();
    EXPECT_EQ(w.state()["menuBonusCountdown"], "01:00:00");
    w.wait(1000);
    EXPECT_EQ(w.state()["menuBonusCountdown"], "00:59:59");
    // Buttons are counted from 1. The last event and the request for an interstitial hang on this
    // answer, not on the payment before it.
    w.answer(1);
    EXPECT_EQ(w.events(), (std::vector<std::string>{"BootupTotal", "MenuCollectFreeCoins",
                                                    "MenuCollectFreeCoinsAddBonus", "CollectFreeCoins"}));
    EXPECT_EQ(w.log.count("interstitial requested: CollectFreeCoins"), 1);
}

TEST(FreeCoins, AnAwardClosedWithoutItsButtonAsksForNothing) {
    LobbyWorld w;
    w.tap("CollectFreeCoins");
    w.app->alerts().dismiss();
    EXPECT_EQ(w.eventCount("CollectFreeCoins"), 0);
    EXPECT_EQ(w.log.count("interstitial requested: CollectFreeCoins"), 0);
}

TEST(FreeCoins, TheLobbyPaysAtExactlyZeroAndByTheLevelItWasBuiltWith) {
    LobbyWorld w({.adjust = [](GameSettings& s) {
        // Exactly one hour ago, so nothing remains: the edge itself already counts as due.
        s.menuBonusStartTime = kLobbyClock - 3600;
        // Set before the lobby is built, since the amount goes by the level it had then. Level 57
        // pays the full 30000.
        s.totalScore = 5700;  // level 57
    }});
    w.tap("CollectFreeCoins");
    EXPECT_EQ(coins(), 330000);
}

TEST(FreeCoins, BeforeTheHourTheLobbyOffersTheSpeedUpForFourGems) {
    struct Case {
        std::int64_t gems;
        std::vector<std::string> buttons;
        int press;
        std::int64_t gemsAfter, coinsAfter;
        std::vector<std::string> events;
    };
    // With enough gems the paying button stands second, without them "Get Gems" stands first, so
    // the same press number means different things in different rows.
    const std::vector<Case> cases{
        {4,
         {"Next Time", "Use Gems"},
         2,
         0,
         302000,
         {"MenuCollectFreeCoins", "MenuCollectFreeCoinsAskUseGems", "MenuCollectFreeCoinsAddBonusUseGems"}},
        {4,
         {"Next Time", "Use Gems"},
         1,
         4,
         300000,
         {"MenuCollectFreeCoins", "MenuCollectFreeCoinsAskUseGems"}},
        {3,
         {"Get Gems", "Next Time"},
         1,
         3,
         300000,
         {"MenuCollectFreeCoins", "MenuCollectFreeCoinsAskBuyGems", "MenuCollectFreeCoinsOrNewStageBuyGems"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gems) + " gems, button " + std::to_string(c.press));
        LobbyWorld w({.adjust = [&](GameSettings& s) {
            s.totalGem = c.gems;
            // Ten seconds into the hour leaves 3590 seconds, the 00:59:50 expected below when the
            // speed-up is not paid for.
            s.menuBonusStartTime = kLobbyClock - 10;
        }});
        w.tap("CollectFreeCoins");
        ASSERT_NE(w.alert(), nullptr);
        EXPECT_EQ(w.alert()->title, "Speed Up!");
        EXPECT_EQ(w.alert()->message, c.gems >= 4 ? "Use 4 gems to win more free coins right now!"
                                                  : "Get more gems to win more free coins right now!");
        EXPECT_EQ(w.alert()->buttons, c.buttons);
        w.answer(c.press);
        EXPECT_EQ(w.alert(), nullptr);  // a paid speed-up shows no award
        EXPECT_EQ(gameSettings.totalGem.get(), c.gemsAfter);
        EXPECT_EQ(coins(), c.coinsAfter);
        // Drops the event that the start of the game logs, leaving those that came from the tap
        // and the answer.
        const std::vector<std::string> after(w.events().begin() + 1, w.events().end());
        EXPECT_EQ(after, c.events);
        w.app->step();
        // Only the row that presses "Use Gems" presses button 2, so the press alone tells whether
        // the clock restarted.
        EXPECT_EQ(w.state()["menuBonusCountdown"], c.press == 2 ? "01:00:00" : "00:59:50");
    }
}

TEST(FreeCoins, ABoardPaysAThousandAtLevelOneGraduallyOrAtOnceOnTheJaguar) {
    for (const char* board : {"SceneBoardPirate", "SceneBoardJaguar", "SceneBoardDeer"}) {
        SCOPED_TRACE(board);
        const bool atOnce = std::string(board) == "SceneBoardJaguar";
        LobbyWorld w({.scene = board});
        EXPECT_EQ(boardCountdown(w), "now!");
        w.tap("FreeCoins");
        // Checks both ways: the Jaguar must have the full sum right after the tap, and the other
        // two must not have it yet.
        EXPECT_EQ(coins() == 301000, atOnce);
        ASSERT_NE(w.alert(), nullptr);
        EXPECT_EQ(w.alert()->title, "Free Coins Awarded!");
        EXPECT_NE(w.alert()->message.find("received 1,000 free coins!"), std::string::npos);
        // Long enough for a gradual credit to finish but less than a second, so the countdown
        // still shows the full half hour.
        w.wait(500);
        EXPECT_EQ(coins(), 301000);
        EXPECT_EQ(boardCountdown(w), "00:30:00");
        w.wait(1000);
        EXPECT_EQ(boardCountdown(w), "00:29:59");
        w.answer(1);
        // Unlike the lobby, a board logs no events for its free coins; the log line below is the
        // trace of the answer.
        EXPECT_TRUE(w.events().empty());
        const std::string prefix =
            std::string("Scene") + (atOnce                                     ? "Jaguar"
                                    : board == std::string("SceneBoardPirate") ? "Pirate"
                                                                               : "Deer");
        EXPECT_EQ(w.log.count("interstitial requested: " + prefix + "FreeCoins"), 1);
    }
}

TEST(FreeCoins, TheBoardBonusIsSharedByTheThreeBoards) {
    LobbyWorld w({.scene = "SceneBoardPirate"});
    w.wait(2000);
    w.tap("FreeCoins");
    w.answer(1);
    // Read right after the collection, because the walk through the menu to the other board takes
    // time.
    const std::int64_t collected = w.app->device().wallSeconds();
    w.tap("Menu");
    w.wait(300);
    w.tap("SceneBoardJaguar");
    w.wait(300);
    ASSERT_EQ(w.scene(), "SceneBoardJaguar");
    EXPECT_EQ(gameSettings.startTime.get(), collected);
    // The expected text is worked out from the time that really passed, so it does not depend on
    // how long the scene changes take.
    EXPECT_EQ(boardCountdown(w),
              FreeCoins::countdownText(1800 - (w.app->device().wallSeconds() - collected)));
    EXPECT_NE(boardCountdown(w), "now!");
    w.tap("FreeCoins");
    ASSERT_NE(w.alert(), nullptr);
    EXPECT_EQ(w.alert()->title, "Speed Up!");
    // The second tap on another board pays nothing: the balance is still 300000 plus the one
    // award.
    EXPECT_EQ(coins(), 301000);
}

TEST(FreeCoins, BeforeTheHalfHourABoardOffersTheSpeedUpForTwoGems) {
    struct Case {
        std::int64_t gems;
        std::vector<std::string> buttons;
        int press;
        std::int64_t gemsAfter, coinsAfter;
    };
    // On a board "Next Time" stands first in both alerts, whereas the lobby puts "Get Gems" first
    // when gems are short.
    for (const Case& c : std::vector<Case>{{2, {"Next Time", "Use Gems"}, 2, 0, 301000},
                                           {1, {"Next Time", "Get Gems"}, 2, 1, 300000},
                                           {2, {"Next Time", "Use Gems"}, 1, 2, 300000}}) {
        SCOPED_TRACE(std::to_string(c.gems) + " gems, button " + std::to_string(c.press));
        LobbyWorld w({.scene = "SceneBoardDeer", .adjust = [&](GameSettings& s) {
                          s.totalGem = c.gems;
                          s.startTime = kLobbyClock;
                      }});
        // Moves the clock at least one second past the start time, so that a restarted clock can
        // be told from an untouched one.
        w.wait(1500);
        w.tap("FreeCoins");
        ASSERT_NE(w.alert(), nullptr);
        EXPECT_EQ(w.alert()->message, c.gems >= 2 ? "Use 2 gems to win more free coins right now!"
                                                  : "Get more gems to win more free coins right now!");
        EXPECT_EQ(w.alert()->buttons, c.buttons);
        // Taken before the answer because the wait after it could carry the clock into the next
        // second.
        const std::int64_t answeredAt = w.app->device().wallSeconds();
        w.answer(c.press);
        w.wait(500);
        EXPECT_EQ(w.alert(), nullptr);
        // Button 2 pays only with enough gems. With one gem the same button leads to the shop, and
        // neither clock, gems nor coins may change.
        const bool paid = c.press == 2 && c.gems >= 2;
        EXPECT_EQ(gameSettings.startTime.get(), paid ? answeredAt : kLobbyClock);
        EXPECT_EQ(gameSettings.totalGem.get(), c.gemsAfter);
        EXPECT_EQ(coins(), c.coinsAfter);
        if (c.gems < 2) {
            ASSERT_NE(w.app->scenes().overlay(), nullptr);  // the gem shop opened
            EXPECT_EQ(w.app->scenes().overlay()->name(), SceneBuyGems::kName);
        }
    }
}

// Whatever moves coins or gems reaches the disk in one save: a stop right after
// it finds the whole change (the coins still owed to a gradual credit count as
// the player's), a stop before finds none of it.
TEST(FreeCoins, EachCollectionIsOneSaveWithItsGemsItsCoinsAndItsClock) {
    struct Case {
        const char* what;
        const char* scene;
        bool due;
        const char* tap;
        int answer;  // 0: no alert to answer
        std::int64_t gems, coins;
    };
    // Games start with 10 gems and 300000 coins. The lobby's speed-up takes 4 gems and a board's
    // takes 2, which leaves 6 and 8; a bonus that is due costs none.
    const std::vector<Case> cases{
        {"lobby, speed-up", "SceneMenu", false, "CollectFreeCoins", 2, 6, 302000},
        {"lobby, due", "SceneMenu", true, "CollectFreeCoins", 0, 10, 302000},
        {"pirate board, speed-up", "SceneBoardPirate", false, "FreeCoins", 2, 8, 301000},
        {"jaguar board, speed-up", "SceneBoardJaguar", false, "FreeCoins", 2, 8, 301000},
        {"deer board, due", "SceneBoardDeer", true, "FreeCoins", 0, 10, 301000},
        {"lobby, the promotion's one-time bonus", "SceneMenu", true, "NewGame", 0, 10, 303000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool lobby = std::string(c.scene) == "SceneMenu";
        LobbyWorld w({.scene = c.scene, .adjust = [&](GameSettings& s) {
                          if (!c.due)
                              (lobby ? s.menuBonusStartTime : s.startTime) = kLobbyClock;
                      }});
        w.wait(1000);
        // Counted after the wait, so that saves made while the game starts are not taken for the
        // collection's.
        const std::size_t before = w.store.saveCount();
        w.tap(c.tap);
        if (c.answer)
            w.answer(c.answer);
        // One save for tap and answer together: opening the alert must not save by itself, and
        // gems and coins must not be written one after the other.
        EXPECT_EQ(w.store.saveCount(), before + 1);
        const GameSettings saved = w.saved();
        EXPECT_EQ(saved.totalGem.get(), c.gems);
        // A gradual credit has not been paid out yet at this moment, so the part still owed is
        // added to the balance.
        EXPECT_EQ(saved.totalAmount.get() + saved.pendingCredit.get(), c.coins);
        // The promotion's bonus has no countdown, so there is no clock to compare.
        if (std::string(c.tap) != "NewGame") {
            EXPECT_EQ((lobby ? saved.menuBonusStartTime : saved.startTime).get(),
                      w.app->device().wallSeconds());
        }
    }
}

TEST(FreeCoins, TheLobbyBonusOnTheLargestBalanceStaysThereAndShowsEveryDigit) {
    // 807 below the largest 64-bit value, so adding 2000 would pass it by 1193. The balance has to
    // stop at the maximum instead of wrapping round to a negative number.
    LobbyWorld w({.adjust = [](GameSettings& s) { s.totalAmount = 9'223'372'036'854'775'000; }});
    w.tap("CollectFreeCoins");
    w.answer(1);
    w.app->step();
    EXPECT_EQ(w.saved().totalAmount.get(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(w.state()["coins"], "9,223,372,036,854,775,807");
}

}  // namespace
}  // namespace kelvarro
