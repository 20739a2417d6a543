// The last spins' overlay through the driver: opened from the options panel
// and by H on the lobby and on a board at rest, paged newest first, closed by
// Back; an odd record from the file shows what can be read, and no records
// show the empty page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/RecallStore.h"
#include "lobby/LobbyFixture.h"

namespace kelvarro {
namespace {

using nlohmann::json;
using test::LobbyWorld;

json spin(std::int64_t n, const char* machine) {
    return {{"n", n},
            {"time", test::kLobbyClock - 60 * (10 - n)},
            {"machine", machine},
            {"kind", "paid"},
            {"bet", 1000},
            {"boost", 1},
            {"win", 0},
            {"grid", json::array({{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}})}};
}

json recall(LobbyWorld& w) {
    const Scene* overlay = w.app->scenes().overlay();
    return overlay && overlay->name() == "SceneRecall" ? overlay->state() : json();
}

bool says(const json& state, const std::string& text) {
    const auto& texts = state["texts"];
    return std::any_of(texts.begin(), texts.end(), [&](const json& t) { return t == text; });
}

TEST(SceneRecall, OpensOverTheOptionsPanelAndPagesNewestFirstUntilBackReturnsToThePanel) {
    LobbyWorld w;
    w.run.recall->add(spin(1, "SceneBoardPirate"));
    w.run.recall->add(spin(2, "SceneBoardJaguar"));
    w.run.recall->add(spin(3, "SceneBoardDeer"));
    w.tap("Option");
    w.wait(300);
    w.tap("Recall");
    w.wait(300);
    ASSERT_EQ(w.overlay(), "SceneRecall");
    EXPECT_EQ(recall(w)["n"], 3);
    EXPECT_EQ(recall(w)["pages"], 3);
    EXPECT_TRUE(says(recall(w), "Ember Forest"));
    EXPECT_FALSE(w.object("RecallPrev")->isVisible);  // the newest is the first page

    std::vector<int> shown;
    for (const char* key : {"Right", "Right", "Right", "Left"}) {
        w.command(std::string("key ") + key);
        shown.push_back(recall(w)["n"].get<int>());
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 1, 1, 2}));  // no page past the oldest
    w.tap("RecallPrev");
    EXPECT_EQ(recall(w)["page"], 1);

    w.tap("Back");
    w.wait(300);
    EXPECT_EQ(w.overlay(), "SceneOption");  // the panel it was opened from comes back
    w.tap("Back");
    w.wait(300);
    EXPECT_EQ(w.overlay(), "");
    EXPECT_EQ(w.scene(), SceneMenu::kName);
}

TEST(SceneRecall, HOpensItOnTheLobbyAndTheOptionsPanelAndClosesItAsEscapeDoes) {
    LobbyWorld w;
    w.run.recall->add(spin(1, "SceneBoardPirate"));
    for (const char* close : {"H", "Escape"}) {
        SCOPED_TRACE(close);
        w.command("key H");
        w.wait(300);
        ASSERT_EQ(w.overlay(), "SceneRecall");
        EXPECT_EQ(recall(w)["n"], 1);
        w.command(std::string("key ") + close);
        w.wait(300);
        EXPECT_EQ(w.overlay(), "");
    }
    w.tap("Option");  // on the options panel, H is its button to the last spins
    w.wait(300);
    w.command("key H");
    w.wait(300);
    EXPECT_EQ(w.overlay(), "SceneRecall");
}

TEST(SceneRecall, HOnABoardOpensItOnlyWhileTheBoardIsAtRest) {
    LobbyWorld w({.scene = "SceneBoardPirate"});
    w.wait(500);
    w.command("key Space");
    EXPECT_EQ(w.state()["phase"], "spinning");
    w.command("key H");  // the reels turn
    w.wait(300);
    EXPECT_EQ(w.overlay(), "");
    // The spin plays out, with whatever it leads to.
    for (int waited = 0; waited < 60'000 && (w.state()["phase"] != "idle" || !w.overlay().empty());
         waited += 250)
        w.wait(250);
    w.command("key H");
    w.wait(300);
    EXPECT_EQ(w.overlay(), "SceneRecall");
    w.tap("Back");
    w.wait(300);
    EXPECT_EQ(w.overlay(), "");
    EXPECT_EQ(w.scene(), "SceneBoardPirate");
}

TEST(SceneRecall, WithoutRecordsItShowsTheEmptyPage) {
    LobbyWorld w;
    w.command("key H");
    w.wait(300);
    ASSERT_EQ(w.overlay(), "SceneRecall");
    EXPECT_EQ(recall(w)["page"], 0);
    EXPECT_TRUE(says(recall(w), "No spins yet"));
    EXPECT_FALSE(w.object("RecallNext")->isVisible);
    EXPECT_FALSE(w.object("RecallPrev")->isVisible);
}

// Whatever a record of the file holds, its page shows what can be read and the game goes on.
TEST(SceneRecall, OddRecordsFromTheFileShowWhatCanBeRead) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvarro-recall-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    std::ofstream(folder / "gamerecall.json") << R"({"spins": [
        {"n": 1, "machine": "SceneBoardPirate", "time": -5, "bet": 1e300, "boost": 99, "win": 18446744073709551615,
         "grid": [[1, 2], [99, -3, "x", 4, 5, 6, 7], 7, [0, 12, 13, null, {}]],
         "winningLines": [1, "2", 1000, 3, 3, -1], "parts": {"lines": "many", "jackpot": 5e30, "freeSpins": 7},
         "chain": [{"kind": "free", "win": "lots"}, 5, {"kind": "respin", "win": 1e30}, {"kind": "other"}],
         "resumed": "yes", "balanceBefore": null, "gemsBefore": 3, "gemsAfter": [4]},
        {"n": 2, "machine": "SceneBoardMoon", "time": "yesterday", "grid": "none", "winningLines": {"1": 1},
         "parts": [], "chain": {"kind": "free"}, "resumed": true, "win": -40},
        {"n": 3, "machine": 7, "grid": [[[1]]], "chain": [null, [], {"kind": "free", "win": 9223372036854775807},
         {"kind": "free", "win": 9223372036854775807}]}
    ]})";
    LobbyWorld w({.recall = [&] {
        auto store = std::make_unique<FileRecallStore>(folder, Log::silent());
        store->load(test::kLobbyClock);
        return store;
    }});
    std::filesystem::remove_all(folder);
    w.command("key H");
    w.wait(300);
    ASSERT_EQ(recall(w)["pages"], 3);

    const json third = recall(w);  // n 3: no machine, a chain that overflows
    EXPECT_TRUE(says(third, "Unknown machine"));
    EXPECT_TRUE(says(third, "2 free spins"));
    EXPECT_TRUE(says(third, "No winning line"));

    w.command("key Right");  // n 2: an unknown machine, resumed
    const json second = recall(w);
    EXPECT_EQ(second["n"], 2);
    EXPECT_TRUE(says(second, "Unknown machine"));
    EXPECT_TRUE(says(second, "Resumed after the game stopped"));
    EXPECT_TRUE(says(second, "-40"));

    w.command("key Right");  // n 1: a pirate spin of wrong shapes and sizes
    const json first = recall(w);
    EXPECT_EQ(first["n"], 1);
    EXPECT_TRUE(says(first, "Pirate Cove"));
    EXPECT_TRUE(says(first, "Winning lines: 1, 3"));
    EXPECT_TRUE(says(first, "1 free spin"));
    EXPECT_TRUE(says(first, "1 re-spin"));
    EXPECT_FALSE(says(first, "Resumed after the game stopped"));
    EXPECT_FALSE(says(first, "Balance before"));
    w.tap("Back");
    w.wait(300);
    EXPECT_EQ(w.scene(), SceneMenu::kName);
}

}  // namespace
}  // namespace kelvarro
