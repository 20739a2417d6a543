// The board's keys through the driver: each presses the board's own button,
// so the button's handler and its log do the work, and only while a touch
// could press it.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "core/UtilityBasic.h"
#include "runtime/SceneManager.h"

namespace kelvarro {
namespace {

using test::BoardWorld;

TEST(BoardKeys, SpaceOrEnterSpinsOnceAsATapOfSpinWould) {
    for (const char* key : {"Space", "Return", "Keypad Enter"}) {
        SCOPED_TRACE(key);
        BoardWorld w(MachineId::Pirate, 6);
        w.command(std::string("key \"") + key + "\"");
        EXPECT_EQ(w.board()["spinsPlayed"], 1);
        EXPECT_FALSE(w.board()["isAutospin"]);
        EXPECT_EQ(w.log.count("Spin pressed"), 1);
        EXPECT_EQ(gameSettings.totalAmount.get(), 300000 - 4000);
    }
}

TEST(BoardKeys, AHeldSpaceStartsAutospinOnlyPastTheAutospinTimeAndAPressStopsIt) {
    BoardWorld w(MachineId::Pirate, 6);
    w.command("keyhold Space 1000");
    EXPECT_FALSE(w.board()["isAutospin"]);
    EXPECT_EQ(w.board()["spinsPlayed"], 1);
    w.until("idle", 30000);

    w.command("keyhold Space 1034");
    EXPECT_TRUE(w.board()["isAutospin"]);
    EXPECT_EQ(w.board()["spinsPlayed"], 2);
    EXPECT_EQ(w.log.count("auto spin is on"), 1);

    w.command("key Space");  // lands on the autospin picture, which stops it
    EXPECT_FALSE(w.board()["isAutospin"]);
    EXPECT_EQ(w.log.count("auto spin is off"), 1);
    EXPECT_TRUE(w.button("Spin").effectivelyVisible());
}

TEST(BoardKeys, TheArrowsAndPlusMinusMoveTheBetAndSaveIt) {
    BoardWorld w(MachineId::Jaguar, 1);
    const int start = gameSettings.lineMultiplier.get();
    w.command("key Up");
    w.command("key +");
    EXPECT_EQ(gameSettings.lineMultiplier.get(),
              UtilityBasic::increaseLineMultiplier(UtilityBasic::increaseLineMultiplier(start)));
    EXPECT_EQ(w.store.load(0)->lineMultiplier.get(), gameSettings.lineMultiplier.get());
    w.command("key Down");
    w.command("key -");
    EXPECT_EQ(gameSettings.lineMultiplier.get(), start);
    EXPECT_EQ(w.log.count("PlusBet pressed"), 2);
    EXPECT_EQ(w.log.count("MinusBet pressed"), 2);
}

TEST(BoardKeys, BOpensTheDrawerWhereOneIsNoBoostAndTwoToFiveTheBoosts) {
    BoardWorld w(MachineId::Deer, 1);
    w.command("key B");
    EXPECT_TRUE(w.board()["drawerOpen"]);
    struct Step {
        const char* key;
        int boost;
        const char* logged;  // what the press adds to the log once; "off" for nothing when none is lit
        int times;
    };
    for (const Step s : {Step{"3", 3, "Use3 on released", 1}, Step{"5", 5, "Use5 on released", 1},
                         Step{"1", 1, "Use5 off released", 1}, Step{"1", 1, " off ", 0},
                         Step{"2", 2, "Use2 on released", 1}}) {
        SCOPED_TRACE(s.key);
        const int before = w.log.count(s.logged);
        w.command(std::string("key ") + s.key);
        EXPECT_EQ(w.board()["useBoostNumber"], s.boost);
        EXPECT_EQ(w.log.count(s.logged), before + s.times);
    }
    w.command("key B");
    EXPECT_FALSE(w.board()["drawerOpen"]);
    EXPECT_EQ(w.log.count("Boost pressed"), 2);
}

// A key whose button is disabled, hidden or out of view does what a touch
// there would do: nothing.
TEST(BoardKeys, AKeyOnADisabledOrHiddenButtonDoesNothing) {
    BoardWorld w(MachineId::Pirate, 6);
    w.command("key 4");  // the drawer is closed: its switches lie below the screen
    EXPECT_EQ(w.board()["useBoostNumber"], 1);

    w.command("key Space");  // spinning: the bar is disabled, but for Spin, which lands the reels
    ASSERT_FALSE(w.button("Menu").isEnabled());
    const int bet = gameSettings.lineMultiplier.get();
    for (const char* key : {"Space", "Up", "Down", "B", "P", "Escape"})
        w.command(std::string("key ") + key);
    EXPECT_EQ(w.board()["spinsPlayed"], 1);
    EXPECT_EQ(gameSettings.lineMultiplier.get(), bet);
    EXPECT_FALSE(w.board()["drawerOpen"]);
    EXPECT_EQ(w.app->scenes().currentName(), "SceneBoardPirate");
    EXPECT_EQ(w.app->scenes().overlay(), nullptr);
    for (const char* id : {"Spin", "PlusBet", "MinusBet", "Boost", "PayTable", "Menu"})
        EXPECT_EQ(w.log.count(std::string(id) + " pressed"), id == std::string("Spin") ? 2 : 0) << id;
    EXPECT_EQ(w.log.count("quick stop"), 1);

    w.until("idle", 30000);
    w.wait(1000);
    w.command("key B");
    w.command("key Space");  // the open drawer holds the bar
    EXPECT_EQ(w.board()["spinsPlayed"], 1);
}

TEST(BoardKeys, POpensThePaytableTheArrowsTurnItAndEscapeClosesItThenLeavesTheBoard) {
    BoardWorld w(MachineId::Pirate, 6);
    w.command("key P");
    w.command("expect-scene SceneInfoPirate");
    auto page = [&] { return w.app->scenes().overlay()->state()["currentPage"].get<int>(); };
    w.command("key Right");
    EXPECT_EQ(page(), 2);
    w.command("key Left");
    w.command("key Left");
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(w.log.count("next pressed"), 1);
    EXPECT_EQ(w.log.count("prev pressed"), 2);
    w.command("key Escape");
    w.wait(300);
    EXPECT_EQ(w.app->scenes().overlay(), nullptr);
    EXPECT_EQ(w.app->scenes().currentName(), "SceneBoardPirate");  // the overlay took the key
    w.command("key Escape");
    w.command("expect-scene SceneMenu");
    EXPECT_EQ(w.log.count("Menu pressed"), 1);
}

TEST(BoardKeys, EscapeClosesEachOverlayThroughItsOwnCloseButton) {
    for (const char* opener : {"Option", "Buy", "Buy2"}) {
        SCOPED_TRACE(opener);
        BoardWorld w(MachineId::Jaguar, 1);
        w.tap(opener);
        w.wait(300);
        ASSERT_NE(w.app->scenes().overlay(), nullptr);
        w.command("key Escape");
        w.wait(300);
        EXPECT_EQ(w.app->scenes().overlay(), nullptr);
        EXPECT_EQ(w.log.count("Back pressed"), 1);
        EXPECT_EQ(w.app->scenes().currentName(), "SceneBoardJaguar");
    }
}

// One Escape closes one thing: the last spins opened from the options panel
// go back to the panel, the panel to the board, and only then does Escape leave.
TEST(BoardKeys, EachEscapeClosesOnlyTheTopmostOverlay) {
    BoardWorld w(MachineId::Deer, 1);
    w.tap("Option");
    w.wait(300);
    w.tap("Recall");
    w.wait(300);
    EXPECT_EQ(w.app->scenes().overlayNames(), (std::vector<std::string>{"SceneOption", "SceneRecall"}));
    const std::vector<std::vector<std::string>> after{{"SceneOption"}, {}};
    for (const auto& overlays : after) {
        w.command("key Escape");
        w.wait(300);
        EXPECT_EQ(w.app->scenes().overlayNames(), overlays);
        EXPECT_EQ(w.app->scenes().currentName(), "SceneBoardDeer");
    }
    w.command("key Escape");
    w.command("expect-scene SceneMenu");
}

// The free coins' "Play Now!" is the alert's only button but no "no": Escape
// closes the alert without an answer, and only a press of the button asks for an ad.
TEST(BoardKeys, EscapeClosesAnAlertWithoutANoButtonUnansweredAndGoesNoFurther) {
    BoardWorld w(MachineId::Pirate, 6, [](GameSettings& s) { s.startTime = 0; });
    w.tap("FreeCoins");
    ASSERT_NE(w.app->alerts().current(), nullptr);
    const auto asked = [&] { return w.log.count("interstitial requested: ScenePirateFreeCoins"); };
    EXPECT_EQ(asked(), 0);
    w.command("key Space");  // the alert takes every key
    EXPECT_EQ(w.board()["spinsPlayed"], 0);
    w.command("key Escape");
    EXPECT_EQ(w.app->alerts().current(), nullptr);
    EXPECT_EQ(asked(), 0);
    EXPECT_EQ(w.app->scenes().currentName(), "SceneBoardPirate");
}

TEST(BoardKeys, MSwitchesTheSoundAndSavesItAndOnTheOptionsPanelItIsTheSwitch) {
    BoardWorld w(MachineId::Pirate, 6);
    ASSERT_TRUE(gameSettings.soundOn.get());
    w.command("key M");
    EXPECT_FALSE(gameSettings.soundOn.get());
    EXPECT_FALSE(w.store.load(0)->soundOn.get());
    w.command("key M");
    EXPECT_TRUE(w.store.load(0)->soundOn.get());

    w.tap("Option");
    w.wait(300);
    w.command("key M");
    EXPECT_FALSE(w.store.load(0)->soundOn.get());
    EXPECT_EQ(w.log.count("SoundOn pressed"), 1);
    EXPECT_EQ(w.app->scenes().overlay()->state()["soundShown"], "SoundOff");
}

}  // namespace
}  // namespace kelvarro
