// Frame cost of the boards' heaviest moments at 1280 x 720: the title
// machine's three-symbol super spin with its long sprites, its jackpot coin
// shower, jaguar's split-symbol announcement, the title machine's free-spin
// and big-win announcements and the deer's fire sequence; and the frames in
// which a picture is loaded as it first shows.
// Each moment is played by the real game on the generated pictures, from the
// seed that brings it, with the accelerated renderer (needs a display, e.g.
// xvfb-run) and the software one. Per moment: the main thread's CPU time of a
// frame (step, draw, present) at p50 and p99, the costliest frame's time, and
// the allocations made per frame (the frames that start a step of the
// presentation allocate its tweens and, for a line, its polyline).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/GameStartup.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "rules/SpinSequence.h"
#include "runtime/Graphics.h"
#include "runtime/Script.h"

namespace kelvarro {
namespace {

constexpr double T = SpinTiming::totalSpinTime;

struct Moment {
    const char* name;
    MachineId machine;
    std::uint64_t seed;
    int spin;         // the spin that shows it (the earlier ones are played first); 0: none
    double from, to;  // ms after that spin's start
    void (*adjust)(GameSettings&);
};

// Seeds found with kelvarro-sim (the board plays the same spins).
const Moment kMoments[] = {
    {"title board at rest (reference)", MachineId::Pirate, 1, 0, 0, 3000, nullptr},
    // From the frame before the banner's, whose sheet comes in as it shows.
    {"title super spin, 3 symbols, long sprites", MachineId::Pirate, 1, 2, T - SpinTiming::frameMs,
     T + 6300 + 1000, nullptr},
    // Two jackpot symbols complete the pot: the shower runs from 1.05 T + 5 + 1500 for 3000.
    {"title jackpot coin shower", MachineId::Pirate, 2, 2, 1.05 * T + 1505, 1.05 * T + 4505,
     [](GameSettings& s) { s.pirateJackpot.number = 48; }},
    {"jaguar split announcement", MachineId::Jaguar, 2, 1, T, T + 2000 + 1000, nullptr},
    // Free spins start on the second spin: their announcement, the dim and its sparkles.
    {"title free-spin announcement", MachineId::Pirate, 3, 2, 1.05 * T, 1.05 * T + 4000, nullptr},
    // A big win on the first spin (a super spin of one symbol): its announcement and the sixteen bursts.
    {"title big-win announcement", MachineId::Pirate, 1, 1, T + 5300 - 100, T + 5300 + 3500, nullptr},
    {"deer fire sequence", MachineId::Deer, 2, 1, SpinTiming::firstLineSpinTime, 3 * T + 2400 + 1000,
     nullptr},
};

double threadCpuMs() {
    return bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
}
using bench::percentile;

struct Figures {
    bool ran = false;
    std::string renderer;
    double p50 = 0, p99 = 0, worst = 0, worstAt = 0;
    double allocP50 = 0;
    long allocMax = 0;
    int allocatingFrames = 0, frames = 0;
    // The frames in which a picture that was not loaded comes in (its first
    // showing): when, and their time on the frame's thread and on the wall
    // (the picture may be unpacked on workers while the frame waits).
    struct NewPicture {
        double at, cpu, wall;
    };
    std::vector<NewPicture> newPictures;
};

Figures measure(const Moment& m, bool software, bool offscreen) {
    Figures f;
    AppOptions o;
    o.headless = offscreen;
    o.software = software;
    o.vsync = false;
    o.seed = m.seed;
    o.device.wallClockStart = 1'700'000'000;
    o.device.country = "US";
    o.assetRoot = KELVARRO_ASSET_ROOT;
    Log log = Log::silent();
    // What the scenes reach through their services outlives the app and its scenes.
    OutsideServices outside;
    MemorySettingsStore store;
    GameRun run;
    App app(o, log);
    if (!app.ok())
        return f;
    f.ran = true;
    f.renderer = app.graphics().rendererName();
    if (m.adjust) {
        GameSettings settings = createDefaultSettings(1'700'000'000);
        m.adjust(settings);
        store.save(settings);
    }
    registerScenes(app);
    runStartup(app, outside, store, Credentials{}, run, std::string(sceneName(m.machine)));
    std::ostringstream errors;
    ScriptRunner runner(app, errors);
    const auto command = [&](const std::string& line) {
        std::string error;
        if (auto parsed = parseScriptLine(line, 1, error))
            runner.execute(*parsed);
    };
    const auto phase = [&] { return app.scenes().current()->state()["phase"].get<std::string>(); };
    for (int i = 1; i < m.spin; ++i) {
        command("tap Spin");
        for (int k = 0; k < 2; ++k) {
            while (phase() != "idle")
                app.step();
            app.advance(500);
        }
    }
    if (m.spin > 0)
        command("tap Spin");
    const double start = app.now();
    app.advance(m.from);
    std::vector<double> cpu, allocs;
    std::size_t loadedBytes = app.graphics().images().loadedBytes();
    while (app.now() < start + m.to) {
        const long a0 = bench::allocations.load();
        const double t0 = threadCpuMs();
        const auto wall0 = std::chrono::steady_clock::now();
        app.step();
        app.draw();
        app.graphics().present();
        const double spent = threadCpuMs() - t0;
        const double wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
        const long made = bench::allocations.load() - a0;
        cpu.push_back(spent);
        allocs.push_back(static_cast<double>(made));
        if (spent > f.worst) {
            f.worst = spent;
            f.worstAt = app.now() - start;
        }
        if (const std::size_t now = app.graphics().images().loadedBytes(); now != loadedBytes) {
            if (now > loadedBytes)
                f.newPictures.push_back({app.now() - start, spent, wall});
            loadedBytes = now;
        }
        f.allocMax = std::max(f.allocMax, made);
        f.allocatingFrames += made > 0;
    }
    f.frames = static_cast<int>(cpu.size());
    f.p50 = percentile(cpu, 0.5);
    f.p99 = percentile(cpu, 0.99);
    f.allocP50 = percentile(allocs, 0.5);
    return f;
}

void print(const char* label, const Figures& f) {
    if (!f.ran) {
        std::printf("  %-22s skipped (no display here; run under xvfb-run)\n", label);
        return;
    }
    std::printf(
        "  %-22s %-9s | frame cpu p50 %6.2f p99 %6.2f ms (goal p99 <= 16.7) | costliest %6.2f ms at %6.0f ms "
        "| allocations per "
        "frame p50 %.0f, max %ld, in %d of %d frames\n",
        label, f.renderer.c_str(), f.p50, f.p99, f.worst, f.worstAt, f.allocP50, f.allocMax,
        f.allocatingFrames, f.frames);
    for (const auto& [at, cpu, wall] : f.newPictures)
        std::printf("  %-22s a picture loaded in the frame at %6.0f ms: %6.2f ms, %6.2f ms on the wall\n", "",
                    at, cpu, wall);
}

}  // namespace
}  // namespace kelvarro

int main() {
    using namespace kelvarro;
    std::printf("Kelvarro presentation benchmark: the boards' heaviest moments at 1280x720\n");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool display = !(driver && std::string(driver) == "dummy") && std::getenv("DISPLAY");
    for (const Moment& m : kMoments) {
        std::printf("%s (spin %d of seed %llu, %.0f to %.0f ms after its start)\n", m.name, m.spin,
                    static_cast<unsigned long long>(m.seed), m.from, m.to);
        print("accelerated, window", display ? measure(m, false, false) : Figures{});
        print("software, window", display ? measure(m, true, false) : Figures{});
        print("software, offscreen", measure(m, true, true));
    }
    return 0;
}
