#pragma once
// Controls: the two-state button, the horizontal scroll view and the
// activity indicator.
#include <functional>
#include <string>

#include "runtime/DisplayObject.h"
#include "runtime/Texture.h"

namespace kelvarro {

// Shows its rest picture, or its pressed picture while a touch rests on it.
// The handler gets "began" on touch-down, "moved", "ended" on a release over
// the button and "cancelled" otherwise. A disabled button ignores touches.
class Button : public DisplayObject {
  public:
    using Handler = std::function<void(const TouchEvent&)>;

    Button(std::string id, TexturePtr rest, TexturePtr pressed, Handler handler = {});
    // A plain button of two fill colours (the alert dialogs use these).
    Button(std::string id, double w, double h, Color rest, Color pressed, Handler handler = {});

    // How much darker a disabled picture button is drawn.
    static constexpr double kDisabledShade = 0.6;
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isPressed() const { return pressed_; }
    Handler onEvent;
    // Another name the keys know the button by (several buttons may share one).
    std::string keyName;

    double width() const override { return w_; }
    double height() const override { return h_; }
    bool takesTouches() const override { return true; }
    bool touch(const TouchEvent& event) override;
    void draw(Painter& painter, const Affine& world, double alpha) const override;

  private:
    TexturePtr restTexture_, pressedTexture_;
    Color restColor_{1, 1, 1, 1}, pressedColor_{1, 1, 1, 1};
    double w_ = 0, h_ = 0;
    bool enabled_ = true;
    bool pressed_ = false;
};

// A strip that scrolls sideways. Children go into content(); the viewport is
// width x height from the view's origin. A release keeps the motion, slowed
// by `friction` every frame, and the content stops at its end margins.
class ScrollView : public Group {
  public:
    ScrollView(double viewWidth, double viewHeight);

    Group& content() { return *content_; }
    double scrollX() const { return content_->x; }
    void scrollToX(double x);  // clamped to the margins
    // A turn of the mouse wheel: notches > 0 (wheel up or tilted left) bring
    // the content's start into view, each by wheelStep; any glide stops.
    void wheel(double notches);
    double wheelStep = 40;
    // A key's move: steps > 0 bring the content's end into view, each by keyStep; any glide stops.
    void step(int steps);
    double keyStep = 40;

    double scrollWidth = 0;  // width of the scrolled content
    double leftPadding = 0, rightPadding = 0;
    double friction = 0.95;
    std::function<void(ScrollView&)> onScroll;

    double width() const override { return w_; }
    double height() const override { return h_; }
    bool takesTouches() const override { return true; }
    bool hitTest(Point content) const override;
    bool touch(const TouchEvent& event) override;
    void advance(double nowMs) override;
    bool isMoving() const { return dragging_ || velocity_ != 0; }

  private:
    double minX() const;
    double maxX() const { return leftPadding; }
    GroupPtr content_;
    double w_, h_;
    bool dragging_ = false;
    double dragStartX_ = 0, touchStartX_ = 0, lastTouchX_ = 0;
    double frameDelta_ = 0;
    double velocity_ = 0;  // content units per frame
};

// A spinning ring of spokes; spins while started.
class ActivityIndicator : public DisplayObject {
  public:
    explicit ActivityIndicator(double size = 24, Color color = {1, 1, 1, 1});
    void start() { spinning_ = true; }
    void stop() { spinning_ = false; }
    bool isSpinning() const { return spinning_; }
    int step() const { return step_; }

    double width() const override { return size_; }
    double height() const override { return size_; }
    void advance(double nowMs) override;
    void draw(Painter& painter, const Affine& world, double alpha) const override;

  private:
    double size_;
    Color color_;
    bool spinning_ = false;
    int step_ = 0;
    double lastMs_ = -1, carryMs_ = 0;
};

}  // namespace kelvarro
