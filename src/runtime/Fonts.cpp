/*
 * Turns text into white textures by resolving a font name to a file, opening it at a pixel size
 * and rasterising the string with SDL_ttf. Both lookups are cached, failures included, so a
 * missing font is searched for and logged once per name. Rendering gives a texture object even on
 * failure, then without a handle, so callers need no null test. The font cache owns its fonts and
 * closes them at destruction, which must come before SDL_ttf is shut down.
 */
#include "runtime/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace kelvarro {
namespace {

constexpr const char* kGameFontFile = "/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf";
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::string fcMatch(const std::string& family) {
    const std::string command = "fc-match -f '%{file}' '" + family + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::array<char, 512> buffer{};
    std::string out;
    // The format has no newline, so the joined pieces are the bare path, even when it is longer
    // than the buffer.
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        out += buffer.data();
    pclose(pipe);
    // fc-match answers with its default font for unknown families; accept only the asked one.
    std::string lowerOut, lowerFamily;
    for (char c : out)
        lowerOut += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Spaces are dropped because the font file names have none: "Leckerli One" becomes
    // "leckerlione", which is found in the lowered path of LeckerliOne-Regular.ttf.
    for (char c : family) {
        if (c != ' ')
            lowerFamily += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lowerOut.find(lowerFamily) != std::string::npos && std::filesystem::exists(out) ? out
                                                                                           : std::string{};
}

}  // namespace

std::string resolveFontFile(std::string_view name) {
    // Passing an error code makes the exists calls here report failure as false instead of
    // throwing.
    std::error_code ec;
    const bool game = name.empty() || name == "font" || name == "Caribbean" || name == "Leckerli One";
    if (game) {
        if (std::filesystem::exists(kGameFontFile, ec))
            return kGameFontFile;
        // When this search fails too, control goes on to the fallback font below.
        if (std::string found = fcMatch("Leckerli One"); !found.empty())
            return found;
    } else if (name.ends_with(".ttf") && std::filesystem::exists(std::string(name), ec)) {
        return std::string(name);
    } else if (name.find("Bold") != std::string_view::npos &&
               std::filesystem::exists(kFallbackBoldFile, ec)) {
        return kFallbackBoldFile;
    }
    if (std::filesystem::exists(kFallbackFile, ec))
        return kFallbackFile;
    return fcMatch("DejaVu Sans");
}

Fonts::Fonts(SDL_Renderer* renderer, double pixelScale, const Log& log)
    : renderer_(renderer), pixelScale_(pixelScale > 0 ? pixelScale : 1), log_(log) {
    // SDL_ttf may already be running, and each TTF_Init would add to its count of users.
    if (!TTF_WasInit())
        TTF_Init();
}

Fonts::~Fonts() {
    for (auto& [key, font] : fonts_) {
        if (font)
            TTF_CloseFont(font);
    }
}

TTF_Font* Fonts::open(std::string_view fontName, int pixelSize) {
    auto fileIt = files_.find(fontName);
    if (fileIt == files_.end()) {
        std::string file = resolveFontFile(fontName);
        if (file.empty())
            log_.line("no font file found for " + std::string(fontName));
        fileIt = files_.emplace(std::string(fontName), std::move(file)).first;
    }
    // Keyed by file, not name, so names that resolve to the same file share one open font per
    // size.
    const auto key = std::make_pair(fileIt->second, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    TTF_Font* font = fileIt->second.empty() ? nullptr : TTF_OpenFont(fileIt->second.c_str(), pixelSize);
    if (!font && !fileIt->second.empty())
        log_.line("cannot open font " + fileIt->second + ": " + TTF_GetError());
    // A null is stored as well, so a file that cannot be opened is not tried again at this size.
    fonts_.emplace(key, font);
    return font;
}

TexturePtr Fonts::render(std::string_view text, std::string_view fontName, double size, double wrapWidth) {
    // Rounded to whole pixels and at least 1: size 20 at scale 1.5 opens the font at 30.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(size * pixelScale_)));
    TTF_Font* font = open(fontName, pixelSize);
    if (!font)
        return std::make_shared<Texture>(nullptr, 0, 0, pixelScale_);
    const std::string str(text);
    // SDL_ttf refuses text of zero width, so an empty string gets the font's line height here and
    // keeps its row in a layout.
    if (str.empty())
        return std::make_shared<Texture>(nullptr, 0, TTF_FontHeight(font), pixelScale_);
    // Without a renderer the text is only measured, which still gives layouts a size.
    if (!renderer_) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, str.c_str(), &w, &h);
        return std::make_shared<Texture>(nullptr, w, h, pixelScale_);
    }
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = wrapWidth > 0
                               ? TTF_RenderUTF8_Blended_Wrapped(font, str.c_str(), white,
                                                                Uint32(std::lround(wrapWidth * pixelScale_)))
                               : TTF_RenderUTF8_Blended(font, str.c_str(), white);
    if (!surface)
        return std::make_shared<Texture>(nullptr, 0, 0, pixelScale_);
    SDL_Texture* handle = SDL_CreateTextureFromSurface(renderer_, surface);
    if (handle)
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    // The size is read from the surface, so this must come before the surface is freed; it also
    // holds when no handle could be made.
    auto texture = std::make_shared<Texture>(handle, surface->w, surface->h, pixelScale_);
    SDL_FreeSurface(surface);
    return texture;
}

}  // namespace kelvarro
