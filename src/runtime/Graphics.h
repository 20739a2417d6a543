#pragma once
// The window (or the offscreen surface of a headless run), the renderer and
// the mapping of the 480 x 320 logical content area onto its pixels: scaled
// uniformly to fill, the overflow cropped, centred.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "runtime/DisplayObject.h"
#include "runtime/Fonts.h"
#include "runtime/ImageStore.h"
#include "runtime/Painter.h"

namespace kelvarro {

inline constexpr double kContentWidth = 480;
inline constexpr double kContentHeight = 320;

struct ScreenMetrics {
    int pixelWidth = 1280, pixelHeight = 720;
    double scale = 1;                 // pixels per content unit
    double offsetX = 0, offsetY = 0;  // pixel position of the content origin
    double visibleWidth = kContentWidth, visibleHeight = kContentHeight;
    double visibleLeft = 0, visibleTop = 0;  // content coordinates of the visible area's corner

    Point toContent(double px, double py) const { return {(px - offsetX) / scale, (py - offsetY) / scale}; }
    Point toPixels(Point content) const { return {offsetX + content.x * scale, offsetY + content.y * scale}; }
};
ScreenMetrics computeMetrics(int pixelWidth, int pixelHeight);

struct GraphicsOptions {
    bool offscreen = false;  // headless: a surface with the software renderer, no window
    bool software = false;   // a window, but with the software renderer
    bool fullscreen = false;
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
    void refreshMetrics();  // after the window changed size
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
    std::size_t quadsDrawn() const { return quads_; }

  private:
    bool drawUpright(const Texture* texture, const PixelRect& source, const Point px[4], SDL_Color c);

    const Log& log_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
    ScreenMetrics metrics_;
    std::unique_ptr<ImageStore> images_;
    std::unique_ptr<Fonts> fonts_;
    std::size_t quads_ = 0;
    bool software_ = false;  // SDL's software triangles overflow on big pieces: those are split
};

}  // namespace kelvarro
