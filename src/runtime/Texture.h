#pragma once
// A picture in video memory. Sizes are kept in stored pixels; the density
// says how many stored pixels make one logical pixel (2 for @2x pictures).
#include <memory>
#include <string>

struct SDL_Texture;

namespace kelvarro {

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

    double logicalWidth() const { return pixelWidth / density; }
    double logicalHeight() const { return pixelHeight / density; }
};

using TexturePtr = std::shared_ptr<Texture>;

// A source rectangle in stored pixels.
struct PixelRect {
    double x = 0, y = 0, w = 0, h = 0;
};

}  // namespace kelvarro
