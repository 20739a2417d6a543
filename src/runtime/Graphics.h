#pragma once
// The window (or the offscreen surface of a headless run), the renderer and
// the mapping of the 480 x 320 logical content area onto its pixels: scaled
// uniformly to fill, the overflow cropped, centred.
//
// The scenes are laid out for the visible part of the content area. When the
// window changes shape, what is on screen keeps the shape it was laid out
// for: it is drawn at the new pixel size, as large as fits, with black bars
// beside it, until the next scene adopts the window's new shape (see
// adoptWindowShape). A window that only changes size fills it at once.
// Windows narrower than a tablet or wider than a long phone keep bars.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "runtime/DisplayObject.h"
#include "runtime/Fonts.h"
#include "runtime/ImageStore.h"
#include "runtime/Painter.h"
#include "runtime/Shapes.h"
#include "runtime/SoftwareDraw.h"

namespace kelvarro {

inline constexpr double kContentWidth = 480;
inline constexpr double kContentHeight = 320;

struct ScreenMetrics {
    int pixelWidth = 1280, pixelHeight = 720;
    double scale = 1;                 // pixels per content unit
    double offsetX = 0, offsetY = 0;  // pixel position of the content origin
    // The part of the content area that is shown (and that the scenes lay out for).
    double visibleWidth = kContentWidth, visibleHeight = kContentHeight;
    double visibleLeft = 0, visibleTop = 0;  // content coordinates of the visible area's corner

    Point toContent(double px, double py) const { return {(px - offsetX) / scale, (py - offsetY) / scale}; }
    Point toPixels(Point content) const { return {offsetX + content.x * scale, offsetY + content.y * scale}; }
};
// The content area filling the pixels, the overflow cropped.
ScreenMetrics computeMetrics(int pixelWidth, int pixelHeight);
// A visible area of that size (content units, centred on the content area)
// shown whole and as large as it fits in the pixels.
ScreenMetrics computeMetrics(int pixelWidth, int pixelHeight, double visibleWidth, double visibleHeight);

// A black sheet of the given opacity over the whole visible area (a unit
// wider on each side), as the first child of what an overlay shows.
std::shared_ptr<Rect> addScreenDim(Group& parent, const ScreenMetrics& m, double alpha);
// The shapes of screen the game is drawn for, from a tablet's to a long phone's.
inline constexpr double kNarrowestShape = 4.0 / 3, kWidestShape = 2.0;
// The visible area (content units) a window of this size lays out for: the
// part of the content area that fills it, its shape kept within the range
// above (beyond it the layout keeps the nearest shape, between bars).
struct VisibleArea {
    double width, height;
};
VisibleArea visibleAreaFor(int pixelWidth, int pixelHeight);
// The visible area in pixels (what the drawing is clipped to).
SDL_Rect visiblePixels(const ScreenMetrics& m);

// A window is never smaller than this (pixels), nor shows any icon but the game's.
inline constexpr int kMinWindowWidth = 480, kMinWindowHeight = 270;
inline constexpr const char* kWindowIcon = "assets/graphics/windowIcon.png";

struct GraphicsOptions {
    bool offscreen = false;  // headless: a surface with the software renderer, no window
    bool software = false;   // a window, but with the software renderer
    bool fullscreen = false;
    bool maximised = false;
    bool vsync = true;
    int width = 1280, height = 720;
    std::string title = "Kelvarro";
    std::filesystem::path assetRoot = ".";
};

class Graphics : public Painter {
  public:
    Graphics(const GraphicsOptions& options, const Log& log);
    ~Graphics() override;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    std::string rendererName() const;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    const ScreenMetrics& metrics() const { return metrics_; }
    // After the window changed size: the same layout at the new pixel size.
    // True when the pixels per content unit changed.
    bool refreshMetrics();
    // The visible area becomes the one that fills the window's present shape;
    // true when it changed (the scenes built from now on lay out for it).
    bool adoptWindowShape();
    // The window's size when neither maximised nor fullscreen, and its state.
    struct WindowState {
        int width = 0, height = 0;
        bool maximised = false, fullscreen = false;
    };
    WindowState windowState() const;
    // Fills the screen, or goes back to the window; nothing without a window.
    void toggleFullscreen();
    // Content coordinates of a point in window coordinates.
    Point windowToContent(int wx, int wy) const;

    ImageStore& images() { return *images_; }
    Fonts& fonts() { return *fonts_; }

    // Clears and draws the tree; present() shows it in the window.
    void draw(const DisplayObject& root);
    void present();
    // Writes what was last drawn to a PNG file.
    bool saveScreenshot(const std::string& file);
    // Colour of one pixel of what was last drawn (tests).
    SDL_Color readPixel(int px, int py);

    void quad(const Texture* texture, const PixelRect& source, const Point corners[4],
              const Color& color) override;

  private:
    void clearNow();
    bool coversScreen(const Texture* texture, const PixelRect& source, const Point px[4], SDL_Color c) const;
    bool drawUpright(const Texture* texture, const PixelRect& source, const Point px[4], SDL_Color c);
    // Software renderer: the part of the texture scaled to width x height,
    // once it has been asked for twice; null before, or when it cannot be made.
    const ScaledCopy* scaledCopy(const Texture& texture, const SDL_Rect& part, int width, int height);
    SDL_Texture* blankTarget(int width, int height);
    SDL_Texture* makeScaledCopy(const Texture& texture, const SDL_Rect& part, int width, int height);
    // Software renderer: a turned or mirrored piece drawn from a copy of it as
    // it lands on screen, placed on whole pixels; false where there is none.
    bool drawTurned(const Texture& texture, const PixelRect& source, const Point px[4], SDL_Color c);
    const ScaledCopy* turnedCopy(const Texture& texture, const SDL_Rect& part,
                                 const std::array<std::int32_t, 8>& shape, int width, int height);
    SDL_Texture* makeTurnedCopy(const Texture& texture, const SDL_Rect& part,
                                const std::array<std::int32_t, 8>& shape, int width, int height);
    // The blocks of the copy being made (the render target now), its pixels left in readBack_.
    AlphaBlocks blocksOfTarget(int width, int height);
    void keepReadable(ScaledCopy& copy);
    // Software renderer: part of a picture at its own size, its empty blocks
    // left out and its opaque ones copied without blending.
    void copyRuns(SDL_Texture* handle, const AlphaBlocks& blocks, const SDL_Rect& part, int x, int y,
                  SDL_Color c);
    // Software renderer: a translucent fill on the screen's pixels; false where it cannot.
    bool fillByHand(const SDL_FRect& dst, SDL_Color c);
    // Software renderer: a part of a picture stretched onto the screen's pixels
    // as SDL would, with no picture in between; false where it cannot.
    bool stretchByHand(const Texture& texture, const SDL_Rect& part, const SDL_FRect& dst, SDL_Color c);
    // The screen's pixels while nothing else is the render target, or null.
    SDL_Surface* screenPixels();
    // Software renderer: copyRuns's runs (runs_) drawn on the screen's pixels,
    // offset by (dx, dy); false where they cannot be.
    bool copyRunsByHand(SDL_Texture* handle, int dx, int dy, SDL_Color c);
    // The pixels of a picture, locked (unlock the texture after); false where they cannot be read.
    static bool readable(SDL_Texture* handle, StretchSource& from);

    const Log& log_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
    ScreenMetrics metrics_;
    double layoutWidth_ = 0, layoutHeight_ = 0;  // the visible area laid out for; 0: not yet
    int normalWidth_ = 0, normalHeight_ = 0;     // the last size neither maximised nor fullscreen
    std::unique_ptr<ImageStore> images_;
    std::unique_ptr<Fonts> fonts_;
    bool software_ = false;               // SDL's software triangles overflow on big pieces: those are split
    SDL_Rect clip_{0, 0, 0, 0};           // the pixels this frame is drawn into
    std::uint64_t draws_ = 0;             // frames drawn
    bool clearPending_ = false;           // the frame is not cleared yet
    std::vector<std::uint8_t> readBack_;  // scratch of blocksOfTarget
    PaintRuns runs_;                      // scratch of copyRuns
    StretchScratch stretch_;              // scratch of stretchByHand
};

}  // namespace kelvarro
