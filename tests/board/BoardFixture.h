#pragma once
// A headless game started on one board, on the virtual clock: the real
// start-up on a settings store in memory, the script driver's commands, the
// board's dump, the analytics events and the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameWorld.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "runtime/Script.h"
#include "runtime/TestApp.h"
#include "runtime/Widgets.h"

namespace kelvarro::test {

struct BoardWorld : GameWorld {
    explicit BoardWorld(MachineId machine, std::uint64_t seed = 1,
                        std::function<void(GameSettings&)> adjust = {},
                        const std::filesystem::path& assetRoot = ".", bool throughLoadingPage = false) {
        AppOptions o;
        o.assetRoot = assetRoot;
        o.seed = seed;
        o.device.wallClockStart = 1'700'000'000;
        o.device.country = "US";
        makeApp(o);
        if (adjust) {
            GameSettings settings = createDefaultSettings(1'700'000'000);
            adjust(settings);
            store.save(settings);
        }
        start(store, throughLoadingPage ? std::string() : std::string(sceneName(machine)));
    }
    ~BoardWorld() { app.reset(); }
    nlohmann::json board() const { return app->scenes().current()->state(); }
    std::string phase() const { return board()["phase"]; }
    Button& button(const std::string& id) {
        Button* found = nullptr;
        forEachObject(app->scenes().current()->view(), [&](DisplayObject& o) {
            if (o.kind() == Kind::Button && o.id == id && (!found || !found->effectivelyVisible()))
                found = static_cast<Button*>(&o);
        });
        return *found;
    }
    DisplayObject* object(const std::string& id) {
        DisplayObject* found = nullptr;
        forEachObject(app->scenes().current()->view(), [&](DisplayObject& o) {
            if (o.id == id && !found)
                found = &o;
        });
        return found;
    }
    // Runs frame by frame until the board's phase is `phase` (at most `limitMs`); the time it took.
    double until(const std::string& wanted, double limitMs = 20000) {
        const double start = app->now();
        while (phase() != wanted && app->now() - start < limitMs)
            app->step();
        return app->now() - start;
    }

    MemorySettingsStore store;
};

}  // namespace kelvarro::test
