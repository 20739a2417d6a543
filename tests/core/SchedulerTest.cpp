#include "core/Scheduler.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kelvarro {
namespace {

struct SchedulerTest : ::testing::Test {
    Scheduler scheduler;
    std::vector<std::string> fired;
    Scheduler::Callback note(std::string name) {
        return
            [this, name] { fired.push_back(name + "@" + std::to_string(static_cast<int>(scheduler.now()))); };
    }
};

TEST_F(SchedulerTest, FiresInDueOrderWithTiesInSchedulingOrder) {
    scheduler.schedule(10, note("enable"));
    scheduler.schedule(5, note("jackpot"));
    scheduler.schedule(10, note("second"));
    scheduler.advanceTo(9);
    EXPECT_EQ(fired, (std::vector<std::string>{"jackpot@5"}));
    scheduler.advanceTo(100);
    EXPECT_EQ(fired, (std::vector<std::string>{"jackpot@5", "enable@10", "second@10"}));
    EXPECT_EQ(scheduler.now(), 100);
}

TEST_F(SchedulerTest, PauseKeepsTheRemainingTimeAndResumeContinues) {
    const TimerId id = scheduler.schedule(1000, note("spin"));
    scheduler.advanceTo(400);
    EXPECT_DOUBLE_EQ(scheduler.pause(id), 600);
    scheduler.advanceTo(5000);  // an overlay stays open for a while
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(scheduler.isPaused(id));
    EXPECT_TRUE(scheduler.resume(id));
    scheduler.advanceTo(5599);
    EXPECT_TRUE(fired.empty());
    scheduler.advanceTo(5600);
    EXPECT_EQ(fired, (std::vector<std::string>{"spin@5600"}));
}

TEST_F(SchedulerTest, PausingOrResumingAFiredOrUnknownTimerIsHarmless) {
    const TimerId id = scheduler.schedule(5, note("once"));
    scheduler.advanceTo(10);
    EXPECT_EQ(scheduler.pause(id), -1);
    EXPECT_FALSE(scheduler.resume(id));
    EXPECT_FALSE(scheduler.cancel(id));
    EXPECT_EQ(scheduler.pause(0), -1);
    EXPECT_FALSE(scheduler.isPending(id));
    EXPECT_EQ(fired.size(), 1U);
}

TEST_F(SchedulerTest, RepeatedTimersFireTheirCountAndEndlessOnesUntilCancelled) {
    scheduler.schedule(50, note("step"), 3);
    const TimerId endless = scheduler.schedule(100, note("tick"), kEndless);
    scheduler.advanceTo(300);
    // At 100 both are due: the one scheduled first fires first, on every repetition.
    EXPECT_EQ(fired, (std::vector<std::string>{"step@50", "step@100", "tick@100", "step@150", "tick@200",
                                               "tick@300"}));
    EXPECT_TRUE(scheduler.cancel(endless));
    scheduler.advanceTo(1000);
    EXPECT_EQ(fired.size(), 6U);
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

TEST_F(SchedulerTest, CallbacksMayScheduleCancelAndPauseFromInside) {
    TimerId victim = 0;
    scheduler.schedule(10, [&] {
        note("first")();
        scheduler.cancel(victim);
        scheduler.schedule(5, note("nested"));  // counts from the firing timer's due time
    });
    victim = scheduler.schedule(12, note("cancelled"));
    TimerId self = 0;
    self = scheduler.schedule(
        20,
        [&] {
            note("repeat")();
            scheduler.pause(self);
        },
        kEndless);
    scheduler.advanceTo(100);
    EXPECT_EQ(fired, (std::vector<std::string>{"first@10", "nested@15", "repeat@20"}));
    EXPECT_TRUE(scheduler.isPaused(self));
    EXPECT_FALSE(scheduler.nextDue().has_value());
}

TEST_F(SchedulerTest, ARunningCallbackSurvivesTheSlabGrowingUnderIt) {
    // The callback schedules far more timers than the slab holds, then uses
    // its own captures: they must still be where they were.
    const std::string name(64, 'x');  // too long for the small-string buffer
    int laterFired = 0;
    scheduler.schedule(
        1,
        [&, name] {
            for (int i = 0; i < 300; ++i) scheduler.schedule(1, [&laterFired] { ++laterFired; });
            fired.push_back(name);
        },
        2);
    scheduler.drain();
    EXPECT_EQ(fired, (std::vector<std::string>{name, name}));
    EXPECT_EQ(laterFired, 600);
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

TEST(Callback, HoldsSmallAndLargeCallablesAndMovesThem) {
    int calls = 0;
    Callback small = [&calls] { ++calls; };
    std::array<int, 64> big{};
    big[63] = 5;
    Callback large = [&calls, big] { calls += big[63]; };
    Callback moved = std::move(large);
    EXPECT_FALSE(static_cast<bool>(large));
    small();
    moved();
    EXPECT_EQ(calls, 6);
    moved = nullptr;
    EXPECT_FALSE(static_cast<bool>(moved));
}

}  // namespace
}  // namespace kelvarro
