/*
 * Sends made-up touches through the input dispatcher and checks which control receives them and in
 * which phase. A fixture holds one root group, the dispatcher that looks for targets in it, and a
 * log of phases that its buttons write to. The tests place controls under the root, send began,
 * moved and ended events by finger, then compare the log. The scroll view test also steps the view
 * by hand, since coasting advances only frame by frame.
 */
#include <gtest/gtest.h>

#include "runtime/Input.h"
#include "runtime/Shapes.h"
#include "runtime/Widgets.h"

namespace kelvarro {
namespace {

// The dispatcher and the button listeners capture this, so a fixture has to stay where it was made
// and must not be copied or moved.
struct Fixture {
    GroupPtr root = std::make_shared<Group>();
    Input input{[this] { return std::vector<DisplayObject*>{root.get()}; }};
    std::vector<std::string> phases;

    std::shared_ptr<Button> button(Point at, double size = 40) {
        auto b = root->add<Button>("Spin", size, size, Color{1, 1, 1, 1}, Color{0, 0, 0, 1},
                                   [this](const TouchEvent& e) {
                                       // The id is read when the event arrives, so a test may
                                       // rename a button after creating it.
                                       phases.push_back(std::string(e.phaseName()) + ":" + e.target->id);
                                   });
        b->setPosition(at.x, at.y);
        return b;
    }
    void send(TouchPhase phase, Point p, int id = 1) {
        TouchEvent e;
        e.id = id;
        e.phase = phase;
        e.x = p.x;
        e.y = p.y;
        input.dispatch(e);
    }
};

TEST(Buttons, ReleaseOverTheButtonEndsElsewhereCancels) {
    Fixture f;
    auto b = f.button({100, 100});
    f.send(TouchPhase::Began, {100, 100});
    EXPECT_TRUE(b->isPressed());
    f.send(TouchPhase::Ended, {110, 110});
    f.send(TouchPhase::Began, {100, 100});
    // The button is 40 wide around 100, so it ends at 120: the release at 110 was inside, while
    // 200 is outside and turns the coming release into a cancel.
    f.send(TouchPhase::Moved, {200, 200});
    EXPECT_FALSE(b->isPressed());
    f.send(TouchPhase::Ended, {200, 200});
    EXPECT_EQ(f.phases, (std::vector<std::string>{"began:Spin", "ended:Spin", "began:Spin", "moved:Spin",
                                                  "cancelled:Spin"}));
}

TEST(Buttons, DisabledButtonIgnoresTouchesAndShieldsWhatIsBelow) {
    Fixture f;
    int below = 0;
    auto under = f.root->add<Rect>(480, 320, Color{0, 0, 0, 0.01});  // a nearly invisible touch area
    under->anchorX = under->anchorY = 0;
    // Counts the touch and returns true to take it.
    under->setTouchListener([&](const TouchEvent&) { return ++below, true; });
    auto b = f.button({100, 100});
    b->setEnabled(false);
    f.send(TouchPhase::Began, {100, 100});
    f.send(TouchPhase::Ended, {100, 100});
    EXPECT_TRUE(f.phases.empty());
    EXPECT_EQ(below, 0);
    f.send(TouchPhase::Began, {300, 300});  // the touch area still takes touches at alpha 0.01
    EXPECT_EQ(below, 1);
    b->setEnabled(true);
    b->isVisible = false;  // hidden buttons take nothing
    // A second finger, because the first one is still down from the touch at 300.
    f.send(TouchPhase::Began, {100, 100}, 2);
    EXPECT_TRUE(f.phases.empty());
    EXPECT_EQ(below, 2);
}

TEST(Buttons, MultiTouchKeepsEachFingerOnItsOwnTarget) {
    Fixture f;
    f.button({100, 100});
    auto other = f.button({300, 100});
    other->id = "Boost";
    f.send(TouchPhase::Began, {100, 100}, 1);
    f.send(TouchPhase::Began, {300, 100}, 2);
    // The fingers lift in the opposite order to their presses, so a dispatcher that remembered
    // only the latest target would fail.
    f.send(TouchPhase::Ended, {300, 100}, 2);
    f.send(TouchPhase::Ended, {100, 100}, 1);
    EXPECT_EQ(f.phases, (std::vector<std::string>{"began:Spin", "began:Boost", "ended:Boost", "ended:Spin"}));
}

TEST(ScrollViews, SidewaysDragTakesTheTouchFromAControlAndCoastsToTheMargin) {
    Fixture f;
    auto strip = f.root->add<ScrollView>(480, 200);
    strip->scrollWidth = 1200;
    strip->leftPadding = 10;
    strip->rightPadding = 10;
    auto card =
        strip->content().add<Button>("Card", 100, 100, Color{1, 1, 1, 1}, Color{1, 1, 1, 1},
                                     [&](const TouchEvent& e) { f.phases.emplace_back(e.phaseName()); });
    card->setPosition(200, 100);
    f.send(TouchPhase::Began, {200, 100});
    f.send(TouchPhase::Moved, {190, 100});
    // Ten units sideways are enough for the strip to take over, and the card is told with a
    // cancel.
    EXPECT_EQ(f.phases, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_DOUBLE_EQ(strip->scrollX(), -10);
    strip->advance(0);  // one frame of dragging sets the speed: -10 per frame
    f.send(TouchPhase::Ended, {190, 100});
    strip->advance(33);
    EXPECT_DOUBLE_EQ(strip->scrollX(), -20);
    strip->advance(66);
    // Each coasting frame moves 0.95 of the one before: 10, then 9.5, which puts the strip at
    // -29.5.
    EXPECT_DOUBLE_EQ(strip->scrollX(), -20 - 10 * 0.95);
    // The times are only 1 apart, yet the full distance is expected, so the slowing goes by calls
    // and not by elapsed time.
    for (int i = 0; i < 400; ++i)
        strip->advance(100 + i);
    EXPECT_FALSE(strip->isMoving());
    EXPECT_NEAR(strip->scrollX(), -20 - 10 * 0.95 / 0.05 + 0.0, 1.0);  // the geometric series 10 * 0.95^k
    strip->scrollToX(-5000);
    // The far end is the view's width less the content's, less the right padding: -730. The near
    // end is the left padding, 10.
    EXPECT_DOUBLE_EQ(strip->scrollX(), 480 - 1200 - 10);
    strip->scrollToX(5000);
    EXPECT_DOUBLE_EQ(strip->scrollX(), 10);
}

}  // namespace
}  // namespace kelvarro
