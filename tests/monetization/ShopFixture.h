#pragma once
// A headless game with the desktop's outside services (test store, house ads,
// mediation zone) on the virtual clock, started on a board with the real
// start-up. The settings and the store's transactions live in a folder of
// their own, so a run can be stopped and a new one started on what it left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameWorld.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "outside/DesktopServices.h"
#include "outside/TestStore.h"
#include "runtime/Script.h"
#include "runtime/TestApp.h"

namespace kelvarro::test {

inline std::filesystem::path freshFolder(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto folder =
        std::filesystem::temp_directory_path() / ("kelvarro-shop-" + std::to_string(::getpid()) + "-" +
                                                  info->test_suite_name() + "-" + info->name() + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Saves like the file store and can run a check right after each save; it
// can also fail its saves (a full disk) or hold them off (a record that could
// not be read).
class WatchedStore : public SettingsStore {
  public:
    WatchedStore(const std::filesystem::path& folder, const Log& log, FileOps* ops = nullptr)
        : file_(folder, log, ops) {}
    bool save(const GameSettings& settings) override {
        const bool ok = !held && !failing && file_.save(settings);
        ++saves;
        if (afterSave)
            afterSave();
        return ok;
    }
    std::optional<GameSettings> load(std::int64_t now) override { return file_.load(now); }
    bool savingHeld() const override { return held || file_.savingHeld(); }
    std::function<void()> afterSave;
    int saves = 0;
    bool failing = false;
    bool held = false;

  private:
    FileSettingsStore file_;
};

struct ShopWorld : GameWorld {
    explicit ShopWorld(std::filesystem::path dataFolder, DesktopConfig config = {},
                       Credentials credentials = {}, std::string scene = "SceneBoardPirate",
                       bool savesHeld = false, FileOps* fileOps = nullptr)
        : folder(std::move(dataFolder)) {
        AppOptions o;
        o.device.wallClockStart = 1'700'000'000;
        o.device.country = "US";
        makeApp(o);
        installDesktopServices(outside, *app, folder, config);
        store = std::make_unique<WatchedStore>(folder, app->log(), fileOps);
        store->held = savesHeld;
        start(*store, scene, credentials);
    }
    ~ShopWorld() { app.reset(); }
    Services& services() { return app->services(); }
    void openOverlay(const std::string& name, SceneParams params = SceneParams::object()) {
        app->scenes().showOverlay(name, SceneOptions{"", 0, std::move(params), true});
        app->settle();
    }
    std::string overlay() const { return app->scenes().overlay() ? app->scenes().overlay()->name() : ""; }
    nlohmann::json shop() const { return app->scenes().overlay()->state(); }
    std::string alertMessage() const {
        const Alert* a = app->alerts().current();
        return a ? a->message : std::string();
    }
    nlohmann::json onScreen() const {
        return outside.onScreen ? outside.onScreen() : nlohmann::json(nullptr);
    }
    // The settings as the file on disk holds them.
    nlohmann::json saved() const {
        std::ifstream in(folder / FileSettingsStore::kFileName);
        return nlohmann::json::parse(in, nullptr, false);
    }
    TestStore& testStore() { return static_cast<TestStore&>(*outside.store); }
    bool hasEvent(const std::string& name) const {
        return std::find(analytics->events.begin(), analytics->events.end(), name) != analytics->events.end();
    }

    std::filesystem::path folder;
    std::unique_ptr<WatchedStore> store;
};

}  // namespace kelvarro::test
