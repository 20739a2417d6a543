#pragma once
// What the software renderer draws by hand or in pieces, cheaper than SDL's
// general path and with the same pixels: the parts of a picture worth
// drawing, told apart by whether they need blending, and a translucent fill.
#include <SDL.h>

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

}  // namespace kelvarro
