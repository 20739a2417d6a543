// The spin cycle on the three boards, through the driver on the virtual clock.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "core/GlobalVariable.h"
#include "runtime/SceneManager.h"

namespace kelvarro {
namespace {

using test::BoardWorld;

// Leaves out pendingCredit, where part of a win can still sit, so a test that compares exact
// balances must first let the credit finish.
std::int64_t coins() {
    return gameSettings.totalAmount.get();
}

// Plays one spin from the Spin button until the board is idle again and its credit is in.
void spinToIdle(BoardWorld& w) {
    w.tap("Spin");
    // until checks the phase before its first step, so this relies on the tap having already taken
    // the board out of idle; otherwise it would return at once.
    w.until("idle", 30000);
    w.wait(500);
}

TEST(BoardCycle, AHoldOfExactlyTheAutospinTimeSpinsOnceAndOneFrameMoreStartsAutospin) {
    BoardWorld w(MachineId::Pirate, 6);
    w.command("hold Spin 1000");
    auto state = w.board();
    EXPECT_FALSE(state["isAutospin"]);
    EXPECT_EQ(state["spinsPlayed"], 1);  // the release spun once
    w.until("idle", 30000);

    // The same world plays on, so spinsPlayed carries over from the first hold: 1 becomes 2. The
    // extra 34 ms is the one frame that takes the hold past the limit.
    w.command("hold Spin 1034");
    state = w.board();
    EXPECT_TRUE(state["isAutospin"]);
    EXPECT_EQ(state["spinsPlayed"], 2);  // the release that ended the long press spun nothing more
    EXPECT_FALSE(w.button("Spin").effectivelyVisible());
    EXPECT_TRUE(w.object("SpinAuto")->effectivelyVisible());
    EXPECT_EQ(w.log.count("auto spin is on"), 1);
}

TEST(BoardCycle, ACancelledTouchNeverSpins) {
    BoardWorld w(MachineId::Jaguar, 1);
    // From the Spin button (3.3, 2.8 eighths) to the board's centre, released there.
    w.command("drag 264 126 0 0 200");
    // Gives a wrongly started spin time to show up in the counter, the phase and the balance.
    w.wait(2000);
    EXPECT_EQ(w.board()["spinsPlayed"], 0);
    EXPECT_EQ(w.phase(), "idle");
    EXPECT_EQ(coins(), 300000);
}

TEST(BoardCycle, AutospinWithTooFewCoinsEndsInTheCoinsAlertAndTakesNothing) {
    // A Pirate spin costs 4000 at the default bet, so 3999 is one coin short. The hold is long
    // enough to switch autospin on, and the refused bet then has to switch it off again.
    BoardWorld w(MachineId::Pirate, 1, [](GameSettings& s) { s.totalAmount = 3999; });
    w.command("hold Spin 1100");
    w.command("expect-alert \"Insufficient Coins\"");
    EXPECT_EQ(w.app->alerts().current()->message,
              "You don't have sufficient coins to make this spin. Get more coins right now!");
    EXPECT_EQ(w.app->alerts().current()->buttons, (std::vector<std::string>{"Next Time", "Get More Now"}));
    EXPECT_FALSE(w.board()["isAutospin"]);
    EXPECT_TRUE(w.button("Spin").effectivelyVisible());
    EXPECT_TRUE(w.button("Spin").isEnabled());
    EXPECT_EQ(coins(), 3999);
    EXPECT_EQ(gameSettings.totalSpinTimes.SceneBoardPirate.get(), 0);
    EXPECT_EQ(w.log.count("auto spin is off"), 1);
}

TEST(BoardCycle, ABoostBeyondTheGemsIsRefusedAndTheCoinsAlertComesFirst) {
    struct Case {
        std::int64_t coins;
        std::int64_t gems;
        const char* alert;
    };
    // Both cases hold too few gems for boost 3. With 300000 coins the spin gets as far as the gem
    // check; with 100 coins both checks would fail, so the alert shown reveals which one runs
    // first.
    for (const Case c : {Case{300000, 2, "Insufficient Gems"}, Case{100, 2, "Insufficient Coins"}}) {
        BoardWorld w(MachineId::Deer, 1, [&](GameSettings& s) {
            s.totalAmount = c.coins;
            s.totalGem = c.gems;
        });
        w.tap("Boost");
        w.tap("Use3");
        // Closes the drawer again, because an open drawer blocks the bar and the Spin tap below
        // would do nothing.
        w.tap("Boost");
        EXPECT_EQ(w.board()["useBoostNumber"], 3);
        w.tap("Spin");
        w.command(std::string("expect-alert \"") + c.alert + "\"");
        EXPECT_EQ(coins(), c.coins);
        EXPECT_EQ(gameSettings.totalGem.get(), c.gems);
        EXPECT_EQ(w.board()["spinsPlayed"], 0);
    }
}

TEST(BoardCycle, TheTitleBoardsButtonsComeBackAbout510MsAfterThePayout) {
    BoardWorld w(MachineId::Pirate, 6);  // the second spin: no feature, no jackpot symbol, a small win
    spinToIdle(w);
    w.tap("Spin");
    w.until("jackpot");  // the payout has run: the jackpot step is due
    // Read before the win reaches the balance, so the final check proves that all 2100 coins
    // arrive between the jackpot step and idle.
    const std::int64_t credited = gameSettings.totalAmount.get();
    EXPECT_FALSE(w.button("Spin").isEnabled());
    const double back = w.until("idle");
    // The tolerance is about one frame, since until can notice a phase change only after a whole
    // step.
    EXPECT_NEAR(back, 510, 34);
    EXPECT_TRUE(w.button("Spin").isEnabled());
    EXPECT_TRUE(w.button("Menu").isEnabled());
    EXPECT_EQ(w.board()["lastWin"], 2100);
    EXPECT_EQ(coins(), credited + 2100);  // the win was fully in before the buttons came back
}

TEST(BoardCycle, AScatterTriggerGivesExactlyItsFreeSpinsAndARetriggerAddsWithoutResettingTheTotal) {
    BoardWorld w(MachineId::Jaguar, 8);  // free spins on the first spin, again on the sixth
    // The single tap of the test: the free spins start by themselves, so the loop below only steps
    // and watches.
    w.tap("Spin");
    int announced = 0, maxLeft = 0;
    std::int64_t lastTotal = 0;
    bool totalShown = false, overlayBefore = false;
    while (w.app->now() < 300000) {
        w.app->step();
        Scene* overlay = w.app->scenes().overlay();
        const bool freeSpinOverlay = overlay && overlay->name() == "SceneBonusFreeSpin";
        // Counts the frame on which the overlay appears, not the frames it stays up: hidden,
        // shown, shown, hidden, shown adds 2.
        announced += freeSpinOverlay && !overlayBefore;
        overlayBefore = freeSpinOverlay;
        // Latched, because the total's overlay may be gone again by the time the loop ends.
        totalShown = totalShown || (overlay && overlay->name() == "SceneBonusFreeSpinTotalWin");
        const auto state = w.board();
        if (state["isFreespin"]) {
            maxLeft = std::max(maxLeft, state["freespinLeft"].get<int>());
            EXPECT_GE(state["freeSpinTotalWin"].get<std::int64_t>(), lastTotal);  // never reset mid-series
            lastTotal = state["freeSpinTotalWin"];
            EXPECT_FALSE(w.button("Menu").isEnabled());
        }
        // The spinsPlayed condition keeps an idle phase around the trigger spin, before any free
        // spin has run, from ending the loop early.
        if (!state["isFreespin"] && state["phase"] == "idle" && state["spinsPlayed"] > 1)
            break;
    }
    const auto state = w.board();
    EXPECT_EQ(announced, 2);
    EXPECT_TRUE(totalShown);
    // The sixth spin is the fifth free one, so the retrigger finds 2 left and makes them 9: 1 + 5
    // + 9 = 15. A retrigger that reset the count to 7 would give 13.
    EXPECT_EQ(state["spinsPlayed"], 1 + 7 + 7);  // the trigger spin, then seven free spins per trigger
    EXPECT_EQ(state["freespinLeft"], 0);
    EXPECT_EQ(state["freeSpinTotalWin"], lastTotal);
    EXPECT_TRUE(w.button("Menu").isEnabled());
    EXPECT_FALSE(w.object("SpinFree")->effectivelyVisible());
}

TEST(BoardCycle, DeerFireRespinsComeEvery1200MsAfterEachPayoutAndCostNothing) {
    BoardWorld w(MachineId::Deer, 5);  // the fourth spin is scripted with the fire column
    for (int i = 0; i < 3; ++i)
        spinToIdle(w);
    const std::int64_t before = coins();
    const std::int64_t lastWinBefore = w.board()["lastWin"];
    // The price of the one paid spin; the balance must stay at before - bet through both re-spins.
    const std::int64_t bet = 100 * 30;
    w.tap("Spin");
    const double start = w.app->now();
    // Holds the start times relative to the tap, with the paid spin at 0.
    std::vector<double> starts{0};
    double heldAt = -1;
    while (w.app->now() - start < 20000) {
        w.app->step();
        const auto state = w.board();
        if (heldAt < 0 && state["SuperSpinLeft"] == 2)
            heldAt = w.app->now() - start;
        // Three spins were played beforehand, so the paid spin makes 4, which is not above 3 + 1.
        // The first re-spin makes 5 and is recorded, then 6 is compared with 3 + 2.
        if (state["spinsPlayed"].get<int>() > 3 + static_cast<int>(starts.size())) {
            starts.push_back(w.app->now() - start);
            EXPECT_EQ(coins(), before - bet) << "a re-spin took coins";
            EXPECT_EQ(state["lastWin"], lastWinBefore) << "a grid before the last re-spin was paid";
        }
        if (state["phase"] == "idle")
            break;
    }
    // Must stop the test on failure, as starts[1] and starts[2] are read below.
    ASSERT_EQ(starts.size(), 3U);
    EXPECT_NEAR(heldAt, 666.7, 34);
    // Time from a spin's start to its payout. With the 1200 ms pause the re-spins are due at
    // 4733.3 and 9466.6 ms.
    const double T = 3533.3;
    EXPECT_NEAR(starts[1], T + 1200, 34);
    EXPECT_NEAR(starts[2], 2 * (T + 1200), 34);
    EXPECT_FALSE(w.board()["isSuperSpin"]);
    EXPECT_EQ(w.board()["lastWin"], 6900);  // the grid after the second re-spin, as the simulator pays it
}

TEST(BoardCycle, TheBetButtonsAtTheEndsOfTheLadderPlayAndSaveNothing) {
    struct Case {
        std::int64_t multiplier;
        const char* button;
        std::int64_t after;
    };
    // The first two cases press against the ends of the ladder; the last two move away from them,
    // showing that the same buttons do work, save and sound there.
    for (const Case c : {Case{100, "MinusBet", 100}, Case{10000000, "PlusBet", 10000000},
                         Case{100, "PlusBet", 200}, Case{10000000, "MinusBet", 5000000}}) {
        BoardWorld w(MachineId::Jaguar, 1, [&](GameSettings& s) { s.lineMultiplier = c.multiplier; });
        w.wait(3000);  // the board's opening sound is over
        // Start-up may save too, so the check compares against this count instead of zero.
        const std::size_t saves = w.store.saveCount();
        w.tap(c.button);
        EXPECT_EQ(gameSettings.lineMultiplier.get(), c.after) << c.button;
        const bool moved = c.after != c.multiplier;
        EXPECT_EQ(w.store.saveCount(), saves + (moved ? 1 : 0)) << c.button;
        // With no audio device open, silence is expected even when the bet moved, so the test also
        // holds on a machine without sound.
        EXPECT_EQ(w.app->audio().isPlaying(2), moved && w.app->audio().deviceOpen()) << c.button;
    }
}

TEST(BoardCycle, ABoardEnteredAnewStartsIdleWithNoBoost) {
    BoardWorld w(MachineId::Pirate, 6);
    w.tap("Boost");
    w.tap("Use3");
    w.tap("Boost");
    spinToIdle(w);
    // Makes sure there is a win to forget; otherwise the lastWin check after re-entry would prove
    // nothing.
    EXPECT_GT(w.board()["lastWin"].get<std::int64_t>(), 0);
    w.tap("Menu");
    w.command("expect-scene SceneMenu");
    w.tap("SceneBoardPirate");
    w.command("expect-scene SceneBoardPirate");
    const auto state = w.board();
    EXPECT_EQ(state["phase"], "idle");
    // 1 stands for no boost, so the 3 chosen before leaving must not survive.
    EXPECT_EQ(state["useBoostNumber"], 1);
    EXPECT_FALSE(state["drawerOpen"]);
    EXPECT_EQ(state["lastWin"], 0);
    EXPECT_FALSE(state["isAutospin"]);
    EXPECT_TRUE(w.button("Spin").isEnabled());
    EXPECT_FALSE(w.object("Use3")->effectivelyVisible());  // the badge
}

TEST(BoardCycle, FreeSpinsEndingInAutospinLeaveTheBarToAutospinAndALeftBoardPlaysNoMore) {
    // Free spins on the first spin; no review prompt may stand in the way of the Menu button.
    BoardWorld w(MachineId::Jaguar, 8, [](GameSettings& s) { s.showReview = false; });
    w.command("hold Spin 1100");
    // The trigger and its 14 free spins make 15, so the sixteenth is the first spin autospin plays
    // after the series.
    while (w.app->now() < 200000 && w.board()["spinsPlayed"].get<int>() < 16)
        w.app->step();
    auto state = w.board();
    ASSERT_TRUE(state["isAutospin"]);
    ASSERT_FALSE(state["isFreespin"]);
    // The end of the free spins must not re-enable the bar while autospin still holds it.
    EXPECT_FALSE(w.button("Menu").isEnabled());
    EXPECT_FALSE(w.button("Boost").isEnabled());

    w.tap("SpinAuto");
    w.until("idle", 30000);
    EXPECT_TRUE(w.button("Menu").isEnabled());
    w.tap("Menu");
    w.command("expect-scene SceneMenu");
    // Uses the settings' counter because the board is no longer the current scene. A spin left
    // scheduled by the old board would raise it during the wait.
    const auto spins = gameSettings.totalSpinTimes.SceneBoardJaguar.get();
    w.wait(20000);
    EXPECT_EQ(gameSettings.totalSpinTimes.SceneBoardJaguar.get(), spins);
}

TEST(BoardCycle, JaguarLogsItsSpinEventsEvenForARefusedSpin) {
    BoardWorld w(MachineId::Jaguar, 1, [](GameSettings& s) { s.totalGem = 0; });
    w.tap("Boost");
    w.tap("Use2");
    w.tap("Boost");
    w.tap("Spin");
    w.command("expect-alert \"Insufficient Gems\"");
    w.command("alert 1");
    w.tap("Boost");
    w.tap("Use2");  // the selected switch: back to no boost
    w.tap("Boost");
    w.tap("Spin");
    // The refused spin leaves one event and the accepted one two, in this order.
    EXPECT_EQ(w.analytics->events,
              (std::vector<std::string>{"SceneJaguarSpin", "SceneJaguarSpin", "SceneJaguarSpin5000"}));
}

}  // namespace
}  // namespace kelvarro
