// Paid spins on record, and a run ended at any save of a spin settled once,
// with what the uninterrupted run would have paid.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

#include "RulesFixture.h"
#include "core/RecallStore.h"
#include "core/SettingsJson.h"
#include "rules/Accounting.h"
#include "rules/KeptSpinCheck.h"
#include "rules/SpinSequence.h"

namespace kelvarro {
namespace {

using testing::RulesWorld;
using Json = nlohmann::json;

// Nothing is left due when this returns. nextDue() is asked anew on each pass, so work that a
// callback schedules while it runs, such as the next part of a gradual credit, is played out too.
void drain(Scheduler& scheduler) {
    while (auto due = scheduler.nextDue())
        scheduler.advanceTo(*due);
}

// Plays the next spin and the chain it leads to as a board does: each step
// at its moment, the jackpot step after the payout, then the settling.
void playChain(Scheduler& scheduler, SpinSequence& sequence) {
    for (;;) {
        // An ASSERT that fails leaves this helper only, not the test that called it. start() must
        // come before plan() and report() are read, since both describe the spin just begun.
        ASSERT_FALSE(sequence.start().refused());
        for (const TimedStep& step : sequence.plan())
            scheduler.schedule(step.at, [&sequence, s = step.step] { sequence.run(s); });
        drain(scheduler);
        // The report can be trusted to say whether a jackpot step is owed only after the first
        // drain, because the payout is one of the steps drained. The step puts work of its own on
        // the scheduler, hence the second drain.
        if (sequence.report().jackpotStepOwed) {
            sequence.runJackpotStep(nullptr);
            drain(scheduler);
        }
        // Settling comes before the question of another spin. While one is owed, the loop goes
        // back to start(), which takes up the owed spin instead of a new paid one.
        sequence.settled();
        if (!sequence.owesAnotherSpin())
            return;
    }
}

// One call covers a paid spin and its whole chain, so it leaves one more record in the recall. The
// sequence has to belong to this same world, or its credits would wait on a scheduler nobody
// drains.
void playPaidSpin(RulesWorld& world, SpinSequence& sequence) {
    playChain(world.scheduler, sequence);
}

struct Board {
    // The members are built in the order declared below: the sequence takes the machine, so the
    // machine must stand above it. The world is handed the address of this board's own recall, so
    // the board must stay where it is and the world must not be played after the board is gone.
    explicit Board(RulesWorld& world, MachineId id) : machine(id, world.rules), sequence(machine) {
        world.rules.recall = &recall;
        sequence.setDurable(true);
    }
    MemoryRecallStore recall;
    SlotMachine machine;
    SpinSequence sequence;
};

// A win can sit in pendingCredit before it reaches totalAmount. The sum is what a record's
// balanceAfter is compared with, so the comparison holds however far the credit has come.
std::int64_t coins(const GameSettings& s) {
    return s.totalAmount + s.pendingCredit;
}

// Checks each record by itself and then against the one before. With a balance of 100000, a bet of
// 5000 and a win of 12000, balanceAfter has to be 107000, and the next record has to start from
// 107000. An empty list passes unchecked.
void expectLedger(const std::vector<Json>& records) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Json& r = records[i];
        SCOPED_TRACE("record n " + r.at("n").dump());
        const Json& p = r.at("parts");
        EXPECT_EQ(r.at("win").get<std::int64_t>(),
                  p.at("lines").get<std::int64_t>() + p.at("superSpin").get<std::int64_t>() +
                      p.at("freeSpins").get<std::int64_t>() + p.at("jackpot").get<std::int64_t>() +
                      p.at("levelUp").get<std::int64_t>());
        EXPECT_EQ(r.at("balanceAfter").get<std::int64_t>(), r.at("balanceBefore").get<std::int64_t>() -
                                                                r.at("bet").get<std::int64_t>() +
                                                                r.at("win").get<std::int64_t>());
        // The first record kept has no neighbour to compare with, and its n need not be 1, since
        // older records may have been dropped. Equal balances across the gap hold only when no
        // coins came in from outside between the two spins.
        if (i > 0) {
            EXPECT_EQ(r.at("n"), records[i - 1].at("n").get<std::int64_t>() + 1);
            EXPECT_EQ(r.at("balanceBefore"), records[i - 1].at("balanceAfter"));
        }
    }
}

struct PlayCase {
    const char* what;
    MachineId machine;
    // The seed fixes what is drawn, and it is chosen so that the wanted part turns up within the
    // spins given. A change in the order or number of draws in the rules can call for another
    // seed.
    std::uint64_t seed;
    int spins;
    const char* part;  // a part of the win some record must have
};

TEST(SpinRecall, EachPaidSpinGoesOnRecordWithItsChainAndTheLedgerAddsUp) {
    for (const PlayCase& c : {
             PlayCase{"free spins", MachineId::Jaguar, 8, 12, "freeSpins"},
             PlayCase{"super spins and the jackpot", MachineId::Pirate, 3, 12, "jackpot"},
             PlayCase{"fire re-spins", MachineId::Deer, 5, 12, "superSpin"},
         }) {
        SCOPED_TRACE(c.what);
        RulesWorld world(c.seed);
        PirateJackpot& pot = world.settings.pirateJackpot;
        pot.number = pot.total - 1;  // the first jackpot symbol pays the pot
        pot.amount = 70000;
        Board board(world, c.machine);
        bool partSeen = false;
        for (int i = 0; i < c.spins; ++i) {
            playPaidSpin(world, board.sequence);
            // The part is looked for after every spin, not at the end, because the store has
            // dropped the earliest records by then. The reference is read before the next spin
            // adds a record.
            const Json& last = board.recall.records().back();
            partSeen = partSeen || last.at("parts").at(c.part).get<std::int64_t>() > 0;
            std::int64_t chainWins = 0;
            for (const Json& spin : last.at("chain"))
                chainWins += spin.at("win").get<std::int64_t>();
            // Only the Jaguar's chain is compared with the freeSpins part. A spin without a chain
            // sums to 0, and its freeSpins must then be 0 as well.
            if (c.machine == MachineId::Jaguar) {
                EXPECT_EQ(last.at("parts").at("freeSpins"), chainWins);
            }
        }
        EXPECT_TRUE(partSeen);
        const auto& records = board.recall.records();
        // Twelve spins must fill the store, so this holds while kKept is at most 12. Should kKept
        // grow past that, the cases need more spins.
        ASSERT_EQ(records.size(), RecallStore::kKept);
        EXPECT_EQ(records.back().at("n"), c.spins);
        EXPECT_EQ(records.back().at("machine"), sceneName(c.machine));
        expectLedger(records);
        // The player's coins match the last record, so nothing was paid or taken off the record,
        // and no spin is left under way.
        EXPECT_EQ(coins(world.settings), records.back().at("balanceAfter"));
        EXPECT_FALSE(world.settings.spinInProgress.present());
    }
}

TEST(SpinRecall, ABoostedSpinIsOnRecordWithItsBoostAndTheGemsItTook) {
    RulesWorld world(1);
    world.settings.totalGem = 9;
    Board board(world, MachineId::Jaguar);
    // The boost has to be set before the spin starts, as the spin takes its gems and notes its
    // boost from here. Nine gems are there to pay for it.
    board.machine.slotRule.useBoostNumber = 3;
    world.rules.wallClock = [] { return std::int64_t{1'800'000'000}; };
    playPaidSpin(world, board.sequence);
    const Json& r = board.recall.records().back();
    EXPECT_EQ(r.at("boost"), 3);
    EXPECT_EQ(r.at("time"), 1'800'000'000);
    EXPECT_EQ(r.at("gemsBefore"), 9);
    EXPECT_EQ(r.at("gemsAfter"), world.settings.totalGem.get());
    // The check before this one would also pass if the boost had cost nothing. This one shows that
    // gems were taken without tying the test to the price.
    EXPECT_LT(world.settings.totalGem.get(), 9);
    expectLedger(board.recall.records());
}

// A purchase answered while a spin runs: its coins come between that spin's record and the next.
TEST(SpinRecall, CoinsThatArriveWhileASpinRunsComeBetweenItsRecordAndTheNext) {
    RulesWorld world(2);
    Board board(world, MachineId::Deer);
    ASSERT_FALSE(board.sequence.start().refused());
    // The bet is already taken and no step has run yet, so the coins land between the spin's
    // opening balance and its payout.
    world.settings.totalAmount += 4'000'000;  // credited mid-spin
    for (const TimedStep& step : board.sequence.plan())
        world.scheduler.schedule(step.at, [&board, s = step.step] { board.sequence.run(s); });
    drain(world.scheduler);
    board.sequence.settled();
    // If the first spin leads to a chain, this plays it to its end, so the call after the loop is
    // a new paid spin and exactly two records result.
    while (board.sequence.owesAnotherSpin())
        playPaidSpin(world, board.sequence);
    playPaidSpin(world, board.sequence);
    const auto& records = board.recall.records();
    ASSERT_EQ(records.size(), 2U);
    const Json& first = records.front();
    EXPECT_EQ(first.at("balanceAfter").get<std::int64_t>(), first.at("balanceBefore").get<std::int64_t>() -
                                                                first.at("bet").get<std::int64_t>() +
                                                                first.at("win").get<std::int64_t>());
    // The whole gap shows up here: if the first record ends at 300000, the second begins at
    // 4300000. This is why expectLedger, which wants no gap, is not used in this test.
    EXPECT_EQ(records.back().at("balanceBefore").get<std::int64_t>(),
              first.at("balanceAfter").get<std::int64_t>() + 4'000'000);
    EXPECT_EQ(coins(world.settings), records.back().at("balanceAfter"));
}

struct KillCase {
    const char* what;
    MachineId machine;
    std::uint64_t seed;
    // The Deer case plays 3 spins first, so the run ends within its fourth paid spin.
    int spinsBefore;  // paid spins played before the one the run ends in
};

// Every save of one paid spin and its chain, and what the recall held then.
struct Saved {
    // Both members are copies, because the world goes on changing after the save. They belong
    // together: a save may come before or after the spin's own record is added, and settling
    // depends on which.
    GameSettings settings;
    std::vector<Json> recall;
};

TEST(SpinRecall, ARunEndedAtAnySaveOfASpinIsSettledOnceAsTheRunWouldHave) {
    for (const KillCase& c : {
             KillCase{"a trigger of free spins, between deduction, payout, free spins and credits",
                      MachineId::Jaguar, 8, 0},
             KillCase{"a super spin, its credit and jackpot step", MachineId::Pirate, 3, 0},
             KillCase{"a fire column and its re-spins", MachineId::Deer, 5, 3},
         }) {
        SCOPED_TRACE(c.what);
        // PlayNow has resumeInterruptedSpin play the owed spins itself, while LeaveForTheBoard
        // leaves them to the sequence built further down. Both ways must end in the same balances
        // and the same record.
        for (const OwedSpins owed : {OwedSpins::PlayNow, OwedSpins::LeaveForTheBoard}) {
            SCOPED_TRACE(owed == OwedSpins::PlayNow ? "owed spins played at the start"
                                                    : "owed spins played by the board");
            RulesWorld world(c.seed);
            PirateJackpot& pot = world.settings.pirateJackpot;
            pot.number = pot.total - 1;
            pot.amount = 70000;
            Board board(world, c.machine);
            for (int i = 0; i < c.spinsBefore; ++i)
                playPaidSpin(world, board.sequence);
            std::vector<Saved> saved;
            // Hooked up after the earlier spins, so that only saves of the spin under test are
            // collected. The world then plays on undisturbed, and its final settings are what
            // every restart is measured against.
            world.onSave = [&](const GameSettings& s) { saved.push_back({s, board.recall.records()}); };
            playPaidSpin(world, board.sequence);
            world.onSave = nullptr;
            const Json played = board.recall.records().back();
            // With few or no saves the loop below would pass while checking next to nothing.
            ASSERT_GT(saved.size(), 10U);

            for (std::size_t k = 0; k < saved.size(); ++k) {
                SCOPED_TRACE("ended after save " + std::to_string(k));
                GameSettings restarted = saved[k].settings;
                if (restarted.spinInProgress.present()) {
                    // All the rules write is taken up.
                    EXPECT_EQ(keptSpinFault(restarted.spinInProgress), std::nullopt);
                }
                MemoryRecallStore recall;
                for (const Json& r : saved[k].recall)
                    recall.add(r);
                // Reports success and writes nothing, so the settling itself runs through in one
                // go.
                const SettingsSaver saver = [](const GameSettings&) { return true; };
                resumeInterruptedSpin(restarted, saver, world.log, &recall, owed);
                if (owed == OwedSpins::LeaveForTheBoard && machineOwingSpins(restarted)) {
                    // The board opens on the spins owed and plays them on.
                    Rng rng;
                    Scheduler scheduler;
                    RuleContext rules{restarted, rng, scheduler, world.log, saver};
                    rules.recall = &recall;
                    SlotMachine machine(c.machine, rules);
                    SpinSequence sequence(machine);
                    sequence.setDurable(true);
                    // Must come before the first start(). The generator made for this board does
                    // not carry the case's seed, so the totals can match only if the draws go on
                    // from the state kept with the spin.
                    ASSERT_TRUE(sequence.takeUpOwedSpins());
                    playChain(scheduler, sequence);
                }
                // A save taken midway through a gradual credit leaves coins pending. They are
                // moved over first, because the lines below compare totalAmount alone with a world
                // whose credits have run out.
                settlePendingCredit(restarted);
                EXPECT_EQ(restarted.totalAmount.get(), world.settings.totalAmount.get());
                EXPECT_EQ(restarted.totalGem.get(), world.settings.totalGem.get());
                EXPECT_EQ(restarted.pirateJackpot.amount.get(), world.settings.pirateJackpot.amount.get());
                EXPECT_EQ(restarted.pirateJackpot.number.get(), world.settings.pirateJackpot.number.get());
                EXPECT_FALSE(restarted.spinInProgress.present());
                // Stops here when the record is missing, since back() on an empty list is
                // undefined.
                ASSERT_TRUE(recall.holds(played.at("n")));
                const Json& record = recall.records().back();
                EXPECT_EQ(record.at("n"), played.at("n"));
                EXPECT_EQ(record.at("win"), played.at("win"));
                EXPECT_EQ(record.at("balanceAfter"), played.at("balanceAfter"));
                EXPECT_EQ(record.at("chain").size(), played.at("chain").size());
                // Take a spin whose n is 4. If the last record at the save has n 3, the restart
                // must add the record and mark it resumed; if it has n 4 already, that record must
                // stay as it was, with resumed false.
                const bool onRecordAlready =
                    !saved[k].recall.empty() && saved[k].recall.back().at("n") == played.at("n");
                EXPECT_EQ(record.at("resumed"), !onRecordAlready);
                expectLedger(recall.records());

                // A second start finds nothing to settle.
                const std::int64_t again = resumeInterruptedSpin(restarted, saver, world.log, &recall, owed);
                EXPECT_EQ(again, 0);
            }
        }
    }
}

// The spin under way as the record keeps it right after a paid spin's outcome
// was drawn (its bet taken, nothing paid yet).
Json keptAfterTheDraw(MachineId machine) {
    RulesWorld world(1);
    Board board(world, machine);
    std::optional<std::string> kept;
    world.onSave = [&](const GameSettings& s) {
        // Later saves overwrite the spin under way, so the first one is encoded on the spot and
        // the rest are ignored.
        if (!kept)
            kept = encodeSpinUnderWay(s.spinInProgress);
    };
    playPaidSpin(world, board.sequence);
    return Json::parse(kept.value());
}

// A kept spin the rules could not have written is set aside whole, its bet
// given back when the spin had not been paid and the bet is one the machine takes.
TEST(SpinRecall, AKeptSpinTheRulesCouldNotHaveWrittenIsSetAsideWithItsBetGivenBack) {
    struct Case {
        const char* what;
        const char* pointer;
        Json value;
        // The bet is 5000. It comes back when the machine is known, the stage shows the spin
        // unpaid and the bet is one the machine takes; otherwise the refund is 0.
        std::int64_t refund;
    };
    const std::vector<Case> cases{
        {"the machine as a number", "/machine", 3, 0},
        {"an unknown machine", "/machine", "SceneBoardShark", 0},
        {"a symbol past the sheet", "/grid/1/2", 99, 5000},
        {"a negative symbol", "/grid/0/0", -1, 5000},
        {"a row too short", "/grid/2", Json::array({1, 2}), 5000},
        {"free spins no chain reaches", "/flow/freespinLeft", 2147483647, 5000},
        {"a boost past five", "/boost", 9, 5000},
        {"a stage the game never writes (paid or not, no one knows)", "/stage", "halfway", 0},
        {"a generator state that is not a number", "/rng/2", "12ab", 5000},
        {"a level of zero", "/level", 0, 5000},
        {"a bet the machine does not take", "/recall/bet", 4999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh for each case, so no damage carries over from the case before.
        Json kept = keptAfterTheDraw(MachineId::Jaguar);
        if (std::string(c.pointer) == "/recall/bet")
            kept["grid"][0][0] = 0;  // and the spin is unreadable besides
        kept[Json::json_pointer(c.pointer)] = c.value;
        EXPECT_NE(keptSpinFault(decodeSpinUnderWay(kept.dump())), std::nullopt);
        GameSettings settings = createDefaultSettings(1000);
        settings.totalAmount = 295000;
        settings.spinInProgress = decodeSpinUnderWay(kept.dump());
        const auto aside = setAsideUnreadableSpin(settings);
        ASSERT_TRUE(aside.has_value());
        EXPECT_EQ(aside->text, kept.dump());
        EXPECT_EQ(aside->refund, c.refund);
        // The refund goes straight to the balance: 295000 becomes 300000 with the bet given back
        // and stays 295000 without.
        EXPECT_EQ(settings.totalAmount.get(), 295000 + c.refund);
        EXPECT_FALSE(settings.spinInProgress.present());
        // What is left starts plainly: nothing to resume, nothing thrown.
        EXPECT_EQ(machineOfSpinUnderWay(settings), std::nullopt);
    }
}

TEST(SpinRecall, ASpinUnderWayWithAMemberOfTheWrongTypeNamesNoMachine) {
    GameSettings settings = createDefaultSettings(1000);
    // Valid JSON with members of the wrong type, so parsing succeeds and the reading of the
    // members is what gets tested.
    settings.spinInProgress = decodeSpinUnderWay(R"({"machine": 7, "stage": []})");
    EXPECT_EQ(machineOfSpinUnderWay(settings), std::nullopt);
    EXPECT_EQ(machineOwingSpins(settings), std::nullopt);
}

// Owed spins played at the start stop when the player asks the game to stop;
// what they paid is saved and the rest stays owed for the next start.
TEST(SpinRecall, OwedSpinsPlayedAtTheStartStopWhenAskedKeepingTheRestOwed) {
    RulesWorld world(8);  // the jaguar's first spin with seed 8 starts free spins
    Board board(world, MachineId::Jaguar);
    std::optional<GameSettings> owing;  // the trigger paid, its free spins owed
    world.onSave = [&](const GameSettings& s) {
        // spin() can be null when no readable spin is kept, so the pointer is tested before its
        // member is read.
        const KeptSpin* kept = s.spinInProgress.spin();
        if (!owing && kept && kept->anotherSpinOwed)
            owing = s;
    };
    playPaidSpin(world, board.sequence);
    ASSERT_TRUE(owing.has_value());
    GameSettings restarted = *owing;
    MemoryRecallStore recall;  // as it was then: the chain not on record yet
    int asked = 0;
    const SettingsSaver saver = [](const GameSettings&) { return true; };
    resumeInterruptedSpin(restarted, saver, world.log, &recall, OwedSpins::PlayNow,
                          [&] { return ++asked > 2; });
    // The callback answers no twice and yes the third time, and it is not asked again after the
    // yes.
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(machineOwingSpins(restarted));  // the rest is owed still
    // No stop callback this time, so the rest is played out. The total must equal that of the
    // unbroken run although the chain was split over two starts.
    resumeInterruptedSpin(restarted, saver, world.log, &recall, OwedSpins::PlayNow);
    settlePendingCredit(restarted);
    EXPECT_EQ(restarted.totalAmount.get(), world.settings.totalAmount.get());
    EXPECT_FALSE(restarted.spinInProgress.present());
}

}  // namespace
}  // namespace kelvarro
