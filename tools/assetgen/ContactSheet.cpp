// kelvarro-assetsheet: one contact sheet of every picture and every frame of every sheet, each with
// its name, so the whole art set can be reviewed at a glance. Long sets are split into pages.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "AssetTable.h"
#include "Raster.h"
#include "Sheet.h"

namespace fs = std::filesystem;
using namespace kelvarro::assetgen;

namespace {

constexpr int kPageWidth = 2400;
constexpr int kMaxPageHeight = 3000;
constexpr int kTile = 180;  // longest side of a shown frame
constexpr int kLabelHeight = 18;
constexpr int kGap = 12;
constexpr int kWideLimit = 720;  // big single pictures are shown up to this width

// One item of the layout. The image is null for folder headers and for files that could not be
// loaded; the header flag tells these two apart.
struct Tile {
    Surface image;
    std::string label;
    bool header = false;
};

struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

// Fits the rectangle into maxW by maxH with one factor for both sides, capped at 1 so small frames
// are not enlarged. A 360x720 frame in a 180x180 limit gets k = 0.25 and becomes 90x180. The lower
// bound of 1 keeps very thin frames from shrinking to zero pixels.
Surface scaledCopy(SDL_Surface* src, const SDL_Rect& from, int maxW, int maxH) {
    const double k = std::min({1.0, static_cast<double>(maxW) / from.w, static_cast<double>(maxH) / from.h});
    const int w = std::max(1, static_cast<int>(from.w * k));
    const int h = std::max(1, static_cast<int>(from.h * k));
    Surface out = makeSurface(w, h);
    SDL_Rect source = from;
    SDL_Rect target{0, 0, w, h};
    // Stretching copies alpha along with the colours instead of blending, so transparent parts
    // remain transparent for the checkerboard to show through later.
    if (SDL_SoftStretchLinear(src, &source, out.get(), &target) != 0) {
        throw AssetError(std::string("cannot scale a frame: ") + SDL_GetError());
    }
    return out;
}

// Fills r with 8-pixel squares counted from its own corner, so the pattern looks alike wherever
// the tile lies. The last squares are cut at the edge: a width of 20 is filled by 8, 8 and 4.
void checkerboard(SDL_Surface* page, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; y += 8) {
        for (int x = r.x; x < r.x + r.w; x += 8) {
            const bool dark = ((x - r.x) / 8 + (y - r.y) / 8) % 2 != 0;
            SDL_Rect c{x, y, std::min(8, r.x + r.w - x), std::min(8, r.y + r.h - y)};
            SDL_FillRect(
                page, &c,
                dark ? SDL_MapRGB(page->format, 150, 150, 158) : SDL_MapRGB(page->format, 190, 190, 198));
        }
    }
}

// Draws with x, y as the top left corner of the text. A label that cannot be rendered is left out
// without stopping the page.
void drawText(SDL_Surface* page, TTF_Font* font, const std::string& text, int x, int y, SDL_Color colour) {
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), colour);
    if (!rendered) {
        return;
    }
    SDL_Rect at{x, y, rendered->w, rendered->h};
    SDL_BlitSurface(rendered, nullptr, page, &at);
    SDL_FreeSurface(rendered);
}

// Makes the tiles in table order. Sizes in the table are logical, so they are multiplied by
// density to find the pixels of a frame.
std::vector<Tile> makeTiles(const fs::path& root, const std::vector<AssetEntry>& table, int density) {
    std::vector<Tile> tiles;
    std::string folder;
    for (const AssetEntry& e : table) {
        if (e.kind == "sound") {
            continue;
        }
        const std::string dir = fs::path(e.path).parent_path().string();
        // The folder is compared with that of the previous picture alone, so a folder that comes
        // back later in the table gets another header.
        if (dir != folder) {
            folder = dir;
            tiles.push_back(Tile{nullptr, dir.empty() ? "(repository root)" : dir, true});
        }
        const std::string name = fs::path(e.path).filename().string();
        Surface image;
        try {
            image = loadImage(root / e.path);
        } catch (const AssetError&) {
            // A picture that fails to load becomes a text tile and the loop goes on, so one bad
            // file does not cost the whole sheet.
            tiles.push_back(Tile{nullptr, name + " MISSING", false});
            continue;
        }
        // A sheet whose width the table leaves free cannot be cut into frames and is shown whole,
        // like a picture.
        const bool sheet = e.kind == "sheet" && e.width > 0;
        const int cw = sheet ? e.width * density : image->w;
        const int ch = sheet ? e.height * density : image->h;
        const int columns = std::max(1, image->w / cw);
        for (int f = 0; f < (sheet ? e.frames : 1); ++f) {
            // Frames run left to right, then down. With 4 columns, f = 5 lies in column 1 of row
            // 1, both counted from 0.
            SDL_Rect cell{(f % columns) * cw, (f / columns) * ch, cw, ch};
            // Frames of sheets get kTile, pictures more than twice as wide as high get kWideLimit,
            // and others their logical width held between 180 and 360. At density 2, a 500x400
            // picture gets 250 and is shown as 250x200.
            const int limit =
                sheet ? kTile : (cw > 2 * ch ? kWideLimit : std::max(kTile, std::min(360, cw / density)));
            Tile t{scaledCopy(image.get(), cell, limit, sheet ? kTile : std::min(limit, 360)), name, false};
            if (sheet) {
                t.label = name + " #" + std::to_string(f + 1);
            } else {
                const int shown =
                    e.kind == "stored" ? 1 : density;  // stored pictures are named by their pixels
                t.label =
                    name + " " + std::to_string(image->w / shown) + "x" + std::to_string(image->h / shown);
            }
            tiles.push_back(std::move(t));
        }
    }
    return tiles;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws a contact sheet of every generated picture"};
    fs::path root, table, out, font;
    int density = kDensity;
    app.add_option("--root", root, "repository root (where assets/ is)")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("--table", table, "the table of delivered files")->required()->check(CLI::ExistingFile);
    app.add_option("--out", out, "output PNG; further pages get -2, -3, ...")->required();
    app.add_option("--font", font, "TrueType font for the labels")->required()->check(CLI::ExistingFile);
    CLI11_PARSE(app, argc, argv);

    // SDL_Init(0) starts no subsystem: all drawing goes to surfaces in memory, so no display is
    // needed. A failed start exits with 3, a later error with 2.
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) == 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "kelvarro-assetsheet: cannot start SDL: %s\n", SDL_GetError());
        return 3;
    }
    try {
        // Both fonts belong to the try block, so they are closed before TTF_Quit runs, after
        // success as well as after an exception.
        std::unique_ptr<TTF_Font, FontDeleter> labelFont(TTF_OpenFont(font.string().c_str(), 13));
        std::unique_ptr<TTF_Font, FontDeleter> headerFont(TTF_OpenFont(font.string().c_str(), 22));
        if (!labelFont || !headerFont) {
            throw AssetError(font.string() + ": cannot open the font: " + TTF_GetError());
        }
        std::vector<Tile> tiles = makeTiles(root, readAssetTable(table), density);

        // Lay the tiles out in rows; a header starts a new row; a page ends before it gets too tall.
        struct Placed {
            // Points into tiles, which must therefore stay unchanged while the pages are in use.
            const Tile* tile;
            int x, y;
        };
        std::vector<std::vector<Placed>> pages(1);
        // Runs parallel to pages: heights[p] is the height needed by page p.
        std::vector<int> heights(1, kGap);
        int x = kGap, y = kGap, rowHeight = 0;
        for (const Tile& t : tiles) {
            int labelWidth = 0;
            TTF_SizeUTF8(labelFont.get(), t.label.c_str(), &labelWidth, nullptr);
            // A tile is as wide as its picture or its label, whichever is wider, so neighbouring
            // labels do not overlap. A header takes 2400 - 24 = 2376, which moves x to 2400 and
            // forces the next tile onto a new row.
            const int w =
                t.header ? kPageWidth - 2 * kGap : std::max(t.image ? t.image->w : 0, labelWidth + 4);
            const int h = t.header ? 34 : (t.image ? t.image->h : 40) + kLabelHeight;
            if (t.header || x + w > kPageWidth - kGap) {
                x = kGap;
                // At the top of a page rowHeight is still 0, so no second gap is added there.
                y += rowHeight + (rowHeight > 0 ? kGap : 0);
                rowHeight = 0;
            }
            // Tested after the row break, when y is final. A tile that would reach below 2988
            // opens a new page, even in the middle of a row.
            if (y + h > kMaxPageHeight - kGap) {
                pages.emplace_back();
                heights.push_back(kGap);
                x = kGap;
                y = kGap;
                rowHeight = 0;
            }
            pages.back().push_back(Placed{&t, x, y});
            x += w + kGap;
            rowHeight = std::max(rowHeight, h);
            // Grows with the current row, so a page is cut to its content instead of having the
            // maximum height.
            heights.back() = y + rowHeight + kGap;
        }
        for (size_t p = 0; p < pages.size(); ++p) {
            Surface page = makeSurface(kPageWidth, heights[p]);
            SDL_FillRect(page.get(), nullptr, SDL_MapRGB(page->format, 34, 30, 44));
            for (const Placed& pl : pages[p]) {
                if (pl.tile->header) {
                    drawText(page.get(), headerFont.get(), pl.tile->label, pl.x, pl.y + 4,
                             SDL_Color{255, 214, 90, 255});
                    continue;
                }
                if (pl.tile->image) {
                    SDL_Rect r{pl.x, pl.y, pl.tile->image->w, pl.tile->image->h};
                    checkerboard(page.get(), r);
                    // The checkerboard must already be on the page, because blending mixes the
                    // picture with what lies beneath it.
                    SDL_SetSurfaceBlendMode(pl.tile->image.get(), SDL_BLENDMODE_BLEND);
                    SDL_BlitSurface(pl.tile->image.get(), nullptr, page.get(), &r);
                    drawText(page.get(), labelFont.get(), pl.tile->label, pl.x, pl.y + r.h + 1,
                             SDL_Color{235, 235, 240, 255});
                } else {
                    drawText(page.get(), labelFont.get(), pl.tile->label, pl.x, pl.y,
                             SDL_Color{255, 80, 80, 255});
                }
            }
            fs::path file = out;
            if (p > 0) {
                // With "sheet.png" as output, the first page keeps that name and the second
                // becomes "sheet-2.png".
                file = out.parent_path() /
                       (out.stem().string() + "-" + std::to_string(p + 1) + out.extension().string());
            }
            savePng(page.get(), file);
            std::printf("contact sheet page %zu: %s\n", p + 1, file.string().c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvarro-assetsheet: %s\n", e.what());
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
        return 2;
    }
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
