#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace kelvarro::assetgen {

// Every failure of the generators is reported as this, with a message naming the file.
struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A blank, fully transparent 32-bit surface (ARGB8888).
Surface makeSurface(int width, int height);

// Width and height attributes (in px) of the root element of an SVG file.
struct SvgSize {
    double width = 0;
    double height = 0;
};
SvgSize svgSize(const std::filesystem::path& svg);
SvgSize svgSizeOfText(const std::string& text, const std::string& nameForErrors);

// Rasterises an SVG with rsvg-convert. With zoom > 0 the picture is zoomed by that factor; otherwise
// it is stretched to exactly width x height pixels.
Surface rasterizeSvg(const std::filesystem::path& svg, double zoom, int width = 0, int height = 0);

// Decodes a PNG or JPEG file into an ARGB8888 surface.
Surface loadImage(const std::filesystem::path& file);

// Writes a PNG (alpha kept) or a JPEG (flattened onto black, quality 90); the folder is created.
void savePng(SDL_Surface* surface, const std::filesystem::path& file);
void saveJpg(SDL_Surface* surface, const std::filesystem::path& file);

// Writes text to a file only when the content differs, so that unchanged outputs keep their time.
void writeIfChanged(const std::filesystem::path& file, const std::string& text);

std::string readText(const std::filesystem::path& file);

}  // namespace kelvarro::assetgen
