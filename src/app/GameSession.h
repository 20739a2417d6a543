#pragma once
// One run of the game on a data folder, as every entry (the desktop's, the
// browser's) starts it: the app, the settings record, the recall, the outside
// services and the start-up, in the order they need each other. The members
// are declared so that the app goes first and what its scenes reach through
// their services lives longer.
#include <filesystem>
#include <memory>
#include <optional>

#include "app/GameOptions.h"
#include "app/GameStartup.h"
#include "core/SettingsStore.h"
#include "outside/OutsideServices.h"

namespace kelvarro {

class GameSession {
  public:
    GameSession() = default;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Opens the window (or the offscreen surface) and checks the options the
    // window must know about; an exit code when the run cannot go on.
    std::optional<int> openApp(GameOptions& options, const Log& log = Log());
    // Loads the record and the recall from folder (the gameplay stream carried
    // on from the last run unless --seed asked for a replay), brings up the outside
    // services and runs the start-up (only once openApp went well, and after
    // the caller made sure the folder is this run's alone).
    void start(GameOptions& options, const std::filesystem::path& folder);
    // Pays what gradual credits still owe and saves.
    void settle();

    App& app() { return *app_; }

  private:
    GameRun run_;
    OutsideServices outside_;
    std::optional<FileSettingsStore> store_;
    std::unique_ptr<App> app_;
};

}  // namespace kelvarro
