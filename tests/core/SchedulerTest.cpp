/*
 * Runs the scheduler on a clock that moves only when a test calls advanceTo or drain, and checks
 * which callbacks run, in what order and at what time. The fixture's tests record each firing as
 * text such as "spin@5600" and compare the list. The model test gives the same seeded operations
 * to the scheduler and to a plain list of timers, then compares the two firing histories. The last
 * test covers Callback, the holder of a callable, without a scheduler.
 */
#include "core/Scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Random.h"

namespace kelvarro {
namespace {

struct SchedulerTest : ::testing::Test {
    Scheduler scheduler;
    std::vector<std::string> fired;
    // The clock is read when the callback runs, not when it is made, and cut to a whole number for
    // the text.
    Scheduler::Callback note(std::string name) {
        return
            [this, name] { fired.push_back(name + "@" + std::to_string(static_cast<int>(scheduler.now()))); };
    }
};

TEST_F(SchedulerTest, FiresInDueOrderWithTiesInSchedulingOrder) {
    scheduler.schedule(10, note("enable"));
    scheduler.schedule(5, note("jackpot"));
    scheduler.schedule(10, note("second"));
    // Stops one short of the two timers due at 10, so only the one due at 5 has run.
    scheduler.advanceTo(9);
    EXPECT_EQ(fired, (std::vector<std::string>{"jackpot@5"}));
    scheduler.advanceTo(100);
    EXPECT_EQ(fired, (std::vector<std::string>{"jackpot@5", "enable@10", "second@10"}));
    // The clock ends at the time asked for, not at the last firing.
    EXPECT_EQ(scheduler.now(), 100);
}

TEST_F(SchedulerTest, PauseKeepsTheRemainingTimeAndResumeContinues) {
    const TimerId id = scheduler.schedule(1000, note("spin"));
    scheduler.advanceTo(400);
    // Due at 1000 and paused at 400: 600 is left.
    EXPECT_DOUBLE_EQ(scheduler.pause(id), 600);
    scheduler.advanceTo(5000);  // an overlay stays open for a while
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(scheduler.isPaused(id));
    EXPECT_TRUE(scheduler.resume(id));
    // Resumed at 5000 with 600 left, the timer is due at 5600; one before that it must still be
    // silent.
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
    // Id 0 gets the same -1 as the timer that has already fired.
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
    // The counted timer went away by itself after its third firing at 150, the endless one by the
    // cancel.
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

TEST_F(SchedulerTest, CallbacksMayScheduleCancelAndPauseFromInside) {
    // Captured by reference: the id is known only after the callback that uses it has been
    // scheduled, and is read when that callback fires.
    TimerId victim = 0;
    scheduler.schedule(10, [&] {
        note("first")();
        scheduler.cancel(victim);
        scheduler.schedule(5, note("nested"));  // counts from the firing timer's due time
    });
    // Due at 12, but the callback at 10 cancels it within the same advanceTo.
    victim = scheduler.schedule(12, note("cancelled"));
    TimerId self = 0;
    self = scheduler.schedule(
        20,
        [&] {
            note("repeat")();
            // Pauses the timer during its own firing, so the repetition due at 40 does not come.
            scheduler.pause(self);
        },
        kEndless);
    scheduler.advanceTo(100);
    EXPECT_EQ(fired, (std::vector<std::string>{"first@10", "nested@15", "repeat@20"}));
    EXPECT_TRUE(scheduler.isPaused(self));
    // A paused timer is still held but has no due time to report.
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
            for (int i = 0; i < 300; ++i)
                scheduler.schedule(1, [&laterFired] { ++laterFired; });
            // Read after the loop: the captured copy must have survived the 300 additions.
            fired.push_back(name);
        },
        2);
    // Also runs the timers that the callbacks add on the way: 300 from each of the two firings,
    // 600 in all.
    scheduler.drain();
    EXPECT_EQ(fired, (std::vector<std::string>{name, name}));
    EXPECT_EQ(laterFired, 600);
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

// The scheduler against a plain model of the rules it keeps (the earliest due
// time fires first, ties in first-scheduling order, pause keeps the rest of
// the time), over a long seeded mix of scheduling, cancelling, pausing,
// resuming and advancing.
TEST(SchedulerModel, AgreesWithAPlainModelOverARandomMix) {
    // Entries stay in the list after their last firing, so an index names the same timer in both
    // histories.
    struct ModelTimer {
        TimerId id;
        double due;  // while paused: the time left
        double delay;
        std::uint64_t order;
        int left;  // firings left, kEndless: forever
        bool paused = false;
        bool alive = true;
    };
    Scheduler scheduler;
    std::vector<ModelTimer> model;
    std::vector<std::pair<std::size_t, double>> fired, expected;  // which timer, when
    double now = 0;
    std::uint64_t order = 0;
    Rng rng(20261222);
    // Fires one timer per pass, the earliest due by the target time, and searches again because a
    // repetition may fall due within the same advance.
    auto modelAdvance = [&](double to) {
        for (;;) {
            ModelTimer* next = nullptr;
            for (ModelTimer& t : model) {
                if (t.alive && !t.paused && t.due <= to &&
                    (!next || t.due < next->due || (t.due == next->due && t.order < next->order)))
                    next = &t;
            }
            if (!next)
                break;
            now = next->due;
            expected.emplace_back(static_cast<std::size_t>(next - model.data()), now);
            if (next->left == 1) {
                next->alive = false;
            } else {
                // A count of 1 was handled above, so what is not greater than 1 here is endless
                // and stays so.
                next->left = next->left > 1 ? next->left - 1 : kEndless;
                next->due += next->delay;
            }
        }
        now = std::max(now, to);
    };
    // May pick a timer that is finished or cancelled, so calls on stale ids are tried as well.
    auto pick = [&]() -> ModelTimer* { return model.empty() ? nullptr : &model[rng.below(model.size())]; };
    for (int step = 0; step < 3000; ++step) {
        // 0 to 3 schedule, 4 cancels, 5 pauses, 6 resumes and the rest advance; with no timer yet,
        // 4 to 6 advance too.
        const std::uint32_t op = rng.below(10);
        if (op < 4) {
            const double delay = rng.uniform(0, 40) * 5;
            const int iterations = std::array{1, 1, 1, 4, kEndless}[rng.below(5)];
            const TimerId id = scheduler.schedule(
                delay,
                [&fired, &scheduler, index = model.size()] { fired.emplace_back(index, scheduler.now()); },
                iterations);
            // A repeating timer's period is at least 1, from its first firing on; a single one
            // keeps its delay, even 0. With a period of 0 the loop in modelAdvance would never end
            // for an endless timer.
            const double period = iterations != 1 && delay < 1 ? 1 : delay;
            model.push_back(ModelTimer{id, now + period, period, order++, iterations});
        } else if (ModelTimer* t = pick(); op == 4 && t) {
            EXPECT_EQ(scheduler.cancel(t->id), t->alive);
            t->alive = false;
        } else if (op == 5 && t) {
            const double left = scheduler.pause(t->id);
            if (t->alive && !t->paused) {
                t->due -= now;
                t->paused = true;
            }
            // For a paused timer due holds the time left, so pausing it again must give the same
            // answer: due at 120 and paused at 100, both calls return 20.
            EXPECT_EQ(left, t->alive ? t->due : -1);
        } else if (op == 6 && t) {
            EXPECT_EQ(scheduler.resume(t->id), t->alive && t->paused);
            if (t->alive && t->paused) {
                t->due += now;
                t->paused = false;
            }
        } else {
            const double to = now + rng.uniform(0, 60);
            scheduler.advanceTo(to);
            modelAdvance(to);
        }
        // Paused timers count as pending.
        const auto pending =
            std::count_if(model.begin(), model.end(), [](const ModelTimer& t) { return t.alive; });
        ASSERT_EQ(scheduler.pendingCount(), static_cast<std::size_t>(pending)) << "step " << step;
    }
    // Makes sure the mix fired enough for the comparison to mean something.
    EXPECT_GT(fired.size(), 2000U);
    ASSERT_EQ(fired.size(), expected.size());
    // Times are compared exactly, without tolerance.
    for (std::size_t i = 0; i < fired.size(); ++i)
        ASSERT_EQ(fired[i], expected[i]) << "firing " << i;
}

TEST(Callback, HoldsSmallAndLargeCallablesAndMovesThem) {
    int calls = 0;
    Callback small = [&calls] { ++calls; };
    std::array<int, 64> big{};
    big[63] = 5;
    // Captures the whole array by value, which makes this the large callable.
    Callback large = [&calls, big] { calls += big[63]; };
    Callback moved = std::move(large);
    EXPECT_FALSE(static_cast<bool>(large));
    small();
    moved();
    // One from small and five from the array's last element, which came along in the move.
    EXPECT_EQ(calls, 6);
    moved = nullptr;
    EXPECT_FALSE(static_cast<bool>(moved));
}

}  // namespace
}  // namespace kelvarro
