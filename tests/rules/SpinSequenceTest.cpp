/*
 * Checks the timetable of a spin and the rules for when it is over. planSpin is tried alone with
 * made-up starts, while the other tests drive a real SpinSequence by hand: start(), then the steps
 * of plan() in order with the payout last, then the jackpot step if report() says one is owed.
 * Credits and the jackpot step run on the world's scheduler, so a spin's end shows only once that
 * has been advanced.
 */
#include "rules/SpinSequence.h"

#include <gtest/gtest.h>

#include <vector>

#include "RulesFixture.h"

namespace kelvarro {
namespace {

struct PlanCase {
    const char* what;
    MachineId machine;
    SpinKind kind;
    bool superSpin;
    int superCount;
    // Listed in the order the steps must be planned, since the test compares by position.
    std::vector<std::pair<SpinStep, double>> expected;  // ms from the start
};

TEST(SpinSequence, PlansEachStepAtItsMomentAfterTheStart) {
    // On the title machine the super count chooses the steps: with 1 the payout comes at 8833.33,
    // while with 3 LongSprites takes that moment and the payout moves 1000 ms later, to 9833.33.
    // The Deer's fire step at 666.67 leaves the payout at 3533.33, and a re-spin plans no fire
    // step even with superSpin set.
    const std::vector<PlanCase> cases{
        {"title, plain", MachineId::Pirate, SpinKind::Paid, false, 0, {{SpinStep::Payout, 3710}}},
        {"title, one super symbol",
         MachineId::Pirate,
         SpinKind::Paid,
         true,
         1,
         {{SpinStep::SuperFront, 3533.33},
          {SpinStep::SpreadSuperSymbols, 6533.33},
          {SpinStep::Payout, 8833.33}}},
        {"title, three super symbols",
         MachineId::Pirate,
         SpinKind::Paid,
         true,
         3,
         {{SpinStep::SuperFront, 3533.33},
          {SpinStep::SpreadSuperSymbols, 6533.33},
          {SpinStep::LongSprites, 8833.33},
          {SpinStep::Payout, 9833.33}}},
        {"jaguar, plain", MachineId::Jaguar, SpinKind::Free, false, 0, {{SpinStep::Payout, 3710}}},
        {"jaguar, split symbol",
         MachineId::Jaguar,
         SpinKind::Paid,
         true,
         0,
         {{SpinStep::SplitSymbol, 3533.33}, {SpinStep::Payout, 5533.33}}},
        {"deer, plain", MachineId::Deer, SpinKind::Paid, false, 0, {{SpinStep::Payout, 3533.33}}},
        {"deer, fire column",
         MachineId::Deer,
         SpinKind::Paid,
         true,
         0,
         {{SpinStep::FireRespins, 666.67}, {SpinStep::Payout, 3533.33}}},
        {"deer, re-spin", MachineId::Deer, SpinKind::Respin, true, 0, {{SpinStep::Payout, 3533.33}}},
    };
    for (const PlanCase& c : cases) {
        SpinStart start;
        start.kind = c.kind;
        start.superSpin = c.superSpin;
        start.superCount = c.superCount;
        const SpinPlan plan = planSpin(c.machine, start);
        // Ends the test on a wrong count, since the loop below indexes both lists with the same i.
        ASSERT_EQ(plan.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].step, c.expected[i].first) << c.what << " step " << i;
            // The expected moments are written to two decimals, hence the tolerance.
            EXPECT_NEAR(plan[i].at, c.expected[i].second, 0.01) << c.what << " step " << i;
        }
    }
}

TEST(SpinSequence, ARefusedSpinPlansNothingAndCountsNothing) {
    testing::RulesWorld world;
    world.settings.totalAmount = 10;  // far below the lowest bet
    SlotMachine machine(MachineId::Pirate, world.context());
    SpinSequence sequence(machine);
    // A refused start must leave no trace: no steps to run, no spin counted and no bet taken.
    EXPECT_TRUE(sequence.start().refused());
    EXPECT_TRUE(sequence.plan().empty());
    EXPECT_EQ(sequence.spinsPlayed(), 0);
    EXPECT_EQ(world.settings.totalAmount.get(), 10);
}

TEST(SpinSequence, TheRecordNotesWhatTheJackpotStepPaid) {
    testing::RulesWorld world;
    world.settings.totalAmount = 1000000000;
    world.settings.pirateJackpot.amount = 123456;
    world.settings.pirateJackpot.number = world.settings.pirateJackpot.total.get();  // due on the next step
    SlotMachine machine(MachineId::Pirate, world.context());
    SpinSequence sequence(machine);
    ASSERT_FALSE(sequence.start().refused());
    // The steps are run directly, without their moments, because only their order matters to what
    // is paid.
    for (const TimedStep& step : sequence.plan())
        sequence.run(step.step);
    ASSERT_TRUE(sequence.report().jackpotStepOwed);
    sequence.runJackpotStep(nullptr);
    // The jackpot step finishes on the scheduler, so its win is read from the record after the
    // drain.
    world.drain();
    // The pot also grew by this spin's share before it was paid.
    EXPECT_GE(sequence.record().jackpotWin, 123456);
    EXPECT_EQ(sequence.record().n, 1);
}

// A spin settles when the rules are done with it: at its payout when it
// pays nothing, else once its gradual credit is in, and on the title machine
// only once its jackpot step has ended. The listener hears each spin once.
TEST(SpinSequence, ASpinSettlesOnceItsCreditsAndJackpotStepAreDone) {
    for (const MachineId machine : {MachineId::Jaguar, MachineId::Pirate}) {
        SCOPED_TRACE(shortName(machine));
        testing::RulesWorld world(4);
        SlotMachine slot(machine, world.rules);
        SpinSequence sequence(slot);
        int heard = 0;
        sequence.onSettled([&heard] { ++heard; });
        bool sawWin = false, sawNoWin = false;
        // spin counts chain spins too, so it can be compared with heard. The loop ends early once
        // both a winning and a winless spin have been seen.
        for (int spin = 1; spin <= 40 && !(sawWin && sawNoWin); ++spin) {
            ASSERT_FALSE(sequence.start().refused());
            EXPECT_FALSE(sequence.isSettled());
            const double started = world.scheduler.now();
            for (const TimedStep& step : sequence.plan()) {
                // The plan counts from the spin's start but advanceTo takes a point on the clock:
                // a spin begun at 10000 with its payout at 3710 is advanced to 13710. The payout
                // itself is run after the loop, so the state right after it can be checked.
                world.scheduler.advanceTo(started + step.at);  // no credit of this spin yet
                if (step.step == SpinStep::Payout)
                    break;
                sequence.run(step.step);
            }
            sequence.run(SpinStep::Payout);
            const PayoutReport& report = sequence.report();
            const bool waits = report.win > 0 || report.levelUpBonus > 0 || report.jackpotStepOwed;
            sawWin |= report.win > 0;
            sawNoWin |= report.win == 0 && !report.jackpotStepOwed;
            EXPECT_EQ(sequence.isSettled(), !waits);
            // On the third spin the listener must have been called 3 times if nothing is left to
            // wait for, and 2 times if a credit or the jackpot step is outstanding.
            EXPECT_EQ(heard, spin - (waits ? 1 : 0));
            if (report.jackpotStepOwed) {
                world.drain();  // the credits are in, the step has not run
                EXPECT_FALSE(sequence.isSettled());
                sequence.runJackpotStep(nullptr);
            }
            world.drain();
            EXPECT_TRUE(sequence.isSettled());
            EXPECT_EQ(heard, spin);
            while (sequence.owesAnotherSpin()) {  // a chain: its spins settle the same way
                sequence.start();
                for (const TimedStep& step : sequence.plan())
                    world.scheduler.schedule(step.at, [&sequence, s = step.step] { sequence.run(s); });
                world.drain();
                if (sequence.report().jackpotStepOwed) {
                    sequence.runJackpotStep(nullptr);
                    world.drain();
                }
                // Adds the chain spin just played. The for loop's own increment then moves on to
                // the next paid spin.
                ++spin;
            }
            EXPECT_EQ(heard, spin);
        }
        // Without a win in the run, settling after a win's gradual credit would have gone
        // untested.
        EXPECT_TRUE(sawWin);
    }
}

}  // namespace
}  // namespace kelvarro
