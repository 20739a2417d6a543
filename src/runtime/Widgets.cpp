/*
 * Implements a button, a sideways scroll view and a spinning indicator. Touches change the state
 * of the first two, while advance, called with the clock, carries the scroll view's glide and the
 * indicator's turning. Scrolling by drag, wheel, key or glide ends in scrollToX, which alone
 * clamps the position and reports changes. That position is the x of the content group, so the
 * children move with it.
 */
#include "runtime/Widgets.h"

#include <algorithm>
#include <cmath>

#include "runtime/Painter.h"
#include "runtime/Shapes.h"

namespace kelvarro {

Button::Button(std::string id_, TexturePtr rest, TexturePtr pressed, Handler handler)
    : DisplayObject(Kind::Button),
      onEvent(std::move(handler)),
      restTexture_(std::move(rest)),
      pressedTexture_(std::move(pressed)) {
    id = std::move(id_);
    // With no pressed picture the rest picture serves for both states, so draw has a picture in
    // either.
    if (!pressedTexture_)
        pressedTexture_ = restTexture_;
    if (restTexture_) {
        w_ = restTexture_->logicalWidth();
        h_ = restTexture_->logicalHeight();
    }
}

Button::Button(std::string id_, double w, double h, Color rest, Color pressed, Handler handler)
    : DisplayObject(Kind::Button),
      onEvent(std::move(handler)),
      restColor_(rest),
      pressedColor_(pressed),
      w_(w),
      h_(h) {
    id = std::move(id_);
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A touch under way must not leave the button looking pressed when it is enabled again.
    if (!enabled)
        pressed_ = false;
}

bool Button::touch(const TouchEvent& e) {
    if (!enabled_)
        return true;  // swallowed: nothing below gets it either
    TouchEvent event = e;
    event.target = this;
    switch (e.phase) {
        case TouchPhase::Began:
            pressed_ = true;
            break;
        case TouchPhase::Moved:
            // The pressed look follows the touch: it goes when the touch slides off and returns
            // when it slides back.
            pressed_ = hitTest({e.x, e.y});
            break;
        case TouchPhase::Ended:
            // A release outside reaches the handler as cancelled, so a handler acting on ended
            // needs no hit test of its own.
            if (!hitTest({e.x, e.y}))
                event.phase = TouchPhase::Cancelled;
            pressed_ = false;
            break;
        case TouchPhase::Cancelled:
            pressed_ = false;
            break;
    }
    if (onEvent)
        onEvent(event);
    return true;
}

void Button::draw(Painter& painter, const Affine& world, double a) const {
    if (restTexture_) {
        // A picture button that does not answer now is drawn dimmed.
        const double shade = enabled_ ? 1 : kDisabledShade;
        const Texture* t = pressed_ ? pressedTexture_.get() : restTexture_.get();
        // The source is the whole picture in stored pixels, the box is in logical units: 200
        // pixels at density 2 fill a width of 100.
        drawBox(painter, world, w_, h_, corners, t, {0, 0, double(t->pixelWidth), double(t->pixelHeight)},
                Color{shade, shade, shade, a});
        return;
    }
    const Color& c = pressed_ ? pressedColor_ : restColor_;
    drawBox(painter, world, w_, h_, corners, nullptr, {}, Color{c.r, c.g, c.b, c.a * a});
}

ScrollView::ScrollView(double viewWidth, double viewHeight)
    : Group(Kind::ScrollView), content_(std::make_shared<Group>()), w_(viewWidth), h_(viewHeight) {
    insert(content_);
}

double ScrollView::minX() const {
    // A view of 300 with content of 1000 and a right padding of 20 gives -720. Content of 200
    // would give 80; the min then holds it at the left padding, and keeps the lower bound from
    // passing the upper one, which std::clamp requires.
    return std::min(maxX(), w_ - scrollWidth - rightPadding);
}

void ScrollView::scrollToX(double x) {
    const double clamped = std::clamp(x, minX(), maxX());
    // At a margin nothing moves, so onScroll is not called.
    if (clamped == content_->x)
        return;
    content_->x = clamped;
    if (onScroll)
        onScroll(*this);
}

void ScrollView::wheel(double notches) {
    velocity_ = 0;
    scrollToX(content_->x + notches * wheelStep);
}

void ScrollView::step(int steps) {
    velocity_ = 0;
    // Minus because the content moves left to show its end, the opposite of a positive wheel turn.
    scrollToX(content_->x - steps * keyStep);
}

bool ScrollView::hitTest(Point p) const {
    // The whole viewport counts, edges and gaps between children included.
    const Point local = worldTransform().invert(p);
    return local.x >= 0 && local.y >= 0 && local.x <= w_ && local.y <= h_;
}

bool ScrollView::touch(const TouchEvent& e) {
    switch (e.phase) {
        case TouchPhase::Began:
            dragging_ = true;
            velocity_ = 0;
            frameDelta_ = 0;
            dragStartX_ = content_->x;
            touchStartX_ = lastTouchX_ = e.x;
            break;
        case TouchPhase::Moved:
            if (!dragging_)
                break;
            frameDelta_ += e.x - lastTouchX_;
            lastTouchX_ = e.x;
            // Measured from where the drag began, not added up move by move: a touch dragged 50
            // past a margin must come back that far before the content moves again.
            scrollToX(dragStartX_ + (e.x - touchStartX_) / std::max(1e-9, worldTransform().a));
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            dragging_ = false;
            break;
    }
    return true;
}

void ScrollView::advance(double) {
    if (dragging_) {
        // The movement since the last frame becomes the glide's speed on release. A touch held
        // still for a frame leaves 0, so no glide follows.
        velocity_ = frameDelta_;
        frameDelta_ = 0;
        return;
    }
    if (velocity_ == 0)
        return;
    const double before = content_->x;
    scrollToX(content_->x + velocity_);
    velocity_ *= friction;
    // A speed of 10 falls to 9.5, then 9.025; the glide ends when it is too slow to see or a
    // margin has stopped the content.
    if (std::abs(velocity_) < 0.05 || content_->x == before)
        velocity_ = 0;
}

ActivityIndicator::ActivityIndicator(double size, Color color)
    : DisplayObject(Kind::Indicator), size_(size), color_(color) {}

void ActivityIndicator::advance(double nowMs) {
    if (!spinning_) {
        // Marks that there is no earlier time, so a stopped spell is not made up for in a burst of
        // steps.
        lastMs_ = -1;
        return;
    }
    if (lastMs_ >= 0)
        carryMs_ += nowMs - lastMs_;
    lastMs_ = nowMs;
    constexpr double kStepMs = 1000.0 / 12;  // one turn a second
    // The remainder is carried over, keeping the pace whatever the frame length: 200 ms makes two
    // steps and leaves about 33 ms.
    while (carryMs_ >= kStepMs) {
        carryMs_ -= kStepMs;
        step_ = (step_ + 1) % 12;
    }
}

void ActivityIndicator::draw(Painter& painter, const Affine& world, double a) const {
    const double r = size_ / 2;
    const double spokeW = size_ / 10;
    for (int i = 0; i < 12; ++i) {
        // The brightest spoke leads; the others fade behind it.
        const int age = (step_ - i + 12) % 12;
        const double fade = 1.0 - age / 12.0 * 0.85;
        const Affine spoke = world.then(Affine::translate(r, r)).then(Affine::rotateDegrees(i * 30.0));
        const Point corners[4] = {spoke.apply({-spokeW / 2, -r}), spoke.apply({-spokeW / 2, -r * 0.45}),
                                  spoke.apply({spokeW / 2, -r * 0.45}), spoke.apply({spokeW / 2, -r})};
        painter.quad(nullptr, {}, corners, Color{color_.r, color_.g, color_.b, color_.a * a * fade});
    }
}

}  // namespace kelvarro
