#pragma once
// What the software renderer draws by hand or in pieces, cheaper than SDL's
// general path and with the same pixels: the parts of a picture worth
// drawing, told apart by whether they need blending, and a translucent fill.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "runtime/Texture.h"

namespace kelvarro {

// A rectangle of a picture's pixels to copy; opaque ones need no blending.
struct PaintRun {
    SDL_Rect part;
    bool opaque = false;
};

// The rectangles of `part` (the picture's pixels) that hold visible pixels,
// block rows merged downward where they line up; nothing of the empty blocks.
// Without blocks, the part itself, to blend.
struct PaintRuns {
    std::vector<PaintRun> runs;
    std::vector<PaintRun> row;  // scratch
    std::vector<std::size_t> open, next;
};
void paintRuns(const AlphaBlocks& blocks, const SDL_Rect& part, PaintRuns& out);

// Blends a colour over a rectangle of a 32-bit surface (ARGB8888 or RGB888)
// as SDL's blended fill does, clipped to `clip`; false for any other format.
bool blendFill(SDL_Surface* surface, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color color);

// The pixels of a picture (ARGB8888) and the part of it to draw.
struct StretchSource {
    const Uint32* pixels = nullptr;
    int pitch = 0;  // bytes
    int width = 0, height = 0;
    SDL_Rect part{};
};
// What stretchBlend works from, kept between draws: where each screen column
// reads the picture, and the picture's rows stretched across.
struct StretchScratch {
    std::vector<std::int32_t> column, weight;  // per screen column
    std::vector<std::int32_t> base, offsets;   // per run of eight columns
    std::vector<std::uint16_t> weights;        // the same, as the runs' channels take them
    std::vector<std::uint16_t> rows[2];        // two rows of the picture stretched across
    int rowOf[2] = {-1, -1};
};
// Stretches the part of a picture to `to` with linear filtering and blends it
// over a 32-bit screen (ARGB8888 or RGB888) where it meets `clip`, with the
// pixels the software renderer gives when it stretches the part into a
// picture of the drawn size and blends that over the screen (SDL's linear
// stretch, then its blend of one format into the same), in one pass and with
// no picture in between. False where this machine cannot (no AVX2), or for a
// side of fewer than two pixels.
bool stretchBlend(const StretchSource& from, SDL_Surface* screen, const SDL_Rect& to, const SDL_Rect& clip,
                  StretchScratch& scratch);
// The part of a picture at its own size with its corner at (x, y), where it
// meets `clip`: blended as SDL blends one 32-bit format into the same, or for
// an opaque part copied; tinted (a colour or an alpha below full), blended as
// SDL blends a tinted picture. False where this machine cannot (no AVX2).
bool blendCopy(const StretchSource& from, SDL_Surface* screen, int x, int y, const SDL_Rect& clip,
               bool opaque, SDL_Color tint = {255, 255, 255, 255});

}  // namespace kelvarro
