// The summary of the play agrees with the last spins for the spins both hold,
// and its balance adds up over all the spins since the start, the ones the
// last spins no longer keep included.
#include <gtest/gtest.h>

#include "board/BoardFixture.h"
#include "core/RecallStore.h"
#include "runtime/SceneManager.h"

namespace kelvarro {
namespace {

using test::BoardWorld;
using Json = nlohmann::json;

// Each case plays its spins to rest on a fresh board, opens the summary through Option, Recall and
// the S key, then checks its state against the records the recall store still holds. The totals
// must match exactly while no spin has been dropped, and may only be bounded from below after
// that.
TEST(Summary, AgreesWithTheLastSpinsAndItsBalanceAddsUpSinceTheStart) {
    struct Case {
        MachineId machine;
        std::uint64_t seed;
        int spins;
    };
    for (const Case& c : {Case{MachineId::Jaguar, 4, 4}, Case{MachineId::Deer, 2, 13}}) {
        SCOPED_TRACE(c.spins);
        BoardWorld w(c.machine, c.seed, [](GameSettings& s) { s.showReview = false; });
        // Read before the first spin, as the balance check below counts from it.
        const std::int64_t start = gameSettings.totalAmount;
        for (int i = 0; i < c.spins; ++i) {
            w.command("press Spin");
            // A spin can end under an overlay, so idle alone is not enough for the next press to
            // reach the board.
            while (w.phase() != "idle" || w.app->scenes().overlay() != nullptr)
                w.wait(500);
        }
        w.tap("Option");
        w.tap("Recall");
        w.command("key S");
        ASSERT_EQ(w.app->scenes().overlay()->name(), "SceneSummary");
        const Json summary = w.app->scenes().overlay()->state();
        const auto& kept = w.run.recall->records();
        ASSERT_EQ(kept.size(), std::min<std::size_t>(c.spins, RecallStore::kKept));

        EXPECT_EQ(summary["spins"], c.spins);
        // One point for the starting balance and one after each spin: 4 spins give 5.
        EXPECT_EQ(summary["balancePoints"], c.spins + 1);
        // Uses the summary's own totals, so it also covers spins no longer kept.
        EXPECT_EQ(start - summary["totalBet"].get<std::int64_t>() + summary["totalWon"].get<std::int64_t>(),
                  kept.back()["balanceAfter"].get<std::int64_t>());
        std::int64_t bet = 0, won = 0, biggest = 0;
        for (const Json& r : kept) {
            bet += r["bet"].get<std::int64_t>();
            won += r["win"].get<std::int64_t>();
            biggest = std::max(biggest, r["win"].get<std::int64_t>());
        }
        if (kept.size() == static_cast<std::size_t>(c.spins)) {
            EXPECT_EQ(summary["totalBet"], bet);
            EXPECT_EQ(summary["totalWon"], won);
            EXPECT_EQ(summary["biggestWin"], biggest);
        } else {
            // Strictly greater, since dropped spins had bets; they may have won nothing, so the
            // wins can be equal.
            EXPECT_GT(summary["totalBet"].get<std::int64_t>(), bet);
            EXPECT_GE(summary["totalWon"].get<std::int64_t>(), won);
            EXPECT_GE(summary["biggestWin"].get<std::int64_t>(), biggest);
        }
        // Allows a second of slack: at 12,900 ms the bound is 11.
        EXPECT_GE(summary["secondsPlayed"].get<std::int64_t>(),
                  static_cast<std::int64_t>(w.app->now() / 1000) - 1);
        bool plotted = false;
        forEachObject(w.app->scenes().overlay()->view(),
                      [&](DisplayObject& o) { plotted |= o.id == "BalancePlot"; });
        EXPECT_TRUE(plotted);
    }
}

}  // namespace
}  // namespace kelvarro
