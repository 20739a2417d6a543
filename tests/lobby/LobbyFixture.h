#pragma once
// A headless game started in the lobby (or another scene) on the virtual
// clock: the real start-up on a settings store in memory (and a recall in
// memory unless the test brings its own), the driver's
// commands, the scene's dump, the analytics events, the opened links and the
// log. A run can be restarted on the text the last one saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameWorld.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "lobby/SceneMenu.h"
#include "runtime/Script.h"
#include "runtime/TestApp.h"
#include "runtime/Widgets.h"

namespace kelvarro::test {

inline constexpr std::int64_t kLobbyClock = 1'700'000'000;

struct LobbyOptions {
    std::string scene = SceneMenu::kName;
    std::function<void(GameSettings&)> adjust{};
    bool simulator = false;
    std::optional<std::string> savedText{};                  // a restart: the record the last run saved
    std::function<std::unique_ptr<RecallStore>()> recall{};  // the run's recall (else one in memory)
};

struct LobbyWorld : GameWorld {
    explicit LobbyWorld(LobbyOptions options = LobbyOptions()) {
        AppOptions o;
        o.device.wallClockStart = kLobbyClock;
        o.device.country = "US";
        o.device.simulator = options.simulator;
        makeApp(o);
        if (options.savedText) {
            store.setText(*options.savedText);
        } else {
            GameSettings settings = createDefaultSettings(kLobbyClock);
            if (options.adjust)
                options.adjust(settings);
            store.save(settings);
        }
        if (options.recall)
            run.recall = options.recall();
        start(store, options.scene);
    }
    ~LobbyWorld() { app.reset(); }
    void answer(int button) { command("alert " + std::to_string(button)); }

    std::string scene() const { return app->scenes().currentName(); }
    std::string overlay() const { return app->scenes().overlay() ? app->scenes().overlay()->name() : ""; }
    nlohmann::json state() const { return app->scenes().current()->state(); }
    // The record as the store holds it now.
    GameSettings saved() { return store.load(app->device().wallSeconds()).value_or(GameSettings{}); }
    const Alert* alert() const { return app->alerts().current(); }
    const std::vector<std::string>& events() const { return analytics->events; }
    int eventCount(const std::string& name) const {
        return static_cast<int>(std::count(events().begin(), events().end(), name));
    }
    const std::vector<std::string>& urls() { return app->device().openedUrls(); }
    DisplayObject* object(const std::string& id) {
        DisplayObject* found = nullptr;
        Scene* scene = app->scenes().overlay() ? app->scenes().overlay() : app->scenes().current();
        forEachObject(scene->view(), [&](DisplayObject& o) {
            if (o.id == id && !found)
                found = &o;
        });
        return found;
    }

    MemorySettingsStore store;
};

}  // namespace kelvarro::test
