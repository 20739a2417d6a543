#pragma once
// What the display tree draws with: one primitive, a quad, textured or
// filled. Points are in content units; the painter maps them to pixels.
#include "runtime/Geometry.h"
#include "runtime/Texture.h"

namespace kelvarro {

class Painter {
  public:
    virtual ~Painter() = default;
    // Corners in the order top-left, bottom-left, bottom-right, top-right.
    // texture null: a filled quad in `color`; otherwise `color` tints the texture.
    virtual void quad(const Texture* texture, const PixelRect& source, const Point corners[4],
                      const Color& color) = 0;
};

}  // namespace kelvarro
