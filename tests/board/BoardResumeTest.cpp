// A board opens on the free spins or re-spins a run left owed and plays them
// as the run would have.
#include <gtest/gtest.h>

#include "board/BoardFixture.h"
#include "rules/Accounting.h"
#include "rules/RulesFixture.h"
#include "rules/SpinSequence.h"

namespace kelvarro {
namespace {

struct Ended {
    GameSettings settings;   // the record as the run left it
    std::int64_t coins = 0;  // what the uninterrupted run had once the chain was paid
    std::size_t chain = 0;   // the chain's spins
};

// Plays `paidSpins` paid spins of a machine as a board does and keeps the
// record as it was saved right after the last one's first payout.
Ended endAfterFirstPayout(MachineId machine, std::uint64_t seed, int paidSpins, int boost) {
    testing::RulesWorld world(seed);
    MemoryRecallStore recall;
    world.rules.recall = &recall;
    SlotMachine slot(machine, world.rules);
    SpinSequence sequence(slot);
    sequence.setDurable(true);
    slot.slotRule.useBoostNumber = boost;
    Ended ended;
    bool kept = false;
    for (int i = 0; i < paidSpins; ++i) {
        const bool last = i == paidSpins - 1;
        world.onSave = [&](const GameSettings& s) {
            const KeptSpin* spin = s.spinInProgress.spin();
            if (last && !kept && spin && spin->stage == "paid") {
                ended.settings = s;
                kept = true;
            }
        };
        do {
            sequence.start();
            for (const TimedStep& step : sequence.plan())
                world.scheduler.schedule(step.at, [&sequence, s = step.step] { sequence.run(s); });
            world.drain();
            sequence.settled();
        } while (sequence.owesAnotherSpin());
    }
    ended.coins = world.settings.totalAmount + world.settings.pendingCredit;
    ended.chain = recall.records().back().at("chain").size();
    return ended;
}

struct OwedCase {
    const char* what;
    MachineId machine;
    std::uint64_t seed;
    int paidSpins;
    bool throughLoadingPage;
    int boost;
};

TEST(BoardResume, TheGameOpensOnTheSpinsARunLeftOwedAndPlaysThemOnce) {
    for (const OwedCase& c : {
             OwedCase{"boosted free spins, the game started as a player starts it", MachineId::Jaguar, 8, 1,
                      true, 2},
             OwedCase{"fire re-spins, the game started on the board", MachineId::Deer, 5, 4, false, 1},
         }) {
        SCOPED_TRACE(c.what);
        const Ended ended = endAfterFirstPayout(c.machine, c.seed, c.paidSpins, c.boost);
        ASSERT_GT(ended.chain, 0U);
        test::BoardWorld world(
            c.machine, 1, [&](GameSettings& s) { s = ended.settings; }, KELVARRO_ASSET_ROOT,
            c.throughLoadingPage);
        ASSERT_TRUE(machineOwingSpins(gameSettings));
        double waited = 0;
        while (world.app->scenes().current()->name() != sceneName(c.machine) && waited < 10000) {
            world.wait(100);
            waited += 100;
        }
        ASSERT_EQ(world.app->scenes().current()->name(), sceneName(c.machine));
        EXPECT_EQ(world.log.count("playing the spins a run left owed"), 1);
        // They are played with the boost they were won with, and its badge shows.
        EXPECT_EQ(world.board()["useBoostNumber"], c.boost);
        bool badge = false;
        forEachObject(world.app->scenes().current()->view(), [&](DisplayObject& o) {
            badge |= o.kind() == Kind::Image && o.id == "Use2" && o.effectivelyVisible();
        });
        EXPECT_EQ(badge, c.boost == 2);
        // The chain plays on its own; the buttons come back when it is over.
        world.wait(1500);
        EXPECT_NE(world.phase(), "idle");
        EXPECT_LT(world.until("idle", 240000), 240000);
        world.wait(1000);
        EXPECT_EQ(gameSettings.totalAmount + gameSettings.pendingCredit, ended.coins);
        EXPECT_FALSE(gameSettings.spinInProgress.present());
        const auto& records = world.run.recall->records();
        ASSERT_EQ(records.size(), 1U);
        EXPECT_EQ(records.back().at("resumed"), true);
        EXPECT_EQ(records.back().at("chain").size(), ended.chain);
        EXPECT_EQ(records.back().at("balanceAfter"), ended.coins);
    }
}

// A record whose spin under way the rules could not have written starts the
// game all the same: the spin is set aside, the player is told, and the board
// opens idle with the balance as it was.
TEST(BoardResume, ASpinUnderWayThatCannotBeReadIsSetAsideAndTheGameStarts) {
    Ended ended = endAfterFirstPayout(MachineId::Jaguar, 8, 1, 1);
    ASSERT_TRUE(ended.settings.spinInProgress.spin());
    ended.settings.spinInProgress.spin()->flow.freespinLeft = 2147483647;
    const std::int64_t coins = ended.settings.totalAmount + ended.settings.pendingCredit;
    test::BoardWorld world(MachineId::Jaguar, 1, [&](GameSettings& s) { s = ended.settings; });
    EXPECT_FALSE(gameSettings.spinInProgress.present());
    EXPECT_EQ(world.log.count("the spin under way cannot be taken up (its member freespinLeft"), 1);
    ASSERT_NE(world.app->alerts().current(), nullptr);
    EXPECT_EQ(world.app->alerts().current()->message,
              "A spin left under way could not be read and was set aside.");  // it had paid: no bet back
    world.command("alert 1");
    world.wait(500);
    EXPECT_EQ(world.phase(), "idle");
    EXPECT_EQ(gameSettings.totalAmount + gameSettings.pendingCredit, coins);
    EXPECT_FALSE(world.store.load(0).value().spinInProgress.present());
}

}  // namespace
}  // namespace kelvarro
