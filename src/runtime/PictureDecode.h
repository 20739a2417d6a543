#pragma once
// What the picture store's loading and its packing share.
#include <SDL.h>

#include "runtime/Texture.h"

namespace kelvarro {

// Which blocks of a decoded picture hold visible pixels (for the software renderer).
AlphaBlocks alphaBlocksOf(SDL_Surface* decoded);

// An empty texture for a picture of pixels in `format`. The software
// renderer's are in the screen's format, so that SDL blends them on its fast
// path, and can be read (they are streaming ones, which it keeps as plain
// pixels all the same), so that a draw it would stretch through a picture in
// between can be made by hand.
SDL_Texture* pictureTexture(SDL_Renderer* renderer, Uint32 format, int width, int height, bool software);
// Pixels in `format` into a rectangle of such a texture, converted on the way where it differs.
bool fillTexture(SDL_Texture* texture, const SDL_Rect& rect, Uint32 format, const void* pixels, int pitch);
// A texture filled with the surface's pixels and set to blend.
SDL_Texture* pictureTexture(SDL_Renderer* renderer, SDL_Surface* surface, bool software);

}  // namespace kelvarro
