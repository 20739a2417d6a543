// kelvarro: the game in a window, or headless on a virtual clock driven by a
// script (--headless --script FILE) or by commands on stdin.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/GameOptions.h"
#include "app/GameStartup.h"
#include "core/SettingsStore.h"
#include "rules/RuleContext.h"
#include "runtime/Script.h"

int main(int argc, char** argv) {
    using namespace kelvarro;
    GameOptions options;
    if (auto code = parseGameOptions(argc, argv, options))
        return *code;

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
    const auto folder = app.device().documentsFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "kelvarro: no documents folder; pass --data-dir\n");
        return 1;
    }
    FileSettingsStore store(folder, app.log());
    // The rules' context lives for the whole run: a credit started on a board goes on after the board.
    RuleContext rules{gameSettings, app.services().gameplay, app.timers(), app.log(),
                      [&store](const GameSettings& settings) { saveSettings(store, settings); }};
    app.services().rules = &rules;
    OutsideServices outside;
    runStartup(app, outside, store, buildCredentials(), options.scene.value_or(""));

    if (!options.app.headless) {
        const int code = app.run();
        // The start-up benchmark times start to first frame, not the teardown.
        if (options.app.exitAfterFirstFrame)
            std::_Exit(code);
        return code;
    }
    ScriptRunner runner(app, std::cerr);
    return options.script ? runner.runFile(*options.script) : runner.runStream(std::cin);
}
