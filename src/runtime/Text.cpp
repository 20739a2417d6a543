/*
 * Keeps a string as a rendered texture and draws it as a box. The setters render again when a
 * value changed, and refresh() does when the texture no longer matches the pixel scale of fonts_.
 * render() starts from the requested size and shrinks shownSize_ while the text overflows its fit
 * box.
 */
#include "runtime/Text.h"

#include <algorithm>

#include "runtime/Fonts.h"
#include "runtime/Shapes.h"

namespace kelvarro {

Text::Text(Fonts& fonts, std::string text, std::string font, double fontSize, Color c)
    : DisplayObject(Kind::Text),
      color(c),
      fonts_(fonts),
      text_(std::move(text)),
      font_(std::move(font)),
      fontSize_(fontSize),
      shownSize_(fontSize) {
    render();
}

bool Text::sharp() const {
    // A missing texture counts as not sharp, so refresh() and set() try it again.
    return texture_ && texture_->density == fonts_.pixelScale();
}

void Text::refresh() {
    if (!sharp())
        render();
}

bool Text::overflows() const {
    constexpr double kSlack = 1e-6;
    return (fitWidth_ > 0 && width() > fitWidth_ + kSlack) ||
           (fitHeight_ > 0 && height() > fitHeight_ + kSlack);
}

// Glyphs are hinted to whole pixels, so a text's size is not quite in
// proportion to its font size: the size is cut by the overflow until it fits.
void Text::render() {
    // Starting from fontSize_ each time lets the text grow back when the box or the wording
    // allows.
    shownSize_ = fontSize_;
    texture_ = fonts_.render(text_, font_, shownSize_, wrapWidth_);
    constexpr int kTries = 8;
    constexpr double kSmallest = 0.5;  // content units: smaller than any pixel the game draws at
    for (int i = 0; i < kTries && texture_ && overflows() && shownSize_ > kSmallest; ++i) {
        double ratio = 1;
        if (fitWidth_ > 0 && width() > fitWidth_)
            ratio = std::min(ratio, fitWidth_ / width());
        if (fitHeight_ > 0 && height() > fitHeight_)
            ratio = std::min(ratio, fitHeight_ / height());
        // Size 24 at width 120 in a box of 100 becomes 20; later tries cut 3% more to keep
        // rounding to whole pixels from stalling the loop.
        shownSize_ = std::max(kSmallest, shownSize_ * ratio * (i == 0 ? 1.0 : 0.97));
        texture_ = fonts_.render(text_, font_, shownSize_, wrapWidth_);
    }
}

void Text::set(const std::string& text, const std::string& font, double fontSize) {
    if (sharp() && text == text_ && font == font_ && fontSize == fontSize_)
        return;
    text_ = text;
    font_ = font;
    fontSize_ = fontSize;
    render();
}

void Text::setWrapWidth(double width) {
    if (width == wrapWidth_)
        return;
    wrapWidth_ = width;
    render();
}

void Text::setFitBox(double width, double height) {
    // A side of 0 or below sets no limit on that side.
    width = std::max(0.0, width), height = std::max(0.0, height);
    if (width == fitWidth_ && height == fitHeight_)
        return;
    fitWidth_ = width;
    fitHeight_ = height;
    render();
}

void Text::draw(Painter& painter, const Affine& world, double a) const {
    if (!texture_ || !texture_->handle)
        return;
    // The object's alpha multiplies that of the color: 0.5 and 0.5 draw at 0.25.
    drawBox(painter, world, width(), height(), corners, texture_.get(),
            {0, 0, double(texture_->pixelWidth), double(texture_->pixelHeight)},
            Color{color.r, color.g, color.b, color.a * a});
}

}  // namespace kelvarro
