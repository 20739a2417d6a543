// The lobby's figures: the time from the loading page's hand-off to the
// lobby's first shown frame, and the frame cost (CPU, p50 and p99) while the
// strip scrolls back and forth under its 45 falling stars, with the
// accelerated renderer (needs a display, e.g. xvfb-run), the software
// renderer in a window and offscreen (headless). Prints figures; checks none.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/GameStartup.h"
#include "core/SettingsStore.h"
#include "lobby/SceneLoadingPage.h"
#include "lobby/SceneMenu.h"
#include "outside/OutsideServices.h"
#include "runtime/App.h"

namespace kelvarro {
namespace {

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

struct Game {
    explicit Game(AppOptions o) : app(o, Log::silent()) {
        if (!app.ok())
            return;
        registerScenes(app);
        runStartup(app, outside, store, Credentials{}, run, SceneLoadingPage::kName);
    }
    void frame() {
        app.step();
        app.draw();
        app.graphics().present();
    }
    // Declared before the app: what its scenes reach outlives them.
    OutsideServices outside;
    MemorySettingsStore store;
    GameRun run;
    App app;
};

void measure(const char* label, bool software, bool offscreen, int frames) {
    AppOptions o;
    o.headless = offscreen;
    o.software = software;
    o.vsync = false;
    o.device.wallClockStart = 1'700'000'000;
    Game game(o);
    if (!game.app.ok()) {
        std::printf("%-32s not measured (%s)\n", label, game.app.error().c_str());
        return;
    }
    App& app = game.app;
    // Up to the frame before the loading page's stay timer fires, then the hand-off.
    while (app.now() + kFrameMs < SceneLoadingPage::kStayMs - 1e-6)
        game.frame();
    const double handOff0 = wallMs();
    while (app.scenes().currentName() != SceneMenu::kName)
        app.step();
    app.draw();
    app.graphics().present();
    SDL_RenderFlush(app.graphics().renderer());
    const double handOff = wallMs() - handOff0;

    // The strip swings between its margins: a drag each way, then it coasts.
    const Point centre{app.services().board.xCenter, app.services().board.yCenter};
    std::vector<double> cpu;
    cpu.reserve(frames);
    int touchFrame = 0;
    for (int i = 0; i < frames + 60; ++i) {
        const double c0 = cpuMs();
        const int phase = i % 90;
        if (phase == 0) {
            app.touch(7, TouchPhase::Began, centre);
            touchFrame = 0;
        } else if (phase < 15) {
            const double dir = (i / 90) % 2 == 0 ? -1 : 1;
            app.touch(7, TouchPhase::Moved, {centre.x + dir * 12 * ++touchFrame, centre.y});
        } else if (phase == 15) {
            app.touch(7, TouchPhase::Ended, {centre.x, centre.y});
        }
        game.frame();
        if (offscreen)
            SDL_RenderFlush(app.graphics().renderer());
        if (i >= 60)  // after a warm-up of two seconds
            cpu.push_back(cpuMs() - c0);
    }
    std::printf(
        "%-32s %-10s hand-off to the lobby's first frame %.1f ms; scrolling frame CPU p50 %.2f ms, "
        "p99 %.2f ms\n",
        label, app.graphics().rendererName().c_str(), handOff, percentile(cpu, 0.5), percentile(cpu, 0.99));
}

}  // namespace
}  // namespace kelvarro

int main() {
    using kelvarro::measure;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool display = !(driver && std::string(driver) == "dummy") && std::getenv("DISPLAY");
    constexpr int kFrames = 900;
    if (display) {
        measure("accelerated, window", false, false, kFrames);
        measure("software, window", true, false, kFrames);
    }
    measure("software, offscreen (headless)", true, true, kFrames);
    return 0;
}
