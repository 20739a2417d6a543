// Autoplay from its panel: each limit ends the run after the spin that
// reached it (and the free spins or re-spins that spin brought), the count
// shows on the autospin picture, the choices are kept in the record, and a
// run cut off mid-spin goes on at the next start with the spins it had left.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "board/Autoplay.h"
#include "board/BoardFixture.h"
#include "runtime/Text.h"

namespace kelvarro {
namespace {

using test::BoardWorld;
using Json = nlohmann::json;

// Reads a spin trace, one JSON object to a line. A line that does not parse throws and fails the
// test.
std::vector<Json> traceLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<Json> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(Json::parse(line));
    return out;
}

// The spin after which a run with these limits must end, from the spins as
// played: a limit reached by a spin of a paid spin's chain ends the run once
// the chain is over.
std::size_t expectedStop(const std::vector<Json>& lines, const AutoplayChoice& c, std::int64_t bet) {
    // For example, with a limit of 3 spins and the kinds paid, paid, paid, free, paid, the limit
    // falls due at index 2, the free spin at index 3 is still let through, and the paid spin at
    // index 4 gives the answer 4.
    std::int64_t net = 0;
    int paid = 0;
    bool due = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Json& l = lines[i];
        const bool isPaid = l.at("kind") == "paid";
        if (isPaid && due)
            return i;  // the run ended before this one
        paid += isPaid;
        const std::int64_t win = l.at("win");
        net += win - (isPaid ? bet : 0);
        // A following record that is not paid belongs to this spin's chain, so this spin brought
        // the feature.
        const bool chained = i + 1 < lines.size() && lines[i + 1].at("kind") != "paid";
        // Once set, due stays set, even if later wins in the chain make up the loss. Losses are
        // measured on the net sum: with a bet of 100 and a loss limit of 25, due is set when net
        // reaches -2500.
        due |= (c.winTimes > 0 && win >= c.winTimes * bet) || (c.onFeature && (chained || !isPaid)) ||
               (c.lossTimes > 0 && -net >= c.lossTimes * bet) || (c.spins > 0 && paid == c.spins);
    }
    // 0 means that no limit was reached, which cannot match the trace of a run that played and so
    // fails the caller's check.
    return due ? lines.size() : 0;
}

struct LimitCase {
    const char* what;
    MachineId machine;
    std::uint64_t seed;
    // Must describe the same limits as the taps: the taps drive the panel, while this feeds
    // expectedStop. The order is spins, win, feature, loss, and 0 or false means no limit.
    AutoplayChoice choice;
    std::vector<const char*> taps;  // on the panel
};

TEST(Autoplay, EachLimitEndsTheRunAfterTheSpinThatReachedIt) {
    const std::vector<LimitCase> cases{
        {"ten spins", MachineId::Pirate, 3, {10, 0, false, 0}, {"Spins10"}},
        {"a win of ten bets", MachineId::Jaguar, 1, {0, 10, false, 0}, {"Spins0", "Win10"}},
        {"any feature (the deer's fire)", MachineId::Deer, 2, {0, 0, true, 0}, {"Spins0", "FeatureOn"}},
        {"any feature (free spins)", MachineId::Deer, 5, {100, 0, true, 0}, {"Spins100", "FeatureOn"}},
        {"a loss of 25 bets", MachineId::Deer, 1, {100, 0, false, 25}, {"Spins100", "Loss25"}},
        {"the count before the loss", MachineId::Jaguar, 2, {10, 0, false, 100}, {"Spins10", "Loss100"}},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        BoardWorld w(c.machine, c.seed, [](GameSettings& s) { s.showReview = false; });
        const auto trace = test::tempFolder("autoplay") / "trace.jsonl";
        std::string error;
        ASSERT_TRUE(w.app->services().spinTrace.open(trace, error)) << error;
        w.command("key A");
        ASSERT_EQ(w.app->scenes().overlay()->name(), "SceneAutoplay");
        for (const char* id : c.taps)
            w.tap(id);
        w.tap("Start");
        EXPECT_TRUE(w.board()["isAutospin"]);
        EXPECT_LT(w.until("idle", 1'500'000), 1'500'000);
        EXPECT_FALSE(w.board()["isAutospin"]);
        const auto lines = traceLines(trace);
        // No tap here changes the bet, so the first record's bet holds for the whole trace.
        const std::int64_t bet = w.run.recall->records().front().at("bet");
        EXPECT_EQ(lines.size(), expectedStop(lines, c.choice, bet));
        EXPECT_EQ(w.log.count("autoplay stops on"), 1);
        EXPECT_FALSE(loadAutoplay(gameSettings).run.on);
        EXPECT_FALSE(loadAutoplay(*w.store.load(0)).run.on) << "the end of the run is saved";
    }
}

TEST(Autoplay, TheChoicesAreKeptAndARecordWithoutThemReadsAsTheDefaults) {
    EXPECT_EQ(loadAutoplay(createDefaultSettings(0)).choice.spins, AutoplayChoice{}.spins);
    GameSettings odd = createDefaultSettings(0);
    // The panel offers no 7, so that count falls back to the default while the valid members
    // beside it are still taken. The absent lossTimes reads as 0.
    setExtraMember(odd, "autoplay", R"({"spins": 7, "winTimes": 25, "onFeature": true})");
    const Autoplay read = loadAutoplay(odd);
    EXPECT_EQ(read.choice.spins, AutoplayChoice{}.spins) << "a count the panel does not offer";
    EXPECT_EQ(read.choice.winTimes, 25);
    EXPECT_TRUE(read.choice.onFeature);
    EXPECT_EQ(read.choice.lossTimes, 0);

    BoardWorld w(MachineId::Jaguar, 1);
    w.tap("AutoPlay");
    for (const char* id : {"Spins50", "Win100", "FeatureOn", "Loss250", "Back"})
        w.tap(id);
    EXPECT_FALSE(w.board()["isAutospin"]) << "Back starts nothing";
    const AutoplayChoice kept = loadAutoplay(*w.store.load(0)).choice;
    EXPECT_EQ(kept.spins, 50);
    EXPECT_EQ(kept.winTimes, 100);
    EXPECT_TRUE(kept.onFeature);
    EXPECT_EQ(kept.lossTimes, 250);
    w.tap("AutoPlay");
    EXPECT_EQ(w.app->scenes().overlay()->state()["spins"], 50) << "the panel opens on the kept choices";
}

TEST(Autoplay, TheCountShowsOnThePictureAndARunCutOffGoesOnAtTheNextStart) {
    // Declared outside the block so that the record outlives the first world and can be carried
    // into the second.
    GameSettings cut;
    {
        BoardWorld w(MachineId::Pirate, 3, [](GameSettings& s) { s.showReview = false; });
        w.tap("AutoPlay");
        w.tap("Spins10");
        w.tap("Start");
        const auto* count = dynamic_cast<Text*>(w.object("AutoplayCount"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->text(), "9") << "the first spin under way";
        // The picture counts the spins still to come: 9, 8, 7, then 6 during the fourth spin.
        // Waiting for turning reels as well makes sure that the cut falls mid-spin.
        while (count->text() != "6" || !w.board()["reelsTurning"])
            w.app->step();
        EXPECT_TRUE(count->effectivelyVisible());
        cut = *w.store.load(0);  // the run ends here, mid-spin
    }
    EXPECT_EQ(loadAutoplay(cut).run.left, 6);
    // The saved record replaces all the settings, as a new start of the game would find it.
    BoardWorld w(MachineId::Pirate, 3, [&](GameSettings& s) { s = cut; });
    const auto trace = test::tempFolder("autoplay-resume") / "trace.jsonl";
    std::string error;
    ASSERT_TRUE(w.app->services().spinTrace.open(trace, error)) << error;
    EXPECT_TRUE(w.board()["isAutospin"]);
    EXPECT_EQ(w.log.count("autoplay goes on"), 1);
    for (double waited = 0; w.board()["isAutospin"] && waited < 600'000; waited += 100)
        w.wait(100);
    // The autospin flag alone does not show that the last spin is over, so the trace is read only
    // once the board is idle.
    EXPECT_LT(w.until("idle", 60'000), 60'000);
    int paid = 0;
    for (const Json& l : traceLines(trace))
        paid += l.at("kind") == "paid";
    EXPECT_EQ(paid, 6) << "with the spin under way, ten in all";
    EXPECT_FALSE(loadAutoplay(gameSettings).run.on);
}

}  // namespace
}  // namespace kelvarro
