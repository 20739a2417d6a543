// Frame cost of a busy test scene (300 sprites, 20 texts, 50 running tweens)
// at 1280 x 720, with the accelerated renderer (needs a display, e.g.
// xvfb-run) and with the software renderer; allocations per frame in steady
// state; and the time from process start to the first shown frame against a
// bare SDL window.
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "runtime/App.h"
#include "runtime/Sprite.h"
#include "runtime/Text.h"

namespace kelvarro {
namespace {

using bench::cpuMs;
using bench::percentile;
using bench::wallMs;

// A 10 x 4 sheet of 48 x 48 frames made in memory (the benchmark needs no asset).
TexturePtr makeSheet(Graphics& g) {
    // The sheet is 10 columns of 48 = 480 wide and 4 rows of 48 = 192 high. SDL zeroes a new
    // surface, so whatever the loop leaves unfilled stays fully transparent.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 480, 192, 32, SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < 40; ++i) {
        // Each square sits 4 pixels inside its cell: i = 13 is column 3, row 1, so it starts at
        // (148, 52) and leaves a clear border on all four sides.
        SDL_Rect r{(i % 10) * 48 + 4, (i / 10) * 48 + 4, 40, 40};
        // The colour stays within a byte up to the last cell: i = 39 gives red 235 and green 44.
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, Uint8(40 + i * 5), Uint8(200 - i * 4), 90, 255));
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(g.renderer(), s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto texture = std::make_shared<Texture>(t, 480, 192, 1.0);
    // The texture holds its own copy of the pixels, so the surface can go.
    SDL_FreeSurface(s);
    return texture;
}

// Keeps an object in motion without end: when a tween completes, its callback starts the opposite
// one. With i = 10 and `out` true it goes to x 130, alpha 0.4 and a full turn in 830 ms, then back
// to x 390, alpha 1 and no rotation.
void bounce(Tweens& tweens, const DisplayPtr& o, int i, bool out) {
    TweenParams params;
    params.to.x = out ? 60.0 + i * 7 : 420.0 - i * 3;
    params.to.rotation = out ? 360 : 0;
    params.to.alpha = out ? 0.4 : 1.0;
    params.time = 700 + i * 13;
    params.tag = "bench";
    // The callback captures a raw pointer, so it does not itself keep the object alive; the object
    // must still exist, owned by a shared_ptr, when the tween completes.
    params.onComplete = [&tweens, o = o.get(), i, out] { bounce(tweens, o->shared_from_this(), i, !out); };
    tweens.to(o, std::move(params));
}

struct Figures {
    bool ran = false;
    std::string renderer;
    double threadP50 = 0, threadP99 = 0, cpuP50 = 0, cpuP99 = 0, wallP50 = 0, wallP99 = 0, allocsPerFrame = 0;
};

Figures frameBench(bool software, bool offscreen, int frames) {
    Figures f;
    AppOptions o;
    o.headless = offscreen;
    o.software = software;
    // With vsync on, present would wait for the display and the wall times would show its refresh
    // rate.
    o.vsync = false;
    o.width = 1280;
    o.height = 720;
    App app(o, Log::silent());
    if (!app.ok())
        return f;
    f.ran = true;
    f.renderer = app.graphics().rendererName();
    auto sheet = makeSpriteSheet(makeSheet(app.graphics()), 48, 48, 40);
    auto scene = app.stage().add<Group>();
    for (int i = 0; i < 300; ++i) {
        auto s = scene->add<Sprite>(sheet, std::vector<SpriteSequence>{{"seq", 1, 40, {}, 1000.0 + i, 0}});
        // A grid of 25 columns and 12 rows: the last sprite, i = 299, lands at (464, 272).
        s->setPosition(20 + (i % 25) * 18.5, 30 + (i / 25) * 22);
        s->setScale(0.4, 0.4);
        s->play();
    }
    for (int i = 0; i < 20; ++i) {
        auto t = scene->add<Text>(app.graphics().fonts(), "Coins " + std::to_string(100000 + i * 977),
                                  "Caribbean", 10 + i % 6, Color{1, 0.8, 0.2, 1});
        t->setPosition(60 + (i % 5) * 90, 40 + (i / 5) * 60);
    }
    for (int i = 0; i < 50; ++i) {  // every sixth sprite moves, turns and fades; the others stay upright
        // The highest index is 49 * 6 = 294, inside the 300 sprites added before the texts.
        auto s = scene->children()[static_cast<std::size_t>(i * 6)];
        bounce(app.tweens(), s, i, true);
    }
    for (int i = 0; i < 100; ++i) {  // warm-up: caches and vectors reach their working size
        app.step();
        app.draw();
        app.graphics().present();
    }
    std::vector<double> thread, cpu, wall;
    // Room is reserved up front so that push_back never allocates inside the measured loop, where
    // it would be counted as the game's.
    thread.reserve(frames);
    cpu.reserve(frames);
    wall.reserve(frames);
    const long before = bench::allocations.load();
    for (int i = 0; i < frames; ++i) {
        // Three clocks per frame: this thread's CPU time, that of the whole process with any other
        // threads, and wall time, which also includes waiting.
        const double t0 = cpuMs(CLOCK_THREAD_CPUTIME_ID), c0 = cpuMs(), w0 = wallMs();
        app.step();
        app.draw();
        app.graphics().present();
        // SDL may queue draw commands; the flush makes their cost fall within this frame's timing.
        if (offscreen)
            SDL_RenderFlush(app.graphics().renderer());
        thread.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - t0);
        cpu.push_back(cpuMs() - c0);
        wall.push_back(wallMs() - w0);
    }
    // Read before the percentiles, since each call copies its vector and so allocates.
    const long after = bench::allocations.load();
    f.threadP50 = percentile(thread, 0.5);
    f.threadP99 = percentile(thread, 0.99);
    f.cpuP50 = percentile(cpu, 0.5);
    f.cpuP99 = percentile(cpu, 0.99);
    f.wallP50 = percentile(wall, 0.5);
    f.wallP99 = percentile(wall, 0.99);
    f.allocsPerFrame = double(after - before) / frames;
    return f;
}

// Median wall time of a program from its start to its exit, over `runs` runs.
double launchMs(const std::string& command, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double t0 = wallMs();
        const int rc = std::system(command.c_str());
        // One failed run voids the whole measurement; the caller takes -1 as not measured.
        if (rc != 0)
            return -1;
        times.push_back(wallMs() - t0);
    }
    // For nine runs the index is 0.5 * 8 + 0.5, cut to 4: the fifth fastest.
    return percentile(times, 0.5);
}

void print(const char* label, const Figures& f) {
    if (!f.ran) {
        std::printf("%-34s skipped (no display here; run under xvfb-run)\n", label);
        return;
    }
    std::printf(
        "%-32s %-9s | main-thread cpu p50 %6.2f p99 %6.2f | process cpu p50 %6.2f p99 %6.2f | "
        "wall p50 %6.2f p99 %6.2f ms | %.2f allocations/frame\n",
        label, f.renderer.c_str(), f.threadP50, f.threadP99, f.cpuP50, f.cpuP99, f.wallP50, f.wallP99,
        f.allocsPerFrame);
}

}  // namespace
}  // namespace kelvarro

int main(int argc, char** argv) {
    using namespace kelvarro;
    // At least 10 frames, even for an argument atoi reads as 0, so the percentiles and the
    // division by `frames` never meet an empty run.
    const int frames = bench::framesToMeasure(argc, argv, 1000, 10);
    std::printf("Kelvarro frame benchmark: 300 sprites, 20 texts, 50 tweens at 1280x720, %d frames\n",
                frames);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool display = !(driver && std::string(driver) == "dummy") && std::getenv("DISPLAY");
    // Without a display both keep `ran` false, and print reports them as skipped.
    Figures accelerated, softwareWindow;
    if (display) {
        accelerated = frameBench(false, false, frames);
        softwareWindow = frameBench(true, false, frames);
    }
    const Figures offscreen = frameBench(true, true, frames);
    print("accelerated, window", accelerated);
    print("software, window", softwareWindow);
    print("software, offscreen (headless)", offscreen);

    // The process id keeps benchmarks running at the same time out of each other's data.
    const auto dir = std::filesystem::temp_directory_path() / ("kelvarro-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string quiet = " >/dev/null 2>&1";
    const std::string game =
        std::string(KELVARRO_BINARY) + " --exit-after-first-frame --data-dir " + dir.string() + quiet;
    const double bare = launchMs(std::string(BARE_WINDOW_BINARY) + quiet, 9);
    const double ours = launchMs(game, 9);
    std::filesystem::remove_all(dir);
    // Both must be positive, which also keeps -1 out of the ratio: 150 ms against 60 ms prints
    // 2.50.
    if (bare > 0 && ours > 0) {
        std::printf("start to first frame: game %.1f ms, bare SDL window %.1f ms, ratio %.2f (target <= 3)\n",
                    ours, bare, ours / bare);
    } else {
        std::printf("start to first frame: not measured (no window could be opened)\n");
    }
    return 0;
}
