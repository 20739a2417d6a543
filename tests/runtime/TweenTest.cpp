/*
 * Drives a tween scheduler with a clock set by hand: each test registers moves on a small
 * rectangle, steps the time with advanceTo, which takes absolute milliseconds, and reads the
 * properties back. Progress is linear here, so an expected value is the start plus the distance
 * times the elapsed share. Completion callbacks capture test locals by reference, so those locals
 * have to live until the last advanceTo.
 */
#include <gtest/gtest.h>

#include "runtime/Shapes.h"
#include "runtime/Tween.h"

namespace kelvarro {
namespace {

// The expected values rely on the defaults of a fresh object: x, rotation and corners 0, alpha and
// both scales 1.
DisplayPtr object() {
    return std::make_shared<Rect>(10, 10, Color{1, 1, 1, 1});
}

TweenParams moveX(double x, double time, double delay, std::string tag = {}) {
    TweenParams s;
    s.to.x = x;
    s.time = time;
    s.delay = delay;
    s.tag = std::move(tag);
    return s;
}

TEST(Tweens, ReadsStartValuesWhenTheDelayEndsAndLandsExactly) {
    Tweens tweens;
    auto o = object();
    int done = 0;
    TweenParams s = moveX(100, 100, 50);
    s.onComplete = [&] { ++done; };
    tweens.to(o, std::move(s));
    o->x = 20;  // moved before the tween starts: the tween starts from here
    tweens.advanceTo(50);
    EXPECT_DOUBLE_EQ(o->x, 20);
    // Halfway through the 100 ms move that began at 50: 20 + (100 - 20) * 0.5 = 60.
    tweens.advanceTo(100);
    EXPECT_DOUBLE_EQ(o->x, 60);
    tweens.advanceTo(150);
    EXPECT_DOUBLE_EQ(o->x, 100);
    tweens.advanceTo(400);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST(Tweens, PausedTagKeepsItsPlaceAlsoBeforeItStarted) {
    Tweens tweens;
    auto running = object(), waiting = object(), other = object();
    tweens.to(running, moveX(100, 100, 0, "fly"));
    tweens.to(waiting, moveX(100, 100, 50, "fly"));
    tweens.to(other, moveX(100, 100, 0, "other"));
    tweens.advanceTo(40);
    tweens.pauseTag("fly");
    // The pause lasts from 40 to 1000 and must not count for either tagged tween: one still has 60
    // ms of its move to go, the other 10 ms of its delay.
    tweens.advanceTo(1000);  // a long pause
    EXPECT_DOUBLE_EQ(running->x, 40);
    EXPECT_DOUBLE_EQ(waiting->x, 0);
    EXPECT_DOUBLE_EQ(other->x, 100);
    tweens.resumeTag("fly");
    tweens.advanceTo(1030);  // 30 ms after the resume
    EXPECT_DOUBLE_EQ(running->x, 70);
    EXPECT_DOUBLE_EQ(waiting->x, 20);  // 10 ms of its delay were left: 20 ms into its move
    tweens.advanceTo(1040);
    EXPECT_DOUBLE_EQ(waiting->x, 30);
}

TEST(Tweens, CancelTagStopsRunningAndWaitingTweensWithoutCompletion) {
    Tweens tweens;
    auto a = object(), b = object();
    int completions = 0;
    // One tween starts at once and the other waits 500 ms, so the cancel at 50 meets one in each
    // state.
    for (auto& o : {a, b}) {
        TweenParams s = moveX(100, 100, o == a ? 0 : 500, "spinEffect");
        s.onComplete = [&] { ++completions; };
        tweens.to(o, std::move(s));
    }
    tweens.advanceTo(50);
    tweens.cancelTag("spinEffect");
    tweens.advanceTo(2000);
    EXPECT_DOUBLE_EQ(a->x, 50);
    EXPECT_DOUBLE_EQ(b->x, 0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.countTag("spinEffect"), 0u);
}

TEST(Tweens, CompletionMayChainAndCancel) {
    Tweens tweens;
    auto o = object();
    TweenId second = 0;
    TweenParams first = moveX(10, 100, 0);
    // The callback calls to() while advanceTo is still running, so the scheduler has to cope with
    // a tween being added during completion. The second one starts at 100 from x = 10 and at 150
    // stands at 10 + 10 * 0.5 = 15.
    first.onComplete = [&] { second = tweens.to(o, moveX(20, 100, 0)); };
    tweens.to(o, std::move(first));
    tweens.advanceTo(100);
    EXPECT_TRUE(tweens.isActive(second));
    tweens.advanceTo(150);
    EXPECT_DOUBLE_EQ(o->x, 15);
    EXPECT_TRUE(tweens.cancel(second));
    tweens.advanceTo(300);
    EXPECT_DOUBLE_EQ(o->x, 15);
}

TEST(Tweens, AnimatesEveryPropertyAndCornersButOnlyThoseGiven) {
    Tweens tweens;
    auto o = object();
    o->y = 7;
    TweenParams s;
    s.to.alpha = 0;
    s.to.xScale = 3;
    s.to.rotation = 90;
    s.to.corners[0] = 173;
    s.time = 100;
    tweens.to(o, std::move(s));
    tweens.advanceTo(50);
    EXPECT_DOUBLE_EQ(o->alpha, 0.5);
    EXPECT_DOUBLE_EQ(o->xScale, 2);
    EXPECT_DOUBLE_EQ(o->rotation, 45);
    EXPECT_DOUBLE_EQ(o->corners[0], 86.5);
    EXPECT_DOUBLE_EQ(o->yScale, 1);
    EXPECT_DOUBLE_EQ(o->y, 7);
}

TEST(Tweens, ObjectGoneDropsItsTweenSilently) {
    Tweens tweens;
    int completions = 0;
    {
        // The end of this block drops the test's only pointer to the object, which shows that a
        // registered tween does not keep its object alive.
        auto o = object();
        TweenParams s = moveX(10, 100, 0);
        s.onComplete = [&] { ++completions; };
        tweens.to(o, std::move(s));
    }
    tweens.advanceTo(200);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.count(), 0u);
}

}  // namespace
}  // namespace kelvarro
