// The boards at 1280 x 720: frame cost during autospin with wins (main-thread
// CPU p50 / p99 over 1200 frames, allocations per frame), accelerated in a
// window (needs a display, e.g. xvfb-run), software in a window and
// offscreen; the time from the lobby's tap to the board's first drawn frame;
// resident memory on a board. Saves go to a real settings file through the
// game's writer thread, as in play. Then the title board once more on a disk
// whose every sync takes 20 ms (a preloaded shim), its frames' wall time with
// the saves on the writer thread and, for comparison, on the main thread.
#include <SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/GameStartup.h"
#include "core/DocumentWriter.h"
#include "core/Settings.h"
#include "runtime/Script.h"
#include "runtime/Widgets.h"

namespace kelvarro {
namespace {

// How long a finger rests on a card before it lets go, about.
constexpr double kPressMs = 120;

double threadCpuMs() {
    return bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
}
using bench::percentile;
using bench::wallMs;

struct Game {
    Game(bool software, bool offscreen, const std::filesystem::path& dir, bool writerThread = true) {
        AppOptions o;
        o.headless = offscreen;
        o.software = software;
        o.vsync = false;
        o.seed = 3;
        o.device.dataDir = dir;
        o.device.country = "US";
        app = std::make_unique<App>(o, Log::silent());
        if (!app->ok())
            return;
        store =
            std::make_unique<FileSettingsStore>(dir, app->log(), nullptr, writerThread ? &writer : nullptr);
        registerScenes(*app);
        runStartup(*app, outside, *store, Credentials{}, run, "SceneMenu");
        gameSettings.unlockStage.SceneBoardDeer = true;  // every world opens at once
    }
    bool ok() const { return app && app->ok(); }
    void frame() {
        app->step();
        app->draw();
        app->graphics().present();
        if (app->options().headless)
            SDL_RenderFlush(app->graphics().renderer());
    }
    void command(const std::string& line) {
        std::string error;
        if (auto parsed = parseScriptLine(line, 1, error))
            ScriptRunner(*app, std::cerr).execute(*parsed);
    }
    DocumentWriter writer;
    GameRun run;
    OutsideServices outside;
    std::unique_ptr<FileSettingsStore> store;
    std::unique_ptr<App> app;
};

struct Figures {
    bool ran = false;
    std::string renderer;
    double p50 = 0, p99 = 0, wallP99 = 0, slowFrames = 0, diskWaits = 0, allocsPerFrame = 0,
           allocFreeShare = 0, coldTapMs = 0, tapToFrameMs = 0;
    int spins = 0;
};

// Enters the board from the lobby's card: the finger rests `pressMs` (real
// time) on it, then the release to the first frame drawn with the board in it.
double enterBoard(Game& game, const std::string& scene, double pressMs) {
    DisplayObject* card = nullptr;
    forEachObject(game.app->scenes().current()->view(), [&](DisplayObject& o) {
        if (o.id == scene && o.takesTouches() && o.effectivelyVisible())
            card = &o;
    });
    if (!card)
        return -1;
    TouchEvent e;
    const Point p = card->contentPoint();
    e.x = e.xStart = p.x;
    e.y = e.yStart = p.y;
    e.target = card;
    e.phase = TouchPhase::Began;
    card->touch(e);
    game.frame();
    const double pressedAt = wallMs();
    while (wallMs() - pressedAt < pressMs)
        game.frame();
    const double t0 = wallMs();
    e.phase = TouchPhase::Ended;
    card->touch(e);
    game.app->settle();
    game.app->draw();
    game.app->graphics().present();
    if (game.app->options().headless)
        SDL_RenderFlush(game.app->graphics().renderer());
    return wallMs() - t0;
}

Figures boardBench(const std::string& scene, bool software, bool offscreen, int frames,
                   bool writerThread = true, bool paced = false) {
    Figures f;
    const auto dir =
        std::filesystem::temp_directory_path() / ("kelvarro-board-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        Game game(software, offscreen, dir, writerThread);
        if (!game.ok())
            return f;
        f.ran = true;
        f.renderer = game.app->graphics().rendererName();
        for (int i = 0; i < 10; ++i)
            game.frame();
        std::vector<double> taps;
        f.coldTapMs = enterBoard(game, scene, kPressMs);  // its pictures and sounds are loaded now
        game.app->scenes().gotoScene("SceneMenu");
        for (int k = 0; k < 10; ++k)
            game.frame();
        for (int i = 0; i < 5; ++i) {
            taps.push_back(enterBoard(game, scene, 0));
            for (int k = 0; k < 30; ++k)
                game.frame();
            game.app->scenes().gotoScene("SceneMenu");
            for (int k = 0; k < 10; ++k)
                game.frame();
        }
        f.tapToFrameMs = percentile(taps, 0.5);
        enterBoard(game, scene, 0);
        gameSettings.totalAmount = 1000000000;  // autospin must not run dry over the measured frames
        game.command("hold Spin 1100");
        // Warm-up: caches and vectors reach their working size.
        for (int i = 0; i < std::min(300, frames / 2); ++i)
            game.frame();
        std::vector<double> cpu, wall;
        cpu.reserve(frames);
        wall.reserve(frames);
        int allocFree = 0;
        const long before = bench::allocations.load();
        const std::uint64_t waitsBefore = game.writer.waitsThatBlocked();
        for (int i = 0; i < frames; ++i) {
            const long a0 = bench::allocations.load();
            const double t0 = threadCpuMs(), w0 = wallMs();
            game.frame();
            cpu.push_back(threadCpuMs() - t0);
            wall.push_back(wallMs() - w0);
            f.slowFrames += wall.back() > 33.3 ? 1 : 0;
            // Paced, frames start 1/60 s apart as in a window with vsync, so the game
            // saves as often per second as in play (offscreen it would run ahead).
            while (paced && wallMs() - w0 < 1000.0 / 60)
                usleep(200);

            allocFree += bench::allocations.load() == a0 ? 1 : 0;
        }
        f.allocsPerFrame = double(bench::allocations.load() - before) / frames;
        f.diskWaits = double(game.writer.waitsThatBlocked() - waitsBefore);
        f.allocFreeShare = double(allocFree) / frames;
        f.p50 = percentile(cpu, 0.5);
        f.p99 = percentile(cpu, 0.99);
        f.wallP99 = percentile(wall, 0.99);
        f.spins = game.app->scenes().current()->state()["spinsPlayed"].get<int>();
    }
    std::filesystem::remove_all(dir);
    return f;
}

// Resident memory of the game headless on a board after 20 s of autospin, in
// a process of its own: {now, peak} in kB.
std::pair<long, long> steadyResidentKb(const std::string& scene) {
    const auto dir = std::filesystem::temp_directory_path() / ("kelvarro-steady-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int toGame[2];
    if (pipe(toGame) != 0)
        return {-1, -1};
    const pid_t child = fork();
    if (child == 0) {
        dup2(toGame[0], 0);
        close(toGame[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(KELVARRO_BINARY, KELVARRO_BINARY, "--headless", "--scene", scene.c_str(), "--data-dir",
              dir.c_str(), nullptr);
        _exit(127);
    }
    close(toGame[0]);
    const auto dump = dir / "d.json";
    const std::string lines = "hold Spin 1100\nwait 20000\ndump " + dump.string() + "\n";
    std::pair<long, long> kb{-1, -1};
    if (write(toGame[1], lines.data(), lines.size()) == static_cast<ssize_t>(lines.size())) {
        for (int i = 0; i < 1000 && !std::filesystem::exists(dump); ++i)
            usleep(20000);
        std::ifstream in("/proc/" + std::to_string(child) + "/status");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("VmRSS:", 0) == 0)
                kb.first = std::atol(line.c_str() + 6);
            if (line.rfind("VmHWM:", 0) == 0)
                kb.second = std::atol(line.c_str() + 6);
        }
    }
    close(toGame[1]);  // the driver reads the end of its input and quits
    waitpid(child, nullptr, 0);
    std::filesystem::remove_all(dir);
    return kb;
}

// In a process started with the slow-sync shim preloaded: the title board, software, offscreen,
// its frames paced at 60 a second.
int slowDiskRun(int frames) {
    for (const bool writerThread : {true, false}) {
        const Figures f = boardBench("SceneBoardPirate", true, true, frames, writerThread, true);
        std::printf(
            "SceneBoardPirate, every sync 20 ms, 60 frames/s, saves %s | frame wall p99 %6.2f ms (goal <= "
            "33) | %.0f of "
            "%d frames over 33 ms | %.0f waits for the writer | %d spins\n",
            writerThread ? "on the writer thread" : "on the main thread (for comparison)", f.wallP99,
            f.slowFrames, frames, f.diskWaits, f.spins);
    }
    return 0;
}

void print(const std::string& label, const Figures& f) {
    if (!f.ran) {
        std::printf("%-36s skipped (no display here; run under xvfb-run)\n", label.c_str());
        return;
    }
    std::printf(
        "%-36s %-9s | frame cpu p50 %5.2f p99 %5.2f ms (goal p99 <= 16.7) | %.2f allocations/frame, %3.0f%% "
        "of frames none | "
        "%d spins | release to first frame %.1f ms (first visit, after a 120 ms press, %.1f ms)\n",
        label.c_str(), f.renderer.c_str(), f.p50, f.p99, f.allocsPerFrame, 100 * f.allocFreeShare, f.spins,
        f.tapToFrameMs, f.coldTapMs);
}

}  // namespace
}  // namespace kelvarro

int main(int argc, char** argv) {
    using namespace kelvarro;
    const bool slowDisk = argc > 1 && std::string(argv[1]) == "--slow-disk";
    const int frames = slowDisk ? bench::framesToMeasure(argc - 1, argv + 1, 1200, 100)
                                : bench::framesToMeasure(argc, argv, 1200, 100);
    if (slowDisk)
        return slowDiskRun(std::max(600, frames));  // ten seconds at least: two spins or more
    std::printf("Kelvarro board benchmark: each board in autospin at 1280x720, %d frames after a warm-up\n",
                frames);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool display = !(driver && std::string(driver) == "dummy") && std::getenv("DISPLAY");
    for (const char* scene : {"SceneBoardPirate", "SceneBoardJaguar", "SceneBoardDeer"}) {
        const std::string name(scene);
        if (display) {
            print(name + ", accelerated window", boardBench(name, false, false, frames));
            print(name + ", software window", boardBench(name, true, false, frames));
        }
        print(name + ", software offscreen", boardBench(name, true, true, frames));
        const auto [now, peak] = steadyResidentKb(name);
        std::printf("%-36s resident %ld MB after 20 s of autospin headless (peak %ld MB, goal <= 120)\n",
                    name.c_str(), now / 1024, peak / 1024);
    }
    std::fflush(stdout);
    // The slow disk: this program again, the shim preloaded.
    const std::string again = "LD_PRELOAD=" + std::string(SLOW_SYNC_LIBRARY) + " " + argv[0] +
                              " --slow-disk " + std::to_string(frames);
    return std::system(again.c_str()) == 0 ? 0 : 1;
}
