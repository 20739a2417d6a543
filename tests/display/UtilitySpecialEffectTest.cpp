/*
 * Checks the moving effects by running them on a clock that the test controls and reading where
 * the objects are at chosen moments. An effect puts its moves on the shared tweens and timers;
 * runTo then drives both forward, and the display objects carry the result. Expected positions are
 * worked out from path lengths, durations and delays. Random scales and opacities are checked
 * against their ranges. Time only goes forward, so the checks in a test must stand in order of
 * time.
 */
#include "display/UtilitySpecialEffect.h"

#include <gtest/gtest.h>

#include "runtime/Fonts.h"
#include "runtime/ImageStore.h"
#include "runtime/TestApp.h"

namespace kelvarro {
namespace {

class Effects : public ::testing::Test {
  protected:
    Effects()
        : store(nullptr, root, log),
          fonts(nullptr, 1, log),
          images(store, fonts, board),
          effects(tweens, timers, rng, board, images) {}
    // Timers and tweens on one clock, as the loop runs them.
    void runTo(double ms) {
        // Steps by one millisecond so that what a timer starts begins close to its due time
        // instead of at the end of a long jump. Timers go first, so a move they start at t can be
        // seen by the tweens at that same t. The last step lands on ms exactly, which fractions
        // need: runTo(186.67) steps up to 186 and then to 186.67.
        for (double t = now; t < ms; t += 1) {
            timers.advanceTo(t);
            tweens.advanceTo(t);
        }
        timers.advanceTo(ms);
        tweens.advanceTo(ms);
        now = ms;
    }
    DisplayPtr object(double x, double y) {
        auto o = parent.add<Rect>(4, 4, Color{1, 1, 1, 1});
        o->setPosition(x, y);
        return o;
    }

    // Members are built in this order, whatever the constructor's list says. The folder and log
    // come before the store and fonts, those and the board before images, and all that effects
    // takes before effects itself.
    std::filesystem::path root = test::tempFolder("effects");
    Log log = Log::silent();
    ImageStore store;
    Fonts fonts;
    GlobalVariable::BoardSpace board{};  // 16:9: all factors 0.75
    UtilityImage images;
    Tweens tweens;
    Scheduler timers;
    // A fixed seed makes the random values the same on each run.
    Rng rng{7};
    UtilitySpecialEffect effects;
    Group parent;
    double now = 0;
};

TEST_F(Effects, SetPathTimesMovesByLengthSegmentTimeAndDelay) {
    auto o = object(10, 10);
    std::vector<std::string> done;
    std::vector<PathPoint> path(3);
    path[0].x = 30, path[0].y = 40;  // 50 long
    path[0].onComplete = [&] { done.push_back("first"); };
    // With useDelta each point is an offset from where the object began, not from the point
    // before. This one means (10 + 30, 10 + 140) = (40, 150), which is 100 away from the first
    // stop at (40, 50).
    path[1].x = 30, path[1].y = 140;  // 100 long
    path[2].x = 0, path[2].y = 0;
    // A segment time of its own replaces the time by length, so the way back takes 50 ms, from
    // 1000 to 1050. The opacity changes during this move alone.
    path[2].segmentTime = 50;
    path[2].alpha = 0;
    PathOptions options;
    options.useDelta = true;
    options.constantTime = 300;
    options.delay = 100;
    effects.setPath(o, path, options);
    runTo(99);
    EXPECT_DOUBLE_EQ(o->x, 10);
    runTo(400);  // the first move takes exactly constantTime
    EXPECT_NEAR(o->x, 40, 1e-9);
    EXPECT_NEAR(o->y, 50, 1e-9);
    EXPECT_EQ(done, std::vector<std::string>{"first"});
    runTo(700);  // twice as long: twice the time
    EXPECT_NEAR(o->y, 100, 1e-9);
    runTo(1000);
    EXPECT_NEAR(o->y, 150, 1e-9);
    EXPECT_DOUBLE_EQ(o->alpha, 1);
    runTo(1050);
    EXPECT_NEAR(o->x, 10, 1e-9);
    EXPECT_NEAR(o->y, 10, 1e-9);
    EXPECT_DOUBLE_EQ(o->alpha, 0);
}

TEST_F(Effects, SetPathWithoutDeltaGoesToAbsolutePointsAt500MsEach) {
    auto o = object(0, 0);
    std::vector<PathPoint> path(2);
    path[0].x = 100;
    path[1].x = 100, path[1].y = 100;
    path[1].easingMethod = easing::outQuad;
    PathOptions options;
    options.tag = "tagged";
    effects.setPath(o, path, options);
    // Both moves are on the tweens as soon as setPath returns; the second is not added when the
    // first ends.
    EXPECT_EQ(tweens.countTag("tagged"), 2u);
    runTo(250);
    EXPECT_NEAR(o->x, 50, 1e-9);
    runTo(750);
    // Half of the second move's time has passed: 1 - 0.5 * 0.5 = 0.75 of the way from 0 to 100.
    EXPECT_NEAR(o->y, 75, 1e-9);  // outQuad at the middle
    runTo(1000);
    EXPECT_NEAR(o->y, 100, 1e-9);
}

TEST_F(Effects, FlyingObjectsFollowTheKeptPathAndEndInvisibleOutOfTheWay) {
    std::vector<DisplayPtr> stars{object(0, 0), object(0, 0), object(0, 0)};
    // Handed over empty, so the first call fills it with eight offsets from the start. The caller
    // keeps it for later calls.
    std::vector<PathPoint> path;
    const Point start{100, 200}, target{300, 100};
    effects.createFlyingObjects(stars, start, target, 500, path, "flyingObject");
    ASSERT_EQ(path.size(), 8u);
    EXPECT_DOUBLE_EQ(path[0].x, 20);
    EXPECT_DOUBLE_EQ(path[0].y, -43);
    EXPECT_DOUBLE_EQ(path[4].x, 210);  // overshoot 10 to the side of travel
    EXPECT_DOUBLE_EQ(path[4].y, -95);
    EXPECT_DOUBLE_EQ(*path[6].segmentTime, 150);
    for (const auto& s : stars) {
        EXPECT_DOUBLE_EQ(s->x, 100);
        EXPECT_GE(s->xScale, 0.6 * 0.75 - 1e-9);
        EXPECT_LE(s->xScale, 0.9 * 0.75 + 1e-9);
    }
    runTo(19);
    EXPECT_DOUBLE_EQ(stars[0]->x, 100);  // the first leaves after 20 ms
    runTo(20 + 500.0 / 3);
    EXPECT_NEAR(stars[0]->x, 120, 1e-6);  // move 1 takes exactly duration / 3
    EXPECT_NEAR(stars[0]->y, 157, 1e-6);
    EXPECT_DOUBLE_EQ(stars[0]->alpha, 1);
    runTo(3000);
    for (const auto& s : stars) {
        // The flight ends at twice the way from start to target, here (500, 0), well past the
        // target and already invisible.
        EXPECT_NEAR(s->x, 100 + 2 * 200, 1e-6);
        EXPECT_NEAR(s->y, 200 - 2 * 100, 1e-6);
        EXPECT_DOUBLE_EQ(s->alpha, 0);
        EXPECT_DOUBLE_EQ(s->xScale, 0.75);
    }
    EXPECT_EQ(tweens.countTag("flyingObject"), 0u);

    // The kept path holds: new start and target, the first call's offsets from the new start.
    const auto kept = path[0].x;
    // The new target has no effect on the flight because the path is already filled. From (0, 0)
    // the stars still end at (400, -200); a path made anew for this target would lead up and to
    // the left.
    effects.createFlyingObjects(stars, {0, 0}, {-50, -50}, 500, path, "flyingObject", 100);
    EXPECT_DOUBLE_EQ(path[0].x, kept);
    runTo(3119);
    EXPECT_DOUBLE_EQ(stars[0]->x, 0);  // 20 ms plus the extra 100 ms
    runTo(6000);
    EXPECT_NEAR(stars[1]->x, 400, 1e-6);
    EXPECT_NEAR(stars[1]->y, -200, 1e-6);
}

TEST_F(Effects, ShakeEndsExactlyWhereItStarted) {
    auto background = object(240, 160);
    effects.shakeObject(background, 1000);
    double maxDx = 0, maxDy = 0;
    // Stops short of the end, so the largest offsets are those seen while the shake is running.
    for (int t = 0; t <= 990; t += 10) {
        runTo(t);
        maxDx = std::max(maxDx, std::abs(background->x - 240));
        maxDy = std::max(maxDy, std::abs(background->y - 160));
    }
    EXPECT_GT(maxDx, 0);
    EXPECT_LE(maxDx, 5);
    EXPECT_LE(maxDy, 3);
    runTo(1000);
    EXPECT_DOUBLE_EQ(background->x, 240);
    EXPECT_DOUBLE_EQ(background->y, 160);
    // Runs on after the end to show that no leftover move shifts the object again.
    runTo(1500);
    EXPECT_DOUBLE_EQ(background->x, 240);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(Effects, DriftsRunTopToBottomWithoutEndAndTheTaggedOneFreezes) {
    effects.createRisingObject(parent, "assets/menupage/star.png", 3, 1000, 1000);
    const auto coins =
        effects.createRisingObjectWithTag(parent, "assets/pirate/coin.png", 4, 500, 500, "jackpotimage");
    ASSERT_EQ(coins.size(), 4u);
    ASSERT_EQ(parent.numChildren(), 7u);
    // The three untagged stars were added first, so child 0 is one of them and the coins follow.
    auto star = parent.children()[0];
    const double top = 160 - 180 * 0.75, bottom = 160 + 180 * 0.75;
    EXPECT_DOUBLE_EQ(star->y, top);
    EXPECT_GE(star->alpha, 0.3 - 1e-9);
    EXPECT_LE(star->alpha, 0.8 + 1e-9);
    EXPECT_DOUBLE_EQ(coins[0]->alpha, 1);
    EXPECT_GE(coins[0]->xScale, 0.5 * 0.75 - 1e-9);
    EXPECT_LE(coins[0]->xScale, 1.2 * 0.75 + 1e-9);
    runTo(500);
    // One pass leads from y = 25 to y = 295 in 1000 ms, so half of it is at 160.
    EXPECT_NEAR(star->y, (top + bottom) / 2, 1e-9);
    tweens.pauseTag("jackpotimage");
    const double frozen = coins[1]->y;
    runTo(999);
    EXPECT_DOUBLE_EQ(coins[1]->y, frozen);
    runTo(1000);  // exactly one pass: the next begins on the top edge
    EXPECT_DOUBLE_EQ(star->y, top);
    runTo(1500);
    EXPECT_NEAR(star->y, (top + bottom) / 2, 1e-9);
    // Paused moves still count under their tag; pausing does not remove them.
    EXPECT_EQ(tweens.countTag("jackpotimage"), 4u);
}

}  // namespace
}  // namespace kelvarro
