/*
 * Maps a 480 x 320 content area onto a window or an offscreen surface and paints a display tree
 * there. The constructor builds the SDL objects and, if a renderer results, the first metrics and
 * the two stores that draw with it. A frame starts in draw, whose tree paints through quad; quad
 * converts corners to pixels and tries the upright route, then a turned copy, then triangles. The
 * metrics, the frame's clip, the pending clear and the software flag are shared by these steps.
 * After a window resize, refreshMetrics has to run before adoptWindowShape, which reads the pixel
 * size it stored.
 */
#include "runtime/Graphics.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace kelvarro {

// The larger of the two ratios fills both directions and crops the other one. For 1280 x 720 the
// ratios are 2.667 and 2.25, so 480 x 270 units are visible, 25 units being cut at the top and at
// the bottom.
ScreenMetrics computeMetrics(int pixelWidth, int pixelHeight) {
    const int w = std::max(1, pixelWidth), h = std::max(1, pixelHeight);
    const double fill = std::max(w / kContentWidth, h / kContentHeight);
    return computeMetrics(w, h, w / fill, h / fill);
}

std::shared_ptr<Rect> addScreenDim(Group& parent, const ScreenMetrics& m, double alpha) {
    auto dim = parent.add<Rect>(m.visibleWidth + 2, m.visibleHeight + 2, Color{0, 0, 0, alpha});
    // With the anchors at 0 the position is the sheet's top left corner, so starting one unit
    // before the visible corner splits the two extra units evenly.
    dim->anchorX = dim->anchorY = 0;
    dim->setPosition(m.visibleLeft - 1, m.visibleTop - 1);
    return dim;
}

ScreenMetrics computeMetrics(int pixelWidth, int pixelHeight, double visibleWidth, double visibleHeight) {
    ScreenMetrics m;
    m.pixelWidth = std::max(1, pixelWidth);
    m.pixelHeight = std::max(1, pixelHeight);
    // The clamp keeps the visible area inside the content and above zero, so the divisions for the
    // scale are sound even for a zero or negative request.
    m.visibleWidth = std::clamp(visibleWidth, 1.0, kContentWidth);
    m.visibleHeight = std::clamp(visibleHeight, 1.0, kContentHeight);
    // Here the smaller ratio wins, so the whole visible area fits and the rest becomes bars. An
    // area of 480 x 270 in 1000 x 1000 pixels gets the scale 2.083 and is 562.5 pixels high, with
    // 218.75 pixels of bar above and below.
    m.scale = std::min(m.pixelWidth / m.visibleWidth, m.pixelHeight / m.visibleHeight);
    // The content's centre (240, 160) lands on the centre of the pixels. An offset is negative
    // where content is cropped: for 480 x 270 shown in 1280 x 720, offsetY is 360 - 160 * 2.667 =
    // -66.67.
    m.offsetX = m.pixelWidth / 2.0 - kContentWidth / 2 * m.scale;
    m.offsetY = m.pixelHeight / 2.0 - kContentHeight / 2 * m.scale;
    m.visibleLeft = (kContentWidth - m.visibleWidth) / 2;
    m.visibleTop = (kContentHeight - m.visibleHeight) / 2;
    return m;
}

VisibleArea visibleAreaFor(int pixelWidth, int pixelHeight) {
    double w = std::max(1, pixelWidth), h = std::max(1, pixelHeight);
    // Only the side that is too long is shortened, so the fill below works on the nearest
    // permitted shape. 2400 x 1000 counts as 2000 x 1000 and gives 480 x 240 units; 1000 x 1000
    // counts as 1000 x 750 and gives 426.67 x 320.
    if (w > kWidestShape * h)
        w = kWidestShape * h;
    else if (w < kNarrowestShape * h)
        h = w / kNarrowestShape;
    const double fill = std::max(w / kContentWidth, h / kContentHeight);
    return {w / fill, h / fill};
}

SDL_Rect visiblePixels(const ScreenMetrics& m) {
    const Point a = m.toPixels({m.visibleLeft, m.visibleTop});
    const Point b = m.toPixels({m.visibleLeft + m.visibleWidth, m.visibleTop + m.visibleHeight});
    // Edges round outwards so that partly covered pixels are included. The small tolerance stops
    // rounding noise from adding a pixel: a left edge at 99.9999999 starts at 100, not 99.
    const int x0 = std::max(0, int(std::floor(a.x + 1e-6))), y0 = std::max(0, int(std::floor(a.y + 1e-6)));
    const int x1 = std::min(m.pixelWidth, int(std::ceil(b.x - 1e-6)));
    const int y1 = std::min(m.pixelHeight, int(std::ceil(b.y - 1e-6)));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {

void identifyWindow(SDL_Window* window, const std::filesystem::path& assetRoot, const Log& log) {
    SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
    const std::filesystem::path file = assetRoot / kWindowIcon;
    SDL_Surface* icon = IMG_Load(file.c_str());
    if (!icon) {
        // A missing icon is only logged; the window is used without one.
        log.line(std::string("missing picture ") + kWindowIcon + " (" + IMG_GetError() + "), no window icon");
        return;
    }
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(icon);
}

}  // namespace

// On failure this returns early with error_ set and the renderer null. The image and font stores
// are made last, so callers must check ok() before using images() or fonts(), which dereference
// them.
Graphics::Graphics(const GraphicsOptions& options, const Log& log) : log_(log) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("cannot start the video system: ") + SDL_GetError();
        return;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // SDL reads this hint when a texture is created, so it has to be set before the stores below
    // can make any.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A software renderer in a window shows its frames without GL in between
    // (by default X11 would upload each frame through an OpenGL texture).
    if (options.software || options.offscreen)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (options.offscreen) {
        // The software renderer draws straight into this surface, which therefore has to outlive
        // it.
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_)
            renderer_ = SDL_CreateSoftwareRenderer(surface_);
    } else {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (options.maximised)
            flags |= SDL_WINDOW_MAXIMIZED;
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, flags);
        if (window_) {
            identifyWindow(window_, options.assetRoot, log_);
            const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
            if (!options.software)
                renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
            // Reached both when software was asked for and when no accelerated renderer could be
            // made.
            if (!renderer_)
                renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    // A failed surface, window or renderer all end here, since each leaves renderer_ null.
    if (!renderer_) {
        error_ = std::string("cannot create a renderer: ") + SDL_GetError();
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Asks the renderer that was really created, so falling back to software also turns on the
    // software drawing paths.
    software_ = rendererName() == "software";
    // The requested size stands in until the window is seen in its normal state; one that starts
    // maximised or fullscreen would otherwise report 0 x 0.
    normalWidth_ = options.width;
    normalHeight_ = options.height;
    // Comes before the fonts are made because they take the scale computed here.
    refreshMetrics();
    images_ = std::make_unique<ImageStore>(renderer_, options.assetRoot, log_);
    fonts_ = std::make_unique<Fonts>(renderer_, metrics_.scale, log_);
}

Graphics::~Graphics() {
    // Both stores were built on the renderer, so they go before it, and the renderer goes before
    // the surface or window it draws into.
    fonts_.reset();
    images_.reset();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
    if (window_)
        SDL_DestroyWindow(window_);
}

std::string Graphics::rendererName() const {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0)
        return "none";
    return info.name;
}

bool Graphics::refreshMetrics() {
    int w = 0, h = 0;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    const double before = metrics_.scale;
    // Only the first call picks a layout from the output size. Later calls keep it, so a reshaped
    // window shows the same area until adoptWindowShape replaces it.
    if (layoutWidth_ <= 0) {
        const VisibleArea area = visibleAreaFor(w, h);
        layoutWidth_ = area.width;
        layoutHeight_ = area.height;
    }
    metrics_ = computeMetrics(w, h, layoutWidth_, layoutHeight_);
    // SDL_WINDOW_FULLSCREEN is also part of the desktop fullscreen flag, so this test covers both
    // kinds. In these states the last normal size is kept for windowState.
    if (window_ && !(SDL_GetWindowFlags(window_) &
                     (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)))
        SDL_GetWindowSize(window_, &normalWidth_, &normalHeight_);
    if (fonts_)
        fonts_->setPixelScale(metrics_.scale);
    // Only the scale is compared. Going from 1280 x 720 to 1280 x 800 with 480 x 270 laid out
    // keeps the scale at 2.667 and returns false, although offsetY has moved.
    return metrics_.scale != before;
}

bool Graphics::adoptWindowShape() {
    // Beyond the shapes the game is drawn for, the nearest one, between bars.
    const VisibleArea area = visibleAreaFor(metrics_.pixelWidth, metrics_.pixelHeight);
    // The tolerance absorbs rounding in the division: 1280 x 720 and 1920 x 1080 both give 480 x
    // 270 and must count as the same shape.
    if (std::abs(area.width - layoutWidth_) < 1e-9 && std::abs(area.height - layoutHeight_) < 1e-9)
        return false;
    layoutWidth_ = area.width;
    layoutHeight_ = area.height;
    // The layout size is already set, so this recomputes the metrics from it and does not choose
    // another. Its result is dropped because the changed shape is what gets reported, even at an
    // equal scale.
    refreshMetrics();
    return true;
}

void Graphics::toggleFullscreen() {
    if (!window_)
        return;
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    // The metrics are not touched here; the new size takes effect at the next refreshMetrics.
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

Graphics::WindowState Graphics::windowState() const {
    WindowState s{normalWidth_, normalHeight_, false, false};
    if (window_) {
        const Uint32 flags = SDL_GetWindowFlags(window_);
        s.maximised = flags & SDL_WINDOW_MAXIMIZED;
        s.fullscreen = flags & SDL_WINDOW_FULLSCREEN;
    }
    return s;
}

Point Graphics::windowToContent(int wx, int wy) const {
    // On a high-density display the window has fewer units than pixels. With 1280 units over 2560
    // pixels the ratio is 2, so x = 100 becomes pixel 200 before the metrics are applied. Without
    // a window, or with an empty one, units count as pixels.
    double ratioX = 1, ratioY = 1;
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0) {
            ratioX = double(metrics_.pixelWidth) / ww;
            ratioY = double(metrics_.pixelHeight) / wh;
        }
    }
    return metrics_.toContent(wx * ratioX, wy * ratioY);
}

void Graphics::draw(const DisplayObject& root) {
    // Only the visible area: beside it, the bars of a window whose shape is not yet laid out for.
    const SDL_Rect clip = visiblePixels(metrics_);
    // Kept for the drawing by hand, which writes to the screen's pixels and so is not held back by
    // SDL's own clip.
    clip_ = clip;
    // Turned copies are stamped with this number, which tells which of them was shown longest ago.
    ++draws_;
    const bool whole =
        clip.x == 0 && clip.y == 0 && clip.w == metrics_.pixelWidth && clip.h == metrics_.pixelHeight;
    // A software frame whose first picture is opaque and covers it needs no clearing (see quad).
    clearPending_ = true;
    // Other renderers are cleared at once. With bars, a picture filling the clip would still leave
    // the last frame's pixels beside it.
    if (!software_ || !whole)
        clearNow();
    if (!whole)
        SDL_RenderSetClipRect(renderer_, &clip);
    if (root.isVisible && root.alpha > 0)
        root.draw(*this, root.localTransform(), root.alpha);
    // Still pending means that nothing was painted, so the previous frame would show through.
    if (clearPending_)
        clearNow();
    if (!whole)
        SDL_RenderSetClipRect(renderer_, nullptr);
    // Runs the queued commands now; offscreen no present follows that would do it.
    SDL_RenderFlush(renderer_);
}

void Graphics::clearNow() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    clearPending_ = false;
}

// An opaque picture drawn at its own size over the whole screen, as the first
// thing of a frame, leaves nothing of the clearing to see.
bool Graphics::coversScreen(const Texture* texture, const PixelRect& source, const Point px[4],
                            SDL_Color c) const {
    // Without alpha blocks the picture's opacity is unknown, and a tint's alpha below 255 would
    // let the old frame through.
    if (!texture || texture->placeholder || texture->alpha.empty() || c.a != 255)
        return false;
    constexpr double eps = 1e-3;
    const bool upright = std::abs(px[0].x - px[1].x) < eps && std::abs(px[3].x - px[2].x) < eps &&
                         std::abs(px[0].y - px[3].y) < eps && std::abs(px[1].y - px[2].y) < eps;
    const SDL_Rect part{int(std::lround(source.x)), int(std::lround(source.y)), int(std::lround(source.w)),
                        int(std::lround(source.h))};
    // Truncated through float exactly as drawUpright places its own-size copy, so the pixels
    // tested are those that will be written.
    const int x = int(float(px[0].x)), y = int(float(px[0].y));
    if (!upright || int(float(px[3].x - px[0].x)) != part.w || int(float(px[1].y - px[0].y)) != part.h ||
        x > 0 || y > 0 || x + part.w < metrics_.pixelWidth || y + part.h < metrics_.pixelHeight)
        return false;
    if (part.x % AlphaBlocks::kBlock || part.y % AlphaBlocks::kBlock || part.x < 0 || part.y < 0)
        return false;
    const AlphaBlocks& blocks = texture->alpha;
    const int c0 = part.x / AlphaBlocks::kBlock, r0 = part.y / AlphaBlocks::kBlock;
    // Rounded up, so a block that the part only partly reaches is tested too; the minimum keeps
    // the reads inside the grid.
    const int c1 =
        std::min(blocks.columns(), (part.x + part.w + AlphaBlocks::kBlock - 1) / AlphaBlocks::kBlock);
    const int r1 = std::min(blocks.rows(), (part.y + part.h + AlphaBlocks::kBlock - 1) / AlphaBlocks::kBlock);
    for (int r = r0; r < r1; ++r) {
        for (int col = c0; col < c1; ++col) {
            if (blocks.at(col, r) != AlphaBlocks::kOpaque)
                return false;
        }
    }
    return true;
}

void Graphics::present() {
    if (window_)
        SDL_RenderPresent(renderer_);
}

// Corners come in content units in the order top left, bottom left, bottom right, top right; the
// drawing routes below rely on it.
void Graphics::quad(const Texture* texture, const PixelRect& source, const Point corners[4],
                    const Color& color) {
    const auto channel = [](double v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    const SDL_Color c{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    // Alpha is tested after rounding, so anything below about 0.002 draws nothing. Returning
    // before the clear is settled leaves that decision to the first quad that really paints.
    if (c.a == 0)
        return;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    SDL_Texture* handle = nullptr;
    if (texture) {
        if (!texture->handle || texture->pixelWidth <= 0 || texture->pixelHeight <= 0)
            return;
        handle = texture->handle;
        u0 = float(source.x / texture->pixelWidth);
        v0 = float(source.y / texture->pixelHeight);
        u1 = float((source.x + source.w) / texture->pixelWidth);
        v1 = float((source.y + source.h) / texture->pixelHeight);
    }
    Point px[4];
    for (int i = 0; i < 4; ++i)
        px[i] = metrics_.toPixels(corners[i]);
    // Only the first painted quad is tested, and the clear has to run before any of its pixels are
    // written.
    if (clearPending_ && !coversScreen(texture, source, px, c))
        clearNow();
    clearPending_ = false;
    if (drawUpright(texture, source, px, c))
        return;
    if (software_ && texture && !texture->placeholder && drawTurned(*texture, source, px, c))
        return;
    // Pieces of at most kPiece pixels a side: SDL 2.26's software renderer crashes on
    // large textured triangles (its fixed-point setup overflows).
    constexpr double kPiece = 384;
    int nu = 1, nv = 1;
    if (software_) {
        const auto dist = [](Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); };
        // nu counts pieces along the top and bottom edges, nv along the sides, each from the
        // longer of the opposite edges. A side of 1000 pixels gives ceil(1000 / 384) = 3 pieces of
        // about 333.
        nu = std::max(1, int(std::ceil(std::max(dist(px[0], px[3]), dist(px[1], px[2])) / kPiece)));
        nv = std::max(1, int(std::ceil(std::max(dist(px[0], px[1]), dist(px[3], px[2])) / kPiece)));
    }
    // Bilinear over the corners TL (0,0), BL (0,1), BR (1,1), TR (1,0).
    const auto at = [&](double a, double b) {
        return SDL_FPoint{float((1 - a) * (1 - b) * px[0].x + (1 - a) * b * px[1].x + a * b * px[2].x +
                                a * (1 - b) * px[3].x),
                          float((1 - a) * (1 - b) * px[0].y + (1 - a) * b * px[1].y + a * b * px[2].y +
                                a * (1 - b) * px[3].y)};
    };
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            // The end of one piece and the start of the next come from the same division, so
            // neighbours share identical corners and no seam opens.
            const double a0 = double(i) / nu, a1 = double(i + 1) / nu;
            const double b0 = double(j) / nv, b1 = double(j + 1) / nv;
            const double as[4] = {a0, a0, a1, a1};
            const double bs[4] = {b0, b1, b1, b0};
            SDL_Vertex vertices[4];
            for (int k = 0; k < 4; ++k) {
                vertices[k].position = at(as[k], bs[k]);
                vertices[k].color = c;
                vertices[k].tex_coord =
                    SDL_FPoint{float(u0 + (u1 - u0) * as[k]), float(v0 + (v1 - v0) * bs[k])};
            }
            SDL_RenderGeometry(renderer_, handle, vertices, 4, indices, 6);
        }
    }
}

// An upright, unmirrored rectangle (the common case: no rotation, no corner
// offsets) goes through the renderer's copy and fill, far cheaper than
// triangles in the software renderer.
bool Graphics::drawUpright(const Texture* texture, const PixelRect& source, const Point px[4], SDL_Color c) {
    constexpr double eps = 1e-3;
    // The last two conditions turn away mirrored and empty quads, which also keeps the sizes below
    // positive.
    const bool upright = std::abs(px[0].x - px[1].x) < eps && std::abs(px[3].x - px[2].x) < eps &&
                         std::abs(px[0].y - px[3].y) < eps && std::abs(px[1].y - px[2].y) < eps &&
                         px[3].x > px[0].x && px[1].y > px[0].y;
    if (!upright)
        return false;
    SDL_FRect dst{float(px[0].x), float(px[0].y), float(px[3].x - px[0].x), float(px[1].y - px[0].y)};
    PixelRect part = source;
    if (texture && !texture->alpha.empty() && !texture->placeholder) {
        // Only the visible part of the picture, placed where it lands in the full one.
        if (!texture->alpha.visiblePart(source, part))
            return true;
        // Screen pixels per source pixel. If 100 source pixels are drawn 200 wide, the factor is
        // 2, and a visible part starting 10 in and 50 wide lands 20 pixels in and 100 wide.
        const double kx = (px[3].x - px[0].x) / source.w, ky = (px[1].y - px[0].y) / source.h;
        dst = {float(px[0].x + (part.x - source.x) * kx), float(px[0].y + (part.y - source.y) * ky),
               float(part.w * kx), float(part.h * ky)};
    }
    if (!texture) {
        if (software_ && c.a < 255 && fillByHand(dst, c))
            return true;
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return true;
    }
    const SDL_Rect src{int(std::lround(part.x)), int(std::lround(part.y)), int(std::lround(part.w)),
                       int(std::lround(part.h))};
    if (software_ && !texture->placeholder) {
        // At its own size a picture is copied in runs; otherwise from a copy at the size it is drawn at.
        if (int(dst.w) == src.w && int(dst.h) == src.h) {
            copyRuns(texture->handle, texture->alpha, src, int(dst.x), int(dst.y), c);
            return true;
        }
        // Rounded here but truncated above: a source 100 wide drawn at 99.7 fails the own-size
        // test with 99, yet rounds to 100, so with an equal height it needs no scaled copy and
        // goes to SDL's copy below.
        const int w = int(std::lround(dst.w)), h = int(std::lround(dst.h));
        if (w != src.w || h != src.h) {
            // The first request for a size only records it and gives null, so that draw is
            // stretched by hand or, where that is refused, by SDL.
            if (const ScaledCopy* copy = scaledCopy(*texture, src, w, h)) {
                copyRuns(copy->handle, copy->blocks, {0, 0, w, h}, int(dst.x), int(dst.y), c);
                return true;
            }
            if (stretchByHand(*texture, src, dst, c))
                return true;
        }
    }
    // These settings stay on the texture between draws, so they are set every time, even for plain
    // white.
    SDL_SetTextureColorMod(texture->handle, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture->handle, c.a);
    // The placeholder is one pixel standing for its declared size.
    SDL_RenderCopyF(renderer_, texture->handle, texture->placeholder ? nullptr : &src, &dst);
    return true;
}

namespace {

// An SDL stream that only collects what is written to it.
std::size_t appendWritten(SDL_RWops* stream, const void* data, std::size_t size, std::size_t count) {
    static_cast<std::string*>(stream->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    // Returning the full count tells the encoder that every item was written.
    return count;
}
Sint64 noSize(SDL_RWops*) {
    return -1;
}
Sint64 noSeek(SDL_RWops*, Sint64, int) {
    return -1;
}
std::size_t noRead(SDL_RWops*, void*, std::size_t, std::size_t) {
    return 0;
}
int keepOpen(SDL_RWops*) {
    return 0;
}

// The picture as PNG bytes; false when it cannot be encoded.
bool encodePng(SDL_Surface* picture, std::string& png) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream)
        return false;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = noSize;
    stream->seek = noSeek;
    stream->read = noRead;
    stream->write = appendWritten;
    stream->close = keepOpen;
    stream->hidden.unknown.data1 = &png;
    // The 0 leaves the stream open after encoding; it is released by SDL_FreeRW below.
    const bool ok = IMG_SavePNG_RW(picture, stream, 0) == 0;
    SDL_FreeRW(stream);
    return ok;
}

}  // namespace

// The picture is encoded in memory and then written with every write
// checked, so that a full disk is reported rather than leaving a cut file.
bool Graphics::saveScreenshot(const std::string& file) {
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, metrics_.pixelWidth, metrics_.pixelHeight, 32,
                                                       SDL_PIXELFORMAT_ABGR8888);
    if (!shot)
        return false;
    std::string png;
    bool ok =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) == 0;
    if (ok)
        ok = encodePng(shot, png);
    // SDL's message is taken at once, before another SDL call can replace it.
    std::string why = ok ? "" : SDL_GetError();
    if (ok) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        // Closing flushes the buffered bytes, so the state is tested only afterwards; a write that
        // fails at the flush is then caught as well.
        out.close();
        ok = static_cast<bool>(out);
        why = "the file could not be written";
    }
    if (!ok)
        log_.line("cannot write the screenshot " + file + ": " + why);
    SDL_FreeSurface(shot);
    return ok;
}

SDL_Color Graphics::readPixel(int px, int py) {
    // If the read fails this stays 0 and the result is transparent black. A value of 0xFF0000FF
    // comes out as red 255, green 0, blue 0, alpha 255.
    Uint32 value = 0;
    const SDL_Rect rect{px, py, 1, 1};
    SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ABGR8888, &value, 4);
    // ABGR8888 as a packed value: little-endian memory order R, G, B, A.
    return SDL_Color{Uint8(value & 0xFF), Uint8((value >> 8) & 0xFF), Uint8((value >> 16) & 0xFF),
                     Uint8((value >> 24) & 0xFF)};
}

}  // namespace kelvarro
