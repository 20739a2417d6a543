#pragma once
// Pictures, filled rectangles and polylines.
#include <vector>

#include "runtime/DisplayObject.h"
#include "runtime/Texture.h"

namespace kelvarro {

// Draws a box of w x h own units through `world`, with the corner offsets.
void drawBox(Painter& painter, const Affine& world, double w, double h, const std::array<double, 8>& corners,
             const Texture* texture, const PixelRect& source, const Color& color);

class Image : public DisplayObject {
  public:
    explicit Image(TexturePtr texture);
    Image(TexturePtr texture, PixelRect source);  // a part of a sheet

    double width() const override { return width_; }
    double height() const override { return height_; }
    const TexturePtr& texture() const { return texture_; }
    void setTexture(TexturePtr texture);

    void draw(Painter& painter, const Affine& world, double alpha) const override;

  private:
    TexturePtr texture_;
    PixelRect source_;
    double width_ = 0, height_ = 0;
};

class Rect : public DisplayObject {
  public:
    Rect(double w, double h, Color fill) : DisplayObject(Kind::Rect), fill(fill), w_(w), h_(h) {}
    Color fill;
    double width() const override { return w_; }
    double height() const override { return h_; }
    void draw(Painter& painter, const Affine& world, double alpha) const override;

  private:
    double w_, h_;
};

// A polyline through points of its own space; the stroke width is in content units.
class Line : public DisplayObject {
  public:
    Line(std::vector<Point> points, Color stroke, double strokeWidth);
    std::vector<Point> points;
    Color stroke;
    double strokeWidth;
    void append(Point p) { points.push_back(p); }
    void draw(Painter& painter, const Affine& world, double alpha) const override;
};

}  // namespace kelvarro
