// The board's flow as a person plays it: presses at the moments autospin
// never reaches, overlays over overlays, covers over autospin. Whatever is
// pressed when, one spin runs at a time, every paid spin is on record once
// with its balances adding up, and the board comes back to rest.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "core/GlobalVariable.h"
#include "monetization/SceneAd.h"
#include "monetization/UtilityAds.h"
#include "overlays/SceneBonusLevelClear.h"
#include "overlays/UtilityPopup.h"
#include "rules/SpinSequence.h"

namespace kelvarro {
namespace {

using test::BoardWorld;

std::vector<nlohmann::json> traceLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

// Each paid spin on record once, in order, its balances adding up and the
// next one starting from where it ended.
void expectLedgerAddsUp(const std::vector<nlohmann::json>& records) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        SCOPED_TRACE("record " + std::to_string(i + 1));
        EXPECT_EQ(r.at("n"), static_cast<int>(i + 1));
        EXPECT_EQ(r.at("balanceAfter").get<std::int64_t>(), r.at("balanceBefore").get<std::int64_t>() -
                                                                r.at("bet").get<std::int64_t>() +
                                                                r.at("win").get<std::int64_t>());
        if (i > 0) {
            EXPECT_EQ(r.at("balanceBefore"), records[i - 1].at("balanceAfter"));
        }
    }
}

struct TapCase {
    const char* what;
    MachineId machine;
    std::uint64_t seed;
    std::vector<std::string> script;
};

TEST(BoardFlow, PressesAtAnyMomentRunOneSpinAtATimeAndLoseNothing) {
    const std::vector<TapCase> cases{
        // The last free spin's total is shown and the jackpot step runs: Spin, then Spin again mid-spin.
        {"spin pressed during the jackpot step after free spins",
         MachineId::Pirate,
         3,
         {"wait 300", "tap Spin", "wait 24000", "tap Spin", "wait 58900", "tap Spin", "wait 400",
          "tap Spin"}},
        {"the way back pressed mid-spin",
         MachineId::Pirate,
         3,
         {"wait 300", "tap Spin", "wait 450", "tap Menu", "key Escape"}},
        {"spin pressed while the last win is still counted up (jaguar)",
         MachineId::Jaguar,
         1,
         {"wait 300", "tap Spin", "wait 3800", "tap Spin", "wait 800", "tap Spin", "wait 100", "key Space"}},
        {"spin pressed while the last win is still counted up (deer)",
         MachineId::Deer,
         1,
         {"wait 300", "tap Spin", "wait 3600", "tap Spin", "wait 800", "tap Spin"}},
        {"every button of the bar pressed mid-spin",
         MachineId::Jaguar,
         2,
         {"tap Spin", "wait 500", "tap Buy", "tap Buy2", "tap Option", "tap PayTable", "tap FreeCoins",
          "tap Vungle", "tap PlusBet", "tap Boost", "key Escape", "key H", "wait 200", "tap Spin"}},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.what);
        BoardWorld w(c.machine, c.seed, [](GameSettings& s) { s.showReview = false; });
        const auto trace = test::tempFolder("flow") / "trace.jsonl";
        std::string error;
        ASSERT_TRUE(w.app->services().spinTrace.open(trace, error)) << error;
        for (const std::string& line : c.script) {
            w.command(line);
            ASSERT_EQ(w.app->scenes().currentName(), sceneName(c.machine)) << line;
        }
        // Nothing is left in flight: the board comes to rest and stays on screen.
        EXPECT_LT(w.until("idle", 120000), 120000);
        w.wait(1000);
        EXPECT_EQ(w.app->scenes().currentName(), sceneName(c.machine));
        EXPECT_TRUE(w.button("Spin").isEnabled());
        EXPECT_FALSE(gameSettings.spinInProgress.present());

        const auto lines = traceLines(trace);
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].at("n"), static_cast<int>(i + 1));
        EXPECT_EQ(static_cast<std::int64_t>(lines.size()), w.board()["spinsPlayed"].get<std::int64_t>());
        const auto& records = w.run.recall->records();
        expectLedgerAddsUp(records);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().at("balanceAfter").get<std::int64_t>(),
                  gameSettings.totalAmount + gameSettings.pendingCredit);
    }
}

// A partner page opened over the level-up announcement: the announcement
// closes beneath it, the board waits under the page and comes back to rest
// once the page is closed.
TEST(BoardFlow, APageOverTheLevelUpAnnouncementLeavesNoDeadBoard) {
    BoardWorld w(MachineId::Pirate, 1, [](GameSettings& s) {
        s.totalScore = 100;  // the next paid spin reaches level 2
        s.showReview = false;
    });
    w.tap("Spin");
    const auto shows = [&](const char* name) {
        const Scene* top = w.app->scenes().overlay();
        return top && top->name() == name;
    };
    while (!shows(SceneBonusLevelClear::kName) && w.app->now() < 20000)
        w.app->step();
    ASSERT_TRUE(shows(SceneBonusLevelClear::kName));
    UtilityAds::createZarudiInterstitial(w.app->services(), GlobalVariable::advertising[0].id,
                                         "SceneLevelUp");
    w.wait(100);
    ASSERT_TRUE(shows(SceneAd::kName));
    EXPECT_EQ(w.app->scenes().overlayNames().size(), 2U);  // the announcement is still there beneath

    w.wait(10000);  // the announcement's stay ends under the page
    EXPECT_EQ(w.app->scenes().overlayNames(), std::vector<std::string>{SceneAd::kName});
    EXPECT_EQ(w.phase(), "overlay");
    w.tap("Back");
    EXPECT_LT(w.until("idle", 5000), 5000);
    for (const char* id : {"Spin", "Menu", "Option", "FreeCoins"})
        EXPECT_TRUE(w.button(id).isEnabled()) << id;
}

// The video offer over autospin: no spin starts under it, and autospin goes on once it is answered.
TEST(BoardFlow, AutospinWaitsUnderAnAlertAndGoesOnWhenItIsAnswered) {
    BoardWorld w(MachineId::Jaguar, 4, [](GameSettings& s) { s.showReview = false; });
    w.command("hold Spin 1100");
    w.wait(2000);
    UtilityPopup::generateRewardedVideoPopup(w.app->services());
    ASSERT_NE(w.app->alerts().current(), nullptr);
    w.wait(6000);  // the spin under way ends; no other starts
    const auto spins = w.board()["spinsPlayed"].get<int>();
    EXPECT_EQ(spins, 1);
    w.wait(30000);
    EXPECT_EQ(w.board()["spinsPlayed"], spins);
    EXPECT_TRUE(w.board()["spinDue"]);
    w.command("alert 2");
    w.wait(6000);
    EXPECT_GT(w.board()["spinsPlayed"].get<int>(), spins);
    EXPECT_TRUE(w.board()["isAutospin"]);
}

}  // namespace
}  // namespace kelvarro
