#include "app/GameStartup.h"

#include <nlohmann/json.hpp>

#include "board/SceneBoardDeer.h"
#include "board/SceneBoardJaguar.h"
#include "board/SceneBoardPirate.h"
#include "core/Settings.h"
#include "core/SettingsJson.h"
#include "core/Startup.h"
#include "lobby/SceneBonusFreeSpin.h"
#include "lobby/SceneBonusFreeSpinTotalWin.h"
#include "lobby/SceneBonusJackpot.h"
#include "lobby/SceneBonusLevelClear.h"
#include "lobby/SceneBonusMegaWin.h"
#include "lobby/SceneLoadingPage.h"
#include "lobby/SceneMenu.h"
#include "lobby/SceneOption.h"
#include "runtime/Device.h"

namespace kelvarro {

Credentials buildCredentials() {
    return {KELVARRO_INTERSTITIAL_APP_ID, KELVARRO_INTERSTITIAL_APP_SIGNATURE, KELVARRO_ANALYTICS_KEY};
}

std::unique_ptr<RuleContext> makeRuleContext(App& app, SettingsStore& store) {
    Services& s = app.services();
    SettingsSaver saver = [&store](const GameSettings& settings) { saveSettings(store, settings); };
    return std::unique_ptr<RuleContext>(
        new RuleContext{gameSettings, s.gameplay, s.timers, app.log(), saver});
}

void registerScenes(App& app) {
    auto& scenes = app.scenes();
    scenes.registerScene(SceneLoadingPage::kName,
                         [](Services& s) { return std::make_unique<SceneLoadingPage>(s); });
    scenes.registerScene(SceneMenu::kName, [](Services& s) { return std::make_unique<SceneMenu>(s); });
    scenes.registerScene(SceneOption::kName, [](Services& s) { return std::make_unique<SceneOption>(s); });
    scenes.registerScene(std::string(SceneBoardPirate::kName),
                         [](Services& s) { return std::make_unique<SceneBoardPirate>(s); });
    scenes.registerScene(std::string(SceneBoardJaguar::kName),
                         [](Services& s) { return std::make_unique<SceneBoardJaguar>(s); });
    scenes.registerScene(std::string(SceneBoardDeer::kName),
                         [](Services& s) { return std::make_unique<SceneBoardDeer>(s); });
    scenes.registerScene(SceneBonusFreeSpin::kName,
                         [](Services& s) { return std::make_unique<SceneBonusFreeSpin>(s); });
    scenes.registerScene(SceneBonusFreeSpinTotalWin::kName,
                         [](Services& s) { return std::make_unique<SceneBonusFreeSpinTotalWin>(s); });
    scenes.registerScene(SceneBonusJackpot::kName,
                         [](Services& s) { return std::make_unique<SceneBonusJackpot>(s); });
    scenes.registerScene(SceneBonusLevelClear::kName,
                         [](Services& s) { return std::make_unique<SceneBonusLevelClear>(s); });
    scenes.registerScene(SceneBonusMegaWin::kName,
                         [](Services& s) { return std::make_unique<SceneBonusMegaWin>(s); });
}

void runStartup(App& app, OutsideServices& outside, SettingsStore& store, const Credentials& credentials,
                GameRun& run, const std::string& firstScene) {
    const Log& log = app.log();
    Device& device = app.device();

    // 1 and 3: the content settings and the board space came with the app (no status bar on the desktop).
    // 2: the platform's services, the purchase store with the interface of the platform.
    app.services().outside = &outside;
    outside.usingAndroidStore = device.platformName() == "Android";
    outside.store->init(outside.usingAndroidStore);

    // 4 to 7: the advertising networks, the analytics logger and the mediation service.
    outside.rewardedVideo->init(outside.appID, outside.tableAdListener);
    AdListener printing;
    printing.onEvent = [&log](const std::map<std::string, std::string>& event) {
        for (const auto& [key, value] : event)
            log.line(key + " " + value);
    };
    outside.interstitial->start(credentials.interstitialAppId, credentials.interstitialAppSignature,
                                printing);
    outside.interstitial->cacheInterstitial("myCachedInterstitial");
    outside.interstitial->cacheRewardedVideo("myCachedVideo");
    outside.analytics->init(credentials.analyticsKey);
    outside.mediation->init(outside.tableAdListener);
    outside.mediation->loadZone("Default");

    // 8 to 11: the settings record.
    runSettingsStartup(gameSettings, store, device.wallSeconds(), device.country(), log);
    app.services().settingsStore = &store;
    run.rules = makeRuleContext(app, store);
    app.services().rules = run.rules.get();
    app.soundOn = [] { return gameSettings.soundOn.get(); };
    app.settingsDump = [] {
        auto json = nlohmann::json::parse(encodeSettings(gameSettings), nullptr, false);
        return json.is_discarded() ? nlohmann::json(nullptr) : json;
    };

    // 12: coming back from the background restarts the interstitial network.
    device.onResume([&outside, credentials, printing] {
        outside.interstitial->start(credentials.interstitialAppId, credentials.interstitialAppSignature,
                                    printing);
    });

    // 13: the loading page, without a transition.
    app.scenes().gotoScene(firstScene.empty() ? SceneLoadingPage::kName : firstScene, SceneOptions{});
    app.settle();
}

}  // namespace kelvarro
