/*
 * Moves pictures between files and SDL surfaces for the asset tools. SVG text is measured by its
 * root tag and turned into pixels by an rsvg-convert child whose PNG output is decoded from
 * memory, while PNG and JPEG files are decoded directly. Both routes end in toArgb, so later code
 * meets a single pixel format.
 */
#include "Raster.h"

#include <SDL_image.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "Process.h"

namespace kelvarro::assetgen {

namespace fs = std::filesystem;

Surface makeSurface(int width, int height) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) {
        throw AssetError("cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
                         " surface: " + SDL_GetError());
    }
    SDL_FillRect(s.get(), nullptr, 0);
    return s;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw AssetError("cannot read " + file.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The comparison is byte for byte, with both streams in binary mode, and an equal file is not
// opened for writing.
void writeIfChanged(const fs::path& file, const std::string& text) {
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        if (old.str() == text) {
            return;
        }
    }
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path());
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        throw AssetError("cannot write " + file.string());
    }
}

// Only the root tag is searched, so sizes on inner elements do not count. The whitespace demanded
// before the name keeps stroke-width from passing as width. A width of "120px" or "120" gives 120,
// while "50%" or "10em" is an error.
SvgSize svgSizeOfText(const std::string& text, const std::string& nameForErrors) {
    static const std::regex rootTag(R"(<svg\b[^>]*>)");
    std::smatch root;
    if (!std::regex_search(text, root, rootTag)) {
        throw AssetError(nameForErrors + ": no <svg> root element");
    }
    const std::string tag = root.str();
    auto attribute = [&](const char* name) {
        const std::regex re(std::string(R"(\s)") + name + R"(\s*=\s*["']\s*([0-9.]+)\s*(px)?\s*["'])");
        std::smatch m;
        if (!std::regex_search(tag, m, re)) {
            throw AssetError(nameForErrors + ": the root element needs a " + name + " in px");
        }
        return std::stod(m[1].str());
    };
    SvgSize size{attribute("width"), attribute("height")};
    if (size.width <= 0 || size.height <= 0) {
        throw AssetError(nameForErrors + ": width and height must be positive");
    }
    return size;
}

SvgSize svgSize(const fs::path& svg) {
    return svgSizeOfText(readText(svg), svg.string());
}

namespace {

// Takes ownership of loaded, which is freed on success and on failure. Callers hand over the
// loader's result unchecked, since null is turned into an error here.
Surface toArgb(SDL_Surface* loaded, const std::string& name) {
    if (!loaded) {
        throw AssetError(name + ": cannot decode: " + IMG_GetError());
    }
    Surface owned(loaded);
    Surface converted(SDL_ConvertSurfaceFormat(owned.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) {
        throw AssetError(name + ": cannot convert: " + SDL_GetError());
    }
    return converted;
}

}  // namespace

Surface rasterizeSvg(const fs::path& svg, double zoom, int width, int height) {
    std::vector<std::string> argv{"rsvg-convert", "--format", "png"};
    if (zoom > 0) {
        std::ostringstream z;
        z << zoom;
        argv.insert(argv.end(), {"--zoom", z.str()});
    } else {
        argv.insert(argv.end(), {"--width", std::to_string(width), "--height", std::to_string(height)});
    }
    argv.push_back(svg.string());
    const ProcessResult run = runCapture(argv);
    if (run.status != 0 || run.output.empty()) {
        throw AssetError(svg.string() + ": rsvg-convert failed (status " + std::to_string(run.status) +
                         "); is librsvg2-bin installed?");
    }
    // The stream reads straight from run.output without a copy, so run has to stay alive until the
    // decode is done. The decoded surface holds its own pixels.
    SDL_RWops* rw = SDL_RWFromConstMem(run.output.data(), static_cast<int>(run.output.size()));
    return toArgb(IMG_LoadPNG_RW(rw), svg.string());
}

Surface loadImage(const fs::path& file) {
    return toArgb(IMG_Load(file.string().c_str()), file.string());
}

void savePng(SDL_Surface* surface, const fs::path& file) {
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path());
    }
    // The picture is written beside the target and then renamed over it, so a failed save leaves
    // the earlier file as it was.
    const fs::path partial = file.string() + ".part";
    if (IMG_SavePNG(surface, partial.string().c_str()) != 0) {
        throw AssetError("cannot write " + file.string() + ": " + IMG_GetError());
    }
    fs::rename(partial, file);
}

void saveJpg(SDL_Surface* surface, const fs::path& file) {
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path());
    }
    Surface flat(SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 24, SDL_PIXELFORMAT_RGB24));
    if (!flat) {
        throw AssetError(std::string("cannot create a surface: ") + SDL_GetError());
    }
    SDL_FillRect(flat.get(), nullptr, SDL_MapRGB(flat->format, 0, 0, 0));
    // JPEG has no alpha, so the picture is blended over black: white at alpha 128 becomes grey
    // 128. The blend mode set here stays on the caller's surface.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(surface, nullptr, flat.get(), nullptr);
    const fs::path partial = file.string() + ".part";
    if (IMG_SaveJPG(flat.get(), partial.string().c_str(), 90) != 0) {
        throw AssetError("cannot write " + file.string() + ": " + IMG_GetError());
    }
    fs::rename(partial, file);
}

}  // namespace kelvarro::assetgen
