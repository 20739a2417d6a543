// kelvarro: the game in a window, or headless on a virtual clock driven by a
// script (--headless --script FILE) or by commands on stdin.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/GameOptions.h"
#include "app/GameStartup.h"
#include "core/SettingsStore.h"
#include "runtime/LocalAnalytics.h"
#include "runtime/Script.h"

int main(int argc, char** argv) {
    using namespace kelvarro;
    GameOptions options;
    if (auto code = parseGameOptions(argc, argv, options))
        return *code;
    const Log log;
    const auto folder = Device::documentsFolder(options.app.device, log);
    if (folder.empty()) {
        std::fprintf(stderr, "kelvarro: no documents folder; pass --data-dir\n");
        return 1;
    }
    if (auto memory = loadWindowMemory(folder, log))
        applyWindowMemory(options, *memory);

    // What the scenes reach through their services lives longer than the app and its scenes.
    GameRun run;
    OutsideServices outside;
    std::optional<FileSettingsStore> store;
    App app(options.app);
    if (!app.ok()) {
        std::fprintf(stderr, "kelvarro: %s\n", app.error().c_str());
        return 1;
    }
    registerScenes(app);
    if (options.scene && !app.scenes().isRegistered(*options.scene)) {
        std::fprintf(stderr, "kelvarro: --scene: no scene named %s\n", options.scene->c_str());
        return 2;
    }
    store.emplace(folder, app.log());
    outside.analytics = std::make_unique<LocalAnalytics>(
        folder / LocalAnalytics::kFileName, [&app] { return app.device().wallSeconds(); }, app.log());
    app.services().spinTrace = std::move(options.trace);
    runStartup(app, outside, *store, buildCredentials(), run, options.scene.value_or(""));

    if (!options.app.headless) {
        const int code = app.run();
        // The start-up benchmark times start to first frame, not the teardown.
        if (options.app.exitAfterFirstFrame)
            std::_Exit(code);
        saveWindowMemory(folder, windowMemoryOf(app.graphics().windowState()), log);
        return code;
    }
    ScriptRunner runner(app, std::cerr);
    return options.script ? runner.runFile(*options.script) : runner.runStream(std::cin);
}
