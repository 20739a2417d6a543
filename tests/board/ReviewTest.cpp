// The review prompt after a spin: the title board's counter and good-win
// rule, the jaguar and deer boards' draw against the review frequency, the
// silence in free spins and autospin, and the end of all prompts.
#include <gtest/gtest.h>

#include "core/GameLinks.h"
#include "lobby/LobbyFixture.h"
#include "overlays/UtilityPopup.h"

namespace kelvarro {
namespace {

using test::LobbyWorld;

struct SpinSeen {
    int spinsPlayed = 0;  // in this turn of the Spin button (free spins add theirs)
    std::int64_t win = 0, totalBet = 0;
    int levelBefore = 1, levelAfter = 1;
    bool prompted = false;
};

// The null test comes first because no alert may be open. The title tells the prompt from other
// alerts.
bool reviewOpen(const LobbyWorld& w) {
    return w.alert() && w.alert()->title == UtilityPopup::kReviewTitle;
}

// One press of Spin until the board rests again, the prompt (if any) left open.
SpinSeen spinOnce(LobbyWorld& w) {
    // The state and the coins are read before the tap, since everything below is a difference from
    // them.
    SpinSeen seen;
    const auto before = w.state();
    seen.levelBefore = before["level"];
    const std::int64_t coins = gameSettings.totalAmount;
    w.tap("Spin");
    // The bet is what the balance lost by the tap itself, so it must be read before the frames
    // below can credit a win.
    seen.totalBet = coins - gameSettings.totalAmount;
    // At 30 frames a second this allows 120 seconds. Idle alone does not end the turn: an overlay
    // or an alert may still be up.
    for (int frame = 0; frame < 30 * 120 && !reviewOpen(w); ++frame) {
        w.app->step();
        if (w.state()["phase"] == "idle" && !w.app->scenes().overlay() && !w.alert())
            break;
    }
    // A short wait lets a prompt that opens just after the board goes idle still be seen.
    w.wait(100);
    const auto after = w.state();
    seen.spinsPlayed = after["spinsPlayed"].get<int>() - before["spinsPlayed"].get<int>();
    seen.win = after["lastWin"];
    seen.levelAfter = after["level"];
    seen.prompted = reviewOpen(w);
    return seen;
}

TEST(Review, TheTitleBoardAsksOnAGoodWinOnceItsCounterReachesTwenty) {
    // From level 1, whose spins do not count, into level 2 and on.
    LobbyWorld w({.scene = "SceneBoardPirate"});
    // The counter is the test's own model of the board's count and has to start at the same value.
    // From 10, the tenth eligible spin brings it to 20; after a prompt it restarts at 0 and needs
    // twenty.
    int counter = 10, prompts = 0, levelOneSpins = 0;
    for (int turn = 0; turn < 400 && prompts < 6; ++turn) {
        const SpinSeen spin = spinOnce(w);
        SCOPED_TRACE("turn " + std::to_string(turn) + ", counter " + std::to_string(counter));
        // A turn counts only if it had no free spins, began at level 2 or above and did not change
        // the level. The spin that climbs from level 1 to 2 therefore does not count.
        const bool eligible =
            spin.spinsPlayed == 1 && spin.levelBefore >= 2 && spin.levelAfter == spin.levelBefore;
        if (eligible)
            ++counter;
        levelOneSpins += spin.levelBefore == 1 ? 1 : 0;
        // With a bet of 4000 the win must be at least 12000. A smaller win leaves the counter as
        // it is, so it can pass 20 while waiting for a good one.
        const bool due = eligible && counter >= 20 && spin.win >= 3 * spin.totalBet;
        // Both a missing and an unexpected prompt fail here, and the test stops at once, because
        // the model would no longer match the board on later turns.
        ASSERT_EQ(spin.prompted, due) << "win " << spin.win << " bet " << spin.totalBet;
        if (due) {
            counter = 0;
            ++prompts;
            EXPECT_EQ(w.alert()->buttons,
                      (std::vector<std::string>{"Rate", "Remind Me Later", "No, Thanks"}));
            // Remind Me Later is the answer that keeps prompts on, so the loop can reach the next
            // one.
            w.answer(2);
        }
    }
    // These two checks make sure the run really covered several prompts and the uncounted level 1
    // spins.
    EXPECT_GE(prompts, 4);
    EXPECT_GT(levelOneSpins, 0);
    EXPECT_EQ(w.eventCount("PopupReview"), prompts);
    EXPECT_EQ(w.eventCount("PopupReviewRemindMeLater"), prompts);
    EXPECT_TRUE(gameSettings.showReview.get());
}

TEST(Review, JaguarAndDeerNeverAskBeforeTheEleventhSpinNorOnALosingOne) {
    for (const char* board : {"SceneBoardJaguar", "SceneBoardDeer"}) {
        SCOPED_TRACE(board);
        // A frequency of 1 makes every eligible spin ask, until the first prompt raises it.
        LobbyWorld w({.scene = board, .adjust = [](GameSettings& s) { s.reviewFrequency = 1; }});
        bool prompted = false;
        for (int turn = 0; turn < 60 && !prompted; ++turn) {
            const SpinSeen spin = spinOnce(w);
            // The count is read after the turn, so the eleventh spin reads 11 and is the first
            // that may ask.
            const std::int64_t spins = gameSettings.totalSpinTimes.of(*machineFromName(board));
            prompted = spin.prompted;
            // Unlike on the title board, a win of any size is enough here.
            ASSERT_EQ(spin.prompted, spin.spinsPlayed == 1 && spins > 10 && spin.win > 0)
                << "spin " << spins << " win " << spin.win;
        }
        ASSERT_TRUE(prompted);
        // The prompt itself raises the frequency from 1 to 6 and saves it, before it is answered.
        EXPECT_EQ(gameSettings.reviewFrequency.get(), 6);
        EXPECT_EQ(w.saved().reviewFrequency.get(), 6);
        w.answer(2);
        EXPECT_EQ(gameSettings.reviewFrequency.get(), 6);  // stays raised after "Remind Me Later"
        EXPECT_TRUE(w.events().empty() || w.eventCount("PopupReview") == 0);
    }
}

// The settings remove the other reasons for silence, such as too few spins or a high frequency, so
// that autospin is what keeps the prompt away.
TEST(Review, NoBoardAsksInAutospin) {
    for (const char* board : {"SceneBoardPirate", "SceneBoardJaguar", "SceneBoardDeer"}) {
        SCOPED_TRACE(board);
        LobbyWorld w({.scene = board, .adjust = [](GameSettings& s) {
                          s.reviewFrequency = 1;
                          s.totalScore = 150;
                          s.totalSpinTimes.SceneBoardJaguar = 100;
                          s.totalSpinTimes.SceneBoardDeer = 100;
                      }});
        w.command("hold Spin 1100");
        ASSERT_TRUE(w.state()["isAutospin"]);
        // The prompt is looked for after each frame, over 90 seconds at 30 frames a second, so one
        // that opened only briefly would be caught too.
        for (int frame = 0; frame < 30 * 90; ++frame) {
            w.app->step();
            ASSERT_FALSE(reviewOpen(w)) << "after " << w.state()["spinsPlayed"] << " spins";
            if (w.alert())
                w.answer(1);  // an announcement's or a funds alert, not the prompt
        }
        // More than ten spins must have run, or the silence would prove little.
        EXPECT_GT(w.state()["spinsPlayed"].get<int>(), 10);
    }
}

TEST(Review, RateInTheOptionsEndsEveryPromptAcrossARestart) {
    std::string saved;
    {
        LobbyWorld w;
        w.tap("Option");
        w.tap("Rate");
        // The text is copied out because the store goes away with this world at the end of the
        // block. The worlds below start from it, as after a restart.
        saved = *w.store.text();
    }
    for (const char* board : {"SceneBoardJaguar", "SceneBoardPirate"}) {
        SCOPED_TRACE(board);
        LobbyWorld w({.scene = board, .savedText = saved});
        // These are set on the live settings after loading, so the saved text still decides
        // whether prompts are on.
        gameSettings.reviewFrequency = 1;
        gameSettings.totalSpinTimes.SceneBoardJaguar = 100;
        gameSettings.totalScore = 150;
        int wins = 0;
        for (int turn = 0; turn < 40; ++turn) {
            const SpinSeen spin = spinOnce(w);
            ASSERT_FALSE(spin.prompted);
            wins += spin.win >= 3 * spin.totalBet ? 1 : 0;
            // Other alerts are closed here, since spinOnce does not take the board as rested while
            // one is open.
            if (w.alert())
                w.answer(1);
        }
        // At least one win of three times the bet must occur, so the silence is not just a lack of
        // good wins.
        EXPECT_GT(wins, 0);
    }
}

TEST(Review, ThePromptsAnswersOpenTheStoreOrEndThePromptsAndLogOnlyOnTheTitleBoard) {
    struct Case {
        UtilityPopup::Events events;
        int button;
        bool reviewsAfter;
        bool opensStore;
        std::vector<std::string> logged;
    };
    using UtilityPopup::Events;
    const std::vector<Case> cases{
        {Events::Logged, 1, false, true, {"PopupReview", "PopupReviewClicked"}},
        {Events::Logged, 2, true, false, {"PopupReview", "PopupReviewRemindMeLater"}},
        {Events::Logged, 3, false, false, {"PopupReview", "PopupReviewNoThanks"}},
        {Events::Silent, 1, false, true, {}},
        {Events::Silent, 3, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The prompt is opened directly, without a spin. Logging follows the Events argument, so
        // one board serves both kinds.
        LobbyWorld w({.scene = "SceneBoardJaguar"});
        int paused = 0;
        UtilityPopup::generateReviewPopup(w.app->services(), c.events, [&paused] { ++paused; });
        // The callback runs once as the prompt opens; the check after the answer shows that
        // answering does not run it again.
        EXPECT_EQ(paused, 1);
        w.answer(c.button);
        EXPECT_EQ(gameSettings.showReview.get(), c.reviewsAfter);
        EXPECT_EQ(w.saved().showReview.get(), c.reviewsAfter);
        // The list is tested for being empty first, because back() needs at least one element.
        EXPECT_EQ(!w.urls().empty() && w.urls().back() == GameLinks::rateURL(), c.opensStore);
        EXPECT_EQ(w.events(), c.logged);
        EXPECT_EQ(paused, 1);
    }
}

TEST(Review, TheVideoOfferAsksForAVideoOrPaysAtOnceInTheSimulator) {
    struct Case {
        bool simulator;
        int button;
        std::vector<std::string> logged;
        const char* request;
        std::int64_t coins;
    };
    // On a device, accepting only requests the video, so the coins stay at 300000. In the
    // simulator 3000 coins are paid without a request, giving 303000, and the acceptance is not
    // logged.
    for (const Case& c : std::vector<Case>{
             {false, 1, {"PopupVideo", "PopupVideoAccepted"}, "rewarded video requested: Popup", 300000},
             {false, 2, {"PopupVideo", "PopupVideoCanceled"}, "", 300000},
             {true, 1, {"PopupVideo"}, "", 303000}}) {
        SCOPED_TRACE(std::to_string(c.button) + (c.simulator ? " in the simulator" : ""));
        LobbyWorld w({.scene = "SceneBoardDeer", .simulator = c.simulator});
        UtilityPopup::generateRewardedVideoPopup(w.app->services());
        ASSERT_NE(w.alert(), nullptr);
        EXPECT_EQ(w.alert()->title, "FREE COINS NOW!");
        EXPECT_EQ(w.alert()->message, "Just watch a short video and get free coins now!");
        EXPECT_EQ(w.alert()->buttons, (std::vector<std::string>{"Watch Now", "Remind Me Later"}));
        w.answer(c.button);
        w.wait(600);
        EXPECT_EQ(w.events(), c.logged);
        if (*c.request) {
            EXPECT_EQ(w.log.count(c.request), 1);
        }
        EXPECT_EQ(gameSettings.totalAmount.get(), c.coins);
    }
}

}  // namespace
}  // namespace kelvarro
