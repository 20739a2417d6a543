#pragma once
// What the picture store's loading and its packing share.
#include <SDL.h>

#include "runtime/Texture.h"

namespace kelvarro {

// Which blocks of a decoded picture hold visible pixels (for the software renderer).
AlphaBlocks alphaBlocksOf(SDL_Surface* decoded);

}  // namespace kelvarro
