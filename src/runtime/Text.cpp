#include "runtime/Text.h"

#include "runtime/Fonts.h"
#include "runtime/Shapes.h"

namespace kelvarro {

Text::Text(Fonts& fonts, std::string text, std::string font, double fontSize, Color c)
    : DisplayObject(Kind::Text),
      color(c),
      fonts_(fonts),
      text_(std::move(text)),
      font_(std::move(font)),
      fontSize_(fontSize) {
    texture_ = fonts_.render(text_, font_, fontSize_);
}

bool Text::sharp() const {
    return texture_ && texture_->density == fonts_.pixelScale();
}

void Text::refresh() {
    if (!sharp())
        texture_ = fonts_.render(text_, font_, fontSize_, wrapWidth_);
}

void Text::set(const std::string& text, const std::string& font, double fontSize) {
    if (sharp() && text == text_ && font == font_ && fontSize == fontSize_)
        return;
    text_ = text;
    font_ = font;
    fontSize_ = fontSize;
    texture_ = fonts_.render(text_, font_, fontSize_, wrapWidth_);
}

void Text::setWrapWidth(double width) {
    if (width == wrapWidth_)
        return;
    wrapWidth_ = width;
    texture_ = fonts_.render(text_, font_, fontSize_, wrapWidth_);
}

void Text::draw(Painter& painter, const Affine& world, double a) const {
    if (!texture_ || !texture_->handle)
        return;
    drawBox(painter, world, width(), height(), corners, texture_.get(),
            {0, 0, double(texture_->pixelWidth), double(texture_->pixelHeight)},
            Color{color.r, color.g, color.b, color.a * a});
}

}  // namespace kelvarro
