#pragma once
// A picture in video memory. Sizes are kept in stored pixels; the density
// says how many stored pixels make one logical pixel (2 for @2x pictures).
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Texture;

namespace kelvarro {

// A source rectangle in stored pixels.
struct PixelRect {
    double x = 0, y = 0, w = 0, h = 0;
};

// Which square blocks of a picture hold any pixel that is not fully
// transparent, and which hold only opaque ones. The software renderer draws
// only the visible part of a picture, and its opaque blocks without blending:
// sheets of effects and symbols are mostly empty margins, backgrounds opaque.
class AlphaBlocks {
  public:
    static constexpr int kBlock = 16;  // stored pixels a side
    enum : std::uint8_t { kEmpty = 0, kVisible = 1, kOpaque = 2 };
    AlphaBlocks() = default;
    AlphaBlocks(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> occupied)
        : columns_((pixelWidth + kBlock - 1) / kBlock),
          rows_((pixelHeight + kBlock - 1) / kBlock),
          occupied_(std::move(occupied)) {}
    // Reads the alpha of 32-bit pixels (alphaByte: where alpha sits in each pixel's four bytes).
    static AlphaBlocks scan(const std::uint8_t* pixels, int pitch, int width, int height, int alphaByte);
    bool empty() const { return occupied_.empty(); }
    void set(int column, int row) { occupied_[row * columns_ + column] = kVisible; }
    void setOpaque(int column, int row) { occupied_[row * columns_ + column] = kOpaque; }
    std::uint8_t at(int column, int row) const { return occupied_[row * columns_ + column]; }
    // Every pixel opaque.
    bool opaque() const {
        return !occupied_.empty() &&
               std::all_of(occupied_.begin(), occupied_.end(), [](std::uint8_t b) { return b == kOpaque; });
    }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // The part of `in` that holds visible pixels, widened to whole blocks and
    // kept inside `in`; false when none of it is visible.
    bool visiblePart(const PixelRect& in, PixelRect& out) const;

  private:
    int columns_ = 0, rows_ = 0;
    std::vector<std::uint8_t> occupied_;
};

// The software renderer's copies of parts of a picture already scaled to a
// size they are drawn at: drawing one is a plain blend, where a scaled draw
// first stretches the part into a scratch picture, every frame. A turned copy
// holds the part already turned (or mirrored) into the box it covers.
struct ScaledCopy {
    int x = 0, y = 0, w = 0, h = 0;  // the part, in stored pixels
    int width = 0, height = 0;       // the size it is drawn at, in screen pixels
    // Turned: the corners in the copy, in sixteenths of a pixel; all 0 for an upright copy.
    std::array<std::int32_t, 8> shape{};
    SDL_Texture* handle = nullptr;  // null: asked for once, made when asked again
    AlphaBlocks blocks;             // of the copy's own pixels, once made
    std::uint64_t used = 0;         // the draw that last showed it
    int shown = 0;                  // draws made from it
    bool turned() const { return shape != std::array<std::int32_t, 8>{}; }
};

struct Texture {
    Texture(SDL_Texture* handle, int pixelWidth, int pixelHeight, double density, bool placeholder = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    SDL_Texture* handle = nullptr;  // null when drawing is off (no renderer)
    int pixelWidth = 0;
    int pixelHeight = 0;
    double density = 1;
    bool placeholder = false;  // the file was missing or broken
    AlphaBlocks alpha;         // made for the software renderer only
    // Kept by the software renderer's draws; a cache of how it looks, not
    // anything the picture is.
    mutable std::vector<ScaledCopy> scaled;

    double logicalWidth() const { return pixelWidth / density; }
    double logicalHeight() const { return pixelHeight / density; }
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace kelvarro
