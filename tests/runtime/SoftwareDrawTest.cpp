// The software renderer's own drawing: the fill, the blend and the stretch
// give SDL's pixels, the runs cover what is visible of a picture and nothing else.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/SoftwareDraw.h"

namespace kelvarro {
namespace {

// Frees a surface when its owner leaves scope, also when a failed ASSERT returns from the test
// early.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Fills a surface with repeatable noise. The seed is the same on each call, so two calls with
// equal arguments give equal pixels: one copy is drawn on by our code, the other by SDL, and any
// difference afterwards comes from the drawing. The sequence relies on Uint32 wrapping round. Rows
// are found through pitch, which counts bytes, not pixels.
Surface noise(Uint32 format, int w, int h) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    Uint32 seed = 7;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = seed = seed * 1664525 + 1013904223;
    }
    return s;
}

// Draws the same fill on two equal surfaces and compares all bytes, those outside the fill
// included, so a pixel written past the clip fails too. For RGB888 the unused fourth byte is
// compared as well. Alphas 1 and 254 are there because rounding errors show at the ends of the
// range.
TEST(SoftwareDraw, TheFillBlendsExactlyAsSdlDoes) {
    const SDL_Color colours[] = {
        {0, 0, 0, 77}, {255, 255, 255, 128}, {200, 30, 90, 153}, {10, 20, 30, 1}, {99, 88, 77, 254}};
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        for (const SDL_Color c : colours) {
            Surface ours = noise(format, 64, 40), sdl = noise(format, 64, 40);
            // Partly outside the clip, which is partly outside the surface.
            const SDL_Rect rect{-5, 3, 50, 60}, clip{2, 0, 70, 30};
            // Rectangle, clip and the 64 x 40 surface overlap in x from 2 to 45 and y from 3 to
            // 30, so 43 x 27 pixels change.
            ASSERT_TRUE(blendFill(ours.get(), rect, clip, c));
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl.get());
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_RenderSetClipRect(renderer, &clip);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(renderer, &rect);
            // SDL may queue drawing commands; the flush makes sure they have reached the surface
            // before the bytes are compared.
            SDL_RenderFlush(renderer);
            SDL_DestroyRenderer(renderer);
            EXPECT_EQ(std::memcmp(ours->pixels, sdl->pixels, std::size_t(ours->pitch) * ours->h), 0)
                << SDL_GetPixelFormatName(format) << " alpha " << int(c.a);
        }
    }
    // A 16-bit surface is not handled: blendFill answers false and the caller has to draw the fill
    // another way.
    Surface other(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 16, SDL_PIXELFORMAT_RGB565));
    EXPECT_FALSE(blendFill(other.get(), {0, 0, 8, 8}, {0, 0, 8, 8}, {0, 0, 0, 77})) << "left to SDL";
}

// Noise whose alpha is clear, opaque or in between, about a third each, with
// a band of rows wholly clear.
Surface picture(int w, int h) {
    Surface s = noise(SDL_PIXELFORMAT_ARGB8888, w, h);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            // Rows 10 to 13 are forced clear; elsewhere the noise picks the kind. A clear pixel
            // loses only its alpha and keeps its colour, so code that let the colour of invisible
            // pixels through would differ from SDL.
            const Uint32 kind = y >= 10 && y < 14 ? 0 : (row[x] >> 8) % 3;
            row[x] = kind == 0 ? row[x] & 0x00FFFFFF : kind == 1 ? row[x] | 0xFF000000 : row[x];
        }
    }
    return s;
}

// Compares stretchBlend with SDL's linear scaling, byte for byte. The cases cover growing,
// shrinking, parts that touch the picture's edge, and targets cut by the screen or the clip. The
// last one spans x -21 to 49 and y 20 to 70; its clip leaves x 3 to 49 and y 20 to 45. Sampling
// must still start from the uncut target, or the visible pixels would shift.
TEST(SoftwareDraw, TheStretchGivesSdlsPixels) {
    if (!SDL_HasAVX2())
        GTEST_SKIP() << "drawn by SDL on this machine";
    struct Case {
        const char* what;
        SDL_Rect part, to, clip;
    };
    const SDL_Rect whole{0, 0, 80, 64};
    const Case cases[] = {
        {"up by 1.6, odd sizes", {0, 0, 37, 29}, {3, 2, 59, 46}, whole},
        {"up from inside the picture", {5, 3, 40, 30}, {7, 1, 64, 48}, whole},
        {"up by two", {10, 10, 30, 20}, {0, 0, 60, 40}, whole},
        {"up a little", {0, 0, 50, 40}, {2, 2, 55, 44}, whole},
        {"down", {4, 4, 50, 40}, {1, 1, 23, 17}, whole},
        {"at the picture's right edge", {40, 0, 24, 30}, {5, 5, 41, 52}, whole},
        {"two pixels to many", {20, 20, 2, 2}, {9, 9, 19, 13}, whole},
        {"past the screen's top left", {0, 0, 40, 30}, {-13, -7, 64, 48}, whole},
        {"past its bottom right", {0, 0, 40, 30}, {45, 30, 64, 48}, whole},
        {"past it and the clip", {0, 0, 40, 30}, {-21, 20, 70, 50}, {3, 5, 50, 40}},
    };
    Surface from = picture(64, 48);
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        for (const Case& c : cases) {
            Surface ours = noise(format, 80, 64), sdl = noise(format, 80, 64);
            // New for each case, so no result can depend on what an earlier stretch left in it.
            StretchScratch scratch;
            const StretchSource source{static_cast<const Uint32*>(from->pixels), from->pitch, from->w,
                                       from->h, c.part};
            ASSERT_TRUE(stretchBlend(source, ours.get(), c.to, c.clip, scratch)) << c.what;
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl.get());
            SDL_RenderSetClipRect(renderer, &c.clip);
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, from.get());
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_RenderCopy(renderer, texture, &c.part, &c.to);
            SDL_RenderFlush(renderer);
            SDL_DestroyTexture(texture);
            SDL_DestroyRenderer(renderer);
            EXPECT_EQ(std::memcmp(ours->pixels, sdl->pixels, std::size_t(ours->pitch) * ours->h), 0)
                << SDL_GetPixelFormatName(format) << ", " << c.what;
        }
    }
    StretchScratch scratch;
    // A part one pixel wide is refused, while the 2 x 2 case above is drawn.
    const StretchSource source{
        static_cast<const Uint32*>(from->pixels), from->pitch, from->w, from->h, {0, 0, 1, 20}};
    Surface screen = noise(SDL_PIXELFORMAT_ARGB8888, 80, 64);
    EXPECT_FALSE(stretchBlend(source, screen.get(), {0, 0, 10, 40}, whole, scratch)) << "a side of one pixel";
}

// Runs each placement with each tint, blended and copied, on both formats. At -13, -7 a 40 x 30
// part shows only 27 x 23 pixels, and the first one drawn is pixel 13, 7 of the part; forgetting
// that offset would shift the picture.
TEST(SoftwareDraw, TheBlendAndCopyAtOwnSizeGiveSdlsPixels) {
    if (!SDL_HasAVX2())
        GTEST_SKIP() << "drawn by SDL on this machine";
    struct Case {
        const char* what;
        SDL_Rect part;
        SDL_Point at;
        SDL_Rect clip;
    };
    const SDL_Rect whole{0, 0, 80, 64};
    const Case cases[] = {
        {"inside, odd width", {3, 5, 37, 29}, {6, 4}, whole},
        {"past the top left", {0, 0, 40, 30}, {-13, -7}, whole},
        {"past the bottom right and the clip", {10, 8, 50, 40}, {45, 30}, {3, 5, 60, 40}},
    };
    // Untinted, faded, tinted, both.
    const SDL_Color tints[] = {
        {255, 255, 255, 255}, {255, 255, 255, 140}, {200, 90, 30, 255}, {17, 250, 128, 3}};
    Surface from = picture(64, 48), opaque = picture(64, 48);
    // One loop can run over the whole surface because a row of 64 four-byte pixels has no padding.
    for (int i = 0; i < 64 * 48; ++i)
        static_cast<Uint32*>(opaque->pixels)[i] |= 0xFF000000;
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        for (const Case& c : cases) {
            for (const SDL_Color tint : tints) {
                // This flag hides the rectangle of the same name inside the loop; the clips in
                // cases were already built from the rectangle. It tells blendCopy that every
                // source pixel is opaque, so it may be true only for the opaque picture.
                for (const bool whole : {false, true}) {
                    SDL_Surface* source = whole ? opaque.get() : from.get();
                    Surface ours = noise(format, 80, 64), sdl = noise(format, 80, 64);
                    const StretchSource pixels{static_cast<const Uint32*>(source->pixels), source->pitch, 64,
                                               48, c.part};
                    ASSERT_TRUE(blendCopy(pixels, ours.get(), c.at.x, c.at.y, c.clip, whole, tint)) << c.what;
                    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl.get());
                    SDL_RenderSetClipRect(renderer, &c.clip);
                    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, source);
                    // As the game draws an opaque run: copied when it is at full opacity.
                    SDL_SetTextureBlendMode(
                        texture, whole && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
                    SDL_SetTextureAlphaMod(texture, tint.a);
                    const SDL_Rect to{c.at.x, c.at.y, c.part.w, c.part.h};
                    SDL_RenderCopy(renderer, texture, &c.part, &to);
                    SDL_RenderFlush(renderer);
                    SDL_DestroyTexture(texture);
                    SDL_DestroyRenderer(renderer);
                    EXPECT_EQ(std::memcmp(ours->pixels, sdl->pixels, std::size_t(ours->pitch) * ours->h), 0)
                        << SDL_GetPixelFormatName(format) << ", " << c.what
                        << (whole ? ", copied" : ", blended") << ", tint " << int(tint.r) << " "
                        << int(tint.g) << " " << int(tint.b) << " " << int(tint.a);
                }
            }
        }
    }
}

// A 48 x 32 picture's alpha: an opaque block, a block with one translucent pixel, one with a single visible
// pixel.
TEST(SoftwareDraw, BlocksTellEmptyFromVisibleFromOpaque) {
    std::vector<std::uint8_t> rgba(48 * 32 * 4, 0);
    const auto alpha = [&](int x, int y) -> std::uint8_t& { return rgba[std::size_t(y * 48 + x) * 4 + 3]; };
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x)
            alpha(x, y) = 255;
    }
    // One pixel decides a block's kind. Pixel 20, 7 lies in column 20 / 16 = 1, row 0, and its 254
    // turns an opaque block into a merely visible one. Pixel 40, 30 lies in column 2, row 1, and
    // an alpha of 1 is enough to make that block visible.
    alpha(20, 7) = 254;
    alpha(40, 30) = 1;
    const AlphaBlocks blocks = AlphaBlocks::scan(rgba.data(), 48 * 4, 48, 32, 3);
    ASSERT_EQ(blocks.columns(), 3);
    ASSERT_EQ(blocks.rows(), 2);
    EXPECT_EQ(blocks.at(0, 0), AlphaBlocks::kOpaque);
    EXPECT_EQ(blocks.at(1, 0), AlphaBlocks::kVisible);
    EXPECT_EQ(blocks.at(2, 0), AlphaBlocks::kEmpty);
    EXPECT_EQ(blocks.at(0, 1), AlphaBlocks::kEmpty);
    EXPECT_EQ(blocks.at(2, 1), AlphaBlocks::kVisible);
}

// 4 x 3 blocks of 16 pixels: O opaque, v visible, . empty.
AlphaBlocks blocksOf(std::initializer_list<const char*> rows) {
    // Starts with all 12 blocks empty, so a dot needs no call. Callers must pass at most three
    // rows of at least four characters, since neither is checked.
    AlphaBlocks blocks(64, 48, std::vector<std::uint8_t>(12, AlphaBlocks::kEmpty));
    int r = 0;
    for (const char* row : rows) {
        for (int c = 0; c < 4; ++c) {
            if (row[c] == 'O')
                blocks.setOpaque(c, r);
            else if (row[c] == 'v')
                blocks.set(c, r);
        }
        ++r;
    }
    return blocks;
}

TEST(SoftwareDraw, RunsCoverTheVisibleBlocksInsideThePartAndMergeDownward) {
    struct Case {
        const char* what;
        AlphaBlocks blocks;
        SDL_Rect part;
        std::vector<PaintRun> runs;
    };
    // Blocks side by side join into one run when they are of the same kind, and a run grows
    // downward while the next row has one of the same kind, left edge and width. In the frame, the
    // middle row's two runs are 16 wide and the top one 64, so they stay apart. In "Ovv." twice,
    // both runs merge to a height of 32. Without block data the whole part becomes one blended
    // run, which is right for any picture.
    const std::vector<Case> cases{
        {"no blocks: the part, blended", AlphaBlocks{}, {3, 4, 10, 10}, {{{3, 4, 10, 10}, false}}},
        {"nothing visible", blocksOf({"....", "....", "...."}), {0, 0, 64, 48}, {}},
        {"a frame round a hole",
         blocksOf({"OOOO", "O..O", "OOOO"}),
         {0, 0, 64, 48},
         {{{0, 0, 64, 16}, true},
          {{0, 16, 16, 16}, true},
          {{48, 16, 16, 16}, true},
          {{0, 32, 64, 16}, true}}},
        {"opaque and visible apart",
         blocksOf({"Ovv.", "Ovv.", "...."}),
         {0, 0, 64, 48},
         {{{0, 0, 16, 32}, true}, {{16, 0, 32, 32}, false}}},
        {"cut to a part across blocks",
         blocksOf({"OOOO", "OOOO", "OOOO"}),
         {8, 10, 20, 30},
         {{{8, 10, 20, 30}, true}}},
    };
    for (const Case& c : cases) {
        PaintRuns out;
        paintRuns(c.blocks, c.part, out);
        // The sizes must match before the loop indexes both lists. Runs are compared in order: top
        // to bottom, and left to right within a row.
        ASSERT_EQ(out.runs.size(), c.runs.size()) << c.what;
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            const SDL_Rect& got = out.runs[i].part;
            const SDL_Rect& want = c.runs[i].part;
            EXPECT_TRUE(got.x == want.x && got.y == want.y && got.w == want.w && got.h == want.h)
                << c.what << ", run " << i << ": " << got.x << "," << got.y << " " << got.w << "x" << got.h;
            EXPECT_EQ(out.runs[i].opaque, c.runs[i].opaque) << c.what << ", run " << i;
        }
    }
}

}  // namespace
}  // namespace kelvarro
