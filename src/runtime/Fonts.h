#pragma once
// Text rasterising with SDL_ttf. Texts are rendered white at the screen's
// pixel density and tinted when drawn, so a colour change costs nothing.
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/Log.h"
#include "runtime/Texture.h"

struct SDL_Renderer;
typedef struct _TTF_Font TTF_Font;

namespace kelvarro {

// The file of a font name: the game font ("Caribbean", also asked for by the
// name `font`) is Leckerli One; anything else and every failure fall back to
// DejaVu Sans. Empty when no font file can be found at all.
std::string resolveFontFile(std::string_view name);

class Fonts {
  public:
    // renderer may be null (sizes only); pixelScale = pixels per content unit.
    Fonts(SDL_Renderer* renderer, double pixelScale, const Log& log);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // A white texture of the text; its logical size is in content units.
    // wrapWidth > 0 breaks the text into lines no wider than that.
    TexturePtr render(std::string_view text, std::string_view fontName, double size, double wrapWidth = 0);
    double pixelScale() const { return pixelScale_; }
    // After a resize: texts rendered from now on are sharp at the new scale.
    void setPixelScale(double pixelScale) { pixelScale_ = pixelScale > 0 ? pixelScale : pixelScale_; }

  private:
    TTF_Font* open(std::string_view fontName, int pixelSize);

    SDL_Renderer* renderer_;
    double pixelScale_;
    const Log& log_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, std::string, std::less<>> files_;
};

}  // namespace kelvarro
