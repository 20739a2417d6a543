#pragma once
// What the headless game fixtures share: an app on the virtual clock with
// every scene registered and the analytics recorded, the real start-up on a
// settings store of the fixture's, and the driver's commands.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/GameStartup.h"
#include "runtime/Script.h"
#include "runtime/TestApp.h"

namespace kelvarro::test {

struct GameWorld {
    GameWorld() = default;
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;
    // The app goes first: its scenes' timers point into what the run keeps. A
    // fixture that holds its own store resets the app in its destructor too,
    // as its members go before these.
    ~GameWorld() { app.reset(); }

    // A headless app on options (headless is set here); the scenes registered.
    void makeApp(AppOptions options) {
        options.headless = true;
        app = std::make_unique<App>(options, log.log());
        auto recording = std::make_unique<RecordingAnalytics>();
        analytics = recording.get();
        outside.analytics = std::move(recording);
        registerScenes(*app);
    }
    // The real start-up on store, opening on scene (the loading page when empty).
    void start(SettingsStore& store, const std::string& scene, const Credentials& credentials = {}) {
        runStartup(*app, outside, store, credentials, run, scene);
        runner = std::make_unique<ScriptRunner>(*app, errors);
    }

    // One script line; fails the test when the driver refuses it.
    void command(const std::string& line) {
        std::string error;
        auto parsed = parseScriptLine(line, 1, error);
        ASSERT_TRUE(parsed) << line << ": " << error;
        ASSERT_EQ(runner->execute(*parsed), ScriptRunner::Continue) << line << ": " << errors.str();
    }
    void tap(const std::string& id) { command("tap " + id); }
    void wait(double ms) { app->advance(ms); }

    LogLines log;
    std::unique_ptr<App> app;
    OutsideServices outside;
    RecordingAnalytics* analytics = nullptr;
    GameRun run;
    std::ostringstream errors;
    std::unique_ptr<ScriptRunner> runner;
};

}  // namespace kelvarro::test
