#pragma once
// A line of text in a named font. The picture is made when the text, font or
// size changes (never while drawing); the colour is applied at draw time.
#include <string>

#include "runtime/DisplayObject.h"
#include "runtime/Texture.h"

namespace kelvarro {

class Fonts;

class Text : public DisplayObject {
  public:
    Text(Fonts& fonts, std::string text, std::string font, double fontSize, Color color);

    // Re-renders only when something that shapes the picture changed.
    void set(const std::string& text, const std::string& font, double fontSize);
    void setText(const std::string& text) { set(text, font_, fontSize_); }
    // Breaks the text into lines no wider than this (content units); 0: one line.
    void setWrapWidth(double width);
    // The box the text is laid out in (content units; 0 leaves that side
    // open): a text that would be wider or taller is drawn at the largest
    // size at which it fits, whatever it says.
    void setFitBox(double width, double height);
    double fitWidth() const { return fitWidth_; }
    double fitHeight() const { return fitHeight_; }
    // The size drawn: fontSize(), or less where the box asks for it.
    double shownSize() const { return shownSize_; }
    // Renders the picture again when the screen's pixels per unit changed since.
    void refresh();
    const Texture* picture() const { return texture_.get(); }

    const std::string& text() const { return text_; }
    const std::string& font() const { return font_; }
    double fontSize() const { return fontSize_; }
    Color color;

    double width() const override { return texture_ ? texture_->logicalWidth() : 0; }
    double height() const override { return texture_ ? texture_->logicalHeight() : 0; }
    void draw(Painter& painter, const Affine& world, double alpha) const override;

  private:
    bool sharp() const;
    bool overflows() const;
    void render();
    Fonts& fonts_;
    std::string text_, font_;
    double fontSize_;
    double wrapWidth_ = 0;
    double fitWidth_ = 0, fitHeight_ = 0;
    double shownSize_;
    TexturePtr texture_;
};

}  // namespace kelvarro
