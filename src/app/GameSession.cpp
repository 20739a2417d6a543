/*
 * Carries one run through three calls: openApp builds the app and its scenes, start loads the
 * saved state and hands everything to the start-up, and settle pays what is owed. start
 * dereferences the app, so openApp must have succeeded first.
 */
#include "app/GameSession.h"

#include <cstdio>

#include "core/RecallStore.h"
#include "outside/DesktopServices.h"
#include "outside/LocalAnalytics.h"

namespace kelvarro {

std::optional<int> GameSession::openApp(GameOptions& options, const Log& log) {
    app_ = std::make_unique<App>(options.app, log);
    if (!app_->ok()) {
        std::fprintf(stderr, "kelvarro: %s\n", app_->error().c_str());
        return 1;
    }
    registerScenes(*app_);
    // The name can be checked only after registerScenes has filled the scene table.
    if (options.scene && !app_->scenes().isRegistered(*options.scene)) {
        std::fprintf(stderr, "kelvarro: --scene: no scene named %s\n", options.scene->c_str());
        return 2;
    }
    return std::nullopt;
}

void GameSession::start(GameOptions& options, const std::filesystem::path& folder) {
    App& app = *app_;
    run_.carryGameplayStream = !options.seedGiven;
    store_.emplace(folder, app.log());
    store_->setFailureNotice([&app](const std::string& text) { app.alerts().show("Notice", text, {"OK"}); });
    // The last paid spins, beside the settings; whatever that file holds, the game starts.
    auto recall = std::make_unique<FileRecallStore>(folder, app.log());
    recall->load(app.device().wallSeconds());
    run_.recall = std::move(recall);
    outside_.analytics = std::make_unique<LocalAnalytics>(
        folder / LocalAnalytics::kFileName, [&app] { return app.device().wallSeconds(); }, app.log());
    installDesktopServices(outside_, app, folder, readDesktopConfig(app, folder));
    // The trace file is moved out, so options.trace is spent after this call.
    app.services().spinTrace = std::move(options.trace);
    // Comes last because the start-up uses the recall and the outside services set above; an empty
    // scene name means the loading page.
    runStartup(app, outside_, *store_, buildCredentials(), run_, options.scene.value_or(""));
}

void GameSession::settle() {
    // Without a store start has not run, so there is no record to pay into.
    if (store_)
        settleOwedCoins(*store_, app_->log());
}

}  // namespace kelvarro
