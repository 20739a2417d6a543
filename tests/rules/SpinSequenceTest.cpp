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
    std::vector<std::pair<SpinStep, double>> expected;  // ms from the start
};

TEST(SpinSequence, PlansEachStepAtItsMomentAfterTheStart) {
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
        ASSERT_EQ(plan.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].step, c.expected[i].first) << c.what << " step " << i;
            EXPECT_NEAR(plan[i].at, c.expected[i].second, 0.01) << c.what << " step " << i;
        }
    }
}

TEST(SpinSequence, ARefusedSpinPlansNothingAndCountsNothing) {
    testing::RulesWorld world;
    world.settings.totalAmount = 10;  // far below the lowest bet
    SlotMachine machine(MachineId::Pirate, world.context());
    SpinSequence sequence(machine);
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
    for (const TimedStep& step : sequence.plan())
        sequence.run(step.step);
    ASSERT_TRUE(sequence.report().jackpotStepOwed);
    sequence.runJackpotStep(nullptr);
    world.drain();
    // The pot also grew by this spin's share before it was paid.
    EXPECT_GE(sequence.record().jackpotWin, 123456);
    EXPECT_EQ(sequence.record().n, 1);
}

}  // namespace
}  // namespace kelvarro
