// The software renderer's pictures drawn in runs of blocks, and its copies
// of pictures already scaled or turned to the size and shape they are drawn at.
#include <algorithm>
#include <cmath>

#include "runtime/Graphics.h"
#include "runtime/PictureDecode.h"

namespace kelvarro {

void Graphics::copyRuns(SDL_Texture* handle, const AlphaBlocks& blocks, const SDL_Rect& part, int x, int y,
                        SDL_Color c) {
    paintRuns(blocks, part, runs_);
    if (copyRunsByHand(handle, x - part.x, y - part.y, c))
        return;
    SDL_SetTextureColorMod(handle, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(handle, c.a);
    for (const PaintRun& run : runs_.runs) {
        // An opaque pixel blended at full opacity is the pixel itself.
        SDL_SetTextureBlendMode(handle, run.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const SDL_Rect to{x + run.part.x - part.x, y + run.part.y - part.y, run.part.w, run.part.h};
        SDL_RenderCopy(renderer_, handle, &run.part, &to);
    }
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
}

// From a picture whose pixels can be read, as SDL would: each run blended
// where it meets the frame's clip, or copied (tinted, blended either way).
bool Graphics::copyRunsByHand(SDL_Texture* handle, int dx, int dy, SDL_Color c) {
    StretchSource from;
    if (!readable(handle, from))
        return false;
    SDL_Surface* screen = screenPixels();
    bool drawn = screen != nullptr;
    for (const PaintRun& run : runs_.runs) {
        if (!drawn)
            break;
        from.part = run.part;
        drawn = blendCopy(from, screen, dx + run.part.x, dy + run.part.y, clip_, run.opaque, c);
    }
    SDL_UnlockTexture(handle);
    return drawn;
}

bool Graphics::readable(SDL_Texture* handle, StretchSource& from) {
    Uint32 format = 0;
    int access = 0;
    void* pixels = nullptr;
    if (SDL_QueryTexture(handle, &format, &access, &from.width, &from.height) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING ||
        SDL_LockTexture(handle, nullptr, &pixels, &from.pitch) != 0)
        return false;
    from.pixels = static_cast<const Uint32*>(pixels);
    return true;
}

// The screen's pixels, where they are at hand: the offscreen surface, or the
// window's (which the software renderer draws into).
SDL_Surface* Graphics::screenPixels() {
    if (SDL_GetRenderTarget(renderer_))
        return nullptr;
    SDL_RenderFlush(renderer_);  // what was drawn before lies under what comes
    return surface_ ? surface_ : (window_ ? SDL_GetWindowSurface(window_) : nullptr);
}

bool Graphics::fillByHand(const SDL_FRect& dst, SDL_Color c) {
    SDL_Surface* screen = screenPixels();
    if (!screen)
        return false;
    // Whole pixels as the renderer takes them, at least one.
    const SDL_Rect rect{int(dst.x), int(dst.y), std::max(int(dst.w), 1), std::max(int(dst.h), 1)};
    return blendFill(screen, rect, clip_, c);
}

// Only the draws whose pixels SDL's are known to be: untinted and opaque, with
// linear filtering, from a picture in the screen's format. SDL stretches a
// draw that reaches past the screen whole and blends what lies on it, as this
// does; one on the screen that crosses the frame's clip it stretches as
// clipped, which this leaves to it.
bool Graphics::stretchByHand(const Texture& texture, const SDL_Rect& part, const SDL_FRect& dst,
                             SDL_Color c) {
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(texture.handle, &mode) != 0 || mode == SDL_ScaleModeNearest)
        return false;
    SDL_Surface* screen = screenPixels();
    if (!screen)
        return false;
    // Whole pixels as the renderer takes them.
    const SDL_Rect to{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
    const bool onScreen = to.x >= 0 && to.y >= 0 && to.x + to.w <= screen->w && to.y + to.h <= screen->h;
    SDL_Rect inside{};
    if (onScreen && (!SDL_IntersectRect(&to, &clip_, &inside) || !SDL_RectEquals(&inside, &to)))
        return false;
    StretchSource from;
    if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255 || !readable(texture.handle, from))
        return false;
    from.part = part;
    const bool drawn = stretchBlend(from, screen, to, clip_, stretch_);
    SDL_UnlockTexture(texture.handle);
    return drawn;
}

namespace {
// Copies a picture keeps at most: parts drawn at a size that changes every
// frame (a zoom) are asked for once each and never made.
constexpr std::size_t kMaxScaledCopies = 48;
constexpr int kMaxScaledSide = 2048;
// And the screen pixels all of its copies may hold (8 MB): past that a part is
// drawn scaled each time, as without copies.
constexpr long kMaxScaledPixels = 2'000'000;
// Turned copies: the pieces at most this size a side (SDL's triangles draw
// larger ones in pieces) and, per picture, a few of them (1.6 MB at most).
constexpr int kMaxTurnedSide = 384;
constexpr int kMaxTurnedCopies = 8;
constexpr long kMaxTurnedPixels = 400'000;
constexpr double kShapeUnits = 16;

long pixelsKept(const std::vector<ScaledCopy>& copies) {
    long pixels = 0;
    for (const ScaledCopy& copy : copies)
        pixels += copy.handle && !copy.turned() ? long(copy.width) * copy.height : 0;
    return pixels;
}

// Room for one more entry: the parts asked for once go first; when every one was made, all go.
void makeRoom(std::vector<ScaledCopy>& copies) {
    if (copies.size() < kMaxScaledCopies)
        return;
    std::erase_if(copies, [](const ScaledCopy& copy) { return !copy.handle; });
    if (copies.size() >= kMaxScaledCopies) {
        for (const ScaledCopy& copy : copies)
            SDL_DestroyTexture(copy.handle);
        copies.clear();
    }
}

// Turned copies are one a frame of a turning piece: a picture keeps the few
// last shown (those that fit in kMaxTurnedPixels with one of `pixels` more),
// the ones shown longest ago let go first. Their entries stay, so no copy moves.
void keepTurnedWithin(std::vector<ScaledCopy>& copies, long pixels) {
    for (;;) {
        long kept = pixels;
        int count = 1;
        ScaledCopy* oldest = nullptr;
        for (ScaledCopy& copy : copies) {
            if (!copy.turned() || !copy.handle)
                continue;
            kept += long(copy.width) * copy.height;
            ++count;
            if (!oldest || copy.used < oldest->used)
                oldest = &copy;
        }
        if (!oldest || (count <= kMaxTurnedCopies && kept <= kMaxTurnedPixels))
            return;
        SDL_DestroyTexture(oldest->handle);
        oldest->handle = nullptr;
        oldest->blocks = {};
    }
}
}  // namespace

const ScaledCopy* Graphics::scaledCopy(const Texture& texture, const SDL_Rect& part, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxScaledSide || height > kMaxScaledSide)
        return nullptr;
    auto& copies = texture.scaled;
    for (ScaledCopy& copy : copies) {
        if (!copy.turned() && copy.x == part.x && copy.y == part.y && copy.w == part.w && copy.h == part.h &&
            copy.width == width && copy.height == height) {
            if (!copy.handle && pixelsKept(copies) + long(width) * height <= kMaxScaledPixels) {
                copy.handle = makeScaledCopy(texture, part, width, height);
                if (copy.handle)
                    copy.blocks = blocksOfTarget(width, height);
                SDL_SetRenderTarget(renderer_, nullptr);
                keepReadable(copy);
            }
            return copy.handle ? &copy : nullptr;
        }
    }
    makeRoom(copies);
    copies.push_back({part.x, part.y, part.w, part.h, width, height, {}, nullptr, {}, 0, 0});
    return nullptr;
}

// A transparent picture of the size, made the render target.
SDL_Texture* Graphics::blankTarget(int width, int height) {
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target)
        return nullptr;
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    return target;
}

// The renderer stretches the part once, unblended, into a picture of its own,
// which stays the render target (for its blocks to be read).
SDL_Texture* Graphics::makeScaledCopy(const Texture& texture, const SDL_Rect& part, int width, int height) {
    SDL_Texture* copy = blankTarget(width, height);
    if (!copy)
        return nullptr;
    SDL_SetTextureColorMod(texture.handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture.handle, 255);
    SDL_SetTextureBlendMode(texture.handle, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, texture.handle, &part, nullptr);
    SDL_SetTextureBlendMode(texture.handle, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    return copy;
}

// A copy just made, its pixels read back for its blocks, goes into a texture
// whose pixels can be read, so that its draws are made by hand.
void Graphics::keepReadable(ScaledCopy& copy) {
    SDL_Texture* readable =
        copy.handle && !copy.blocks.empty()
            ? pictureTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, copy.width, copy.height, true)
            : nullptr;
    if (readable && fillTexture(readable, {0, 0, copy.width, copy.height}, SDL_PIXELFORMAT_ARGB8888,
                                readBack_.data(), copy.width * 4)) {
        SDL_SetTextureBlendMode(readable, SDL_BLENDMODE_BLEND);
        std::swap(copy.handle, readable);
    }
    if (readable)
        SDL_DestroyTexture(readable);
    // The pixels read back are kept for the next turned copy (made one a frame
    // while a piece turns), not for a large one.
    if (readBack_.size() > std::size_t(kMaxTurnedSide) * kMaxTurnedSide * 4) {
        readBack_.clear();
        readBack_.shrink_to_fit();
    }
}

AlphaBlocks Graphics::blocksOfTarget(int width, int height) {
    readBack_.resize(std::size_t(width) * std::size_t(height) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, readBack_.data(), width * 4) != 0)
        return {};
    // ARGB8888 as a packed value: alpha is the highest byte.
    return AlphaBlocks::scan(readBack_.data(), width * 4, width, height,
                             SDL_BYTEORDER == SDL_LIL_ENDIAN ? 3 : 0);
}

bool Graphics::drawTurned(const Texture& texture, const PixelRect& source, const Point px[4], SDL_Color c) {
    double x0 = px[0].x, y0 = px[0].y, x1 = px[0].x, y1 = px[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, px[i].x), y0 = std::min(y0, px[i].y);
        x1 = std::max(x1, px[i].x), y1 = std::max(y1, px[i].y);
    }
    const int width = int(std::ceil(x1 - x0)), height = int(std::ceil(y1 - y0));
    if (width <= 0 || height <= 0 || width > kMaxTurnedSide || height > kMaxTurnedSide)
        return false;
    // The same piece anywhere on screen is the same copy: its corners within its box.
    std::array<std::int32_t, 8> shape{};
    for (int i = 0; i < 4; ++i) {
        shape[2 * i] = std::int32_t(std::lround((px[i].x - x0) * kShapeUnits));
        shape[2 * i + 1] = std::int32_t(std::lround((px[i].y - y0) * kShapeUnits));
    }
    if (shape == std::array<std::int32_t, 8>{})
        return false;
    const SDL_Rect part{int(std::lround(source.x)), int(std::lround(source.y)), int(std::lround(source.w)),
                        int(std::lround(source.h))};
    const ScaledCopy* copy = turnedCopy(texture, part, shape, width, height);
    if (!copy)
        return false;
    copyRuns(copy->handle, copy->blocks, {0, 0, width, height}, int(std::lround(x0)), int(std::lround(y0)),
             c);
    return true;
}

const ScaledCopy* Graphics::turnedCopy(const Texture& texture, const SDL_Rect& part,
                                       const std::array<std::int32_t, 8>& shape, int width, int height) {
    auto& copies = texture.scaled;
    ScaledCopy* copy = nullptr;
    bool reused = false;  // a picture that turns on several places at once (sparkles) is copied at once
    for (ScaledCopy& c : copies) {
        reused = reused || (c.turned() && c.shown > 1);
        if (c.shape == shape && c.x == part.x && c.y == part.y && c.w == part.w && c.h == part.h &&
            c.width == width && c.height == height)
            copy = &c;
    }
    if (!copy) {
        makeRoom(copies);
        copies.push_back({part.x, part.y, part.w, part.h, width, height, shape, nullptr, {}, draws_, 0});
        if (!reused)
            return nullptr;
        copy = &copies.back();
    }
    if (!copy->handle) {
        keepTurnedWithin(copies, long(width) * height);
        copy->handle = makeTurnedCopy(texture, part, shape, width, height);
        if (copy->handle)
            copy->blocks = blocksOfTarget(width, height);
        SDL_SetRenderTarget(renderer_, nullptr);
        keepReadable(*copy);
    }
    copy->used = draws_;
    copy->shown += copy->handle ? 1 : 0;
    return copy->handle ? copy : nullptr;
}

// The piece is drawn once, unblended, where it lies in its box: its pixels as
// they would land on the screen, transparent around it.
SDL_Texture* Graphics::makeTurnedCopy(const Texture& texture, const SDL_Rect& part,
                                      const std::array<std::int32_t, 8>& shape, int width, int height) {
    SDL_Texture* copy = blankTarget(width, height);
    if (!copy)
        return nullptr;
    const float u0 = float(part.x) / float(texture.pixelWidth),
                v0 = float(part.y) / float(texture.pixelHeight);
    const float u1 = float(part.x + part.w) / float(texture.pixelWidth);
    const float v1 = float(part.y + part.h) / float(texture.pixelHeight);
    const SDL_FPoint uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = {float(shape[2 * i] / kShapeUnits), float(shape[2 * i + 1] / kShapeUnits)};
        vertices[i].color = {255, 255, 255, 255};
        vertices[i].tex_coord = uv[i];
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(texture.handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture.handle, 255);
    SDL_SetTextureBlendMode(texture.handle, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, texture.handle, vertices, 4, indices, 6);
    SDL_SetTextureBlendMode(texture.handle, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    return copy;
}

}  // namespace kelvarro
