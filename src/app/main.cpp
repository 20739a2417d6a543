// kelvarro: the game in a window, or headless on a virtual clock driven by a
// script (--headless --script FILE) or by commands on stdin.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <vector>

#include <SDL.h>

#include "app/GameLog.h"
#include "app/GameOptions.h"
#include "app/GameSession.h"
#include "core/FolderLock.h"
#include "runtime/Script.h"

namespace {

void alreadyRunning(bool headless, const std::string& folder) {
    const std::string text = "Kelvarro is already running with the data folder " + folder + ".";
    std::fprintf(stderr, "kelvarro: %s\n", text.c_str());
    if (!headless)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Kelvarro", text.c_str(), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kelvarro;
#ifdef __GLIBC__
    // Pictures are large blocks that come and go (a feature's sheets are let go
    // after it shows): a fixed threshold keeps each in a mapping of its own that
    // goes back to the system when freed, where glibc would raise the threshold
    // after the first such free and keep later ones in the heap.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    GameOptions options;
    if (auto code = parseGameOptions(argc, argv, options))
        return *code;
    // Without every picture and sound the game would show placeholders: it does not start.
    if (const std::string problem = assetTreeProblem(options.app.assetRoot); !problem.empty()) {
        std::fprintf(stderr, "kelvarro: %s; build them (make build) or name their folder with --assets\n",
                     problem.c_str());
        return 1;
    }
    // A bad script is refused before the start-up has touched the record.
    std::optional<std::vector<ScriptCommand>> script;
    if (options.script) {
        script = loadScriptFile(*options.script, std::cerr);
        if (!script)
            return ScriptRunner::BadScript;
    }
    // With nothing to show a window on, SDL would fall back to drawing off screen, unseen.
    if (!options.app.headless && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "kelvarro: no display (set DISPLAY or WAYLAND_DISPLAY, or use --headless)\n");
        return 1;
    }
    const auto folder = Device::documentsFolder(options.app.device, Log());
    if (folder.empty()) {
        std::fprintf(stderr, "kelvarro: no documents folder; pass --data-dir\n");
        return 1;
    }
    // A folder the game cannot keep its files in is refused before anything is played.
    const int badFolder = options.app.device.dataDir ? 2 : 1;
    if (std::error_code ec; !std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "kelvarro: %s%s: %s\n", badFolder == 2 ? "--data-dir " : "", folder.c_str(),
                     std::filesystem::exists(folder, ec) ? "is not a folder" : "cannot be created");
        return badFolder;
    }
    const Log log = makeGameLog(options.app.headless, options.verbose, folder);
    if (auto memory = loadWindowMemory(folder, log))
        applyWindowMemory(options, *memory);

    GameSession session;
    if (auto code = session.openApp(options, log))
        return *code;
    App& app = session.app();
    // One run per data folder; a second one leaves the record alone.
    FolderLock lock;
    std::string lockError;
    switch (lock.acquire(folder, &lockError)) {
        case FolderLock::Result::Busy:
            alreadyRunning(options.app.headless, folder.string());
            return 1;
        case FolderLock::Result::Failed:
            // Unlocked, a second run could play on the same folder: no run at all is better.
            std::fprintf(stderr, "kelvarro: %s%s\n", badFolder == 2 ? "--data-dir: " : "", lockError.c_str());
            return badFolder;
        case FolderLock::Result::Locked:
            break;
    }
    session.start(options, folder);

    if (!options.app.headless) {
        const int code = app.run();
        // The start-up benchmark times start to first frame, not the teardown.
        if (options.app.exitAfterFirstFrame)
            std::_Exit(code);
        // Closing the window (or SIGTERM, Ctrl-C) never waits for a credit's steps: what they owe is paid
        // now.
        session.settle();
        saveWindowMemory(folder, windowMemoryOf(app.graphics().windowState()), log);
        return code;
    }
    ScriptRunner runner(app, std::cerr);
    const int code = script ? runner.runCommands(*script) : runner.runStream(std::cin);
    session.settle();
    return code;
}
