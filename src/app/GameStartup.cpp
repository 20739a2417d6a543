#include "app/GameStartup.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/GameKeys.h"
#include "board/BoardTable.h"
#include "board/SceneAutoplay.h"
#include "board/SceneBoardDeer.h"
#include "board/SceneBoardJaguar.h"
#include "board/SceneBoardPirate.h"
#include "core/PlayTally.h"
#include "core/Settings.h"
#include "core/SettingsFiles.h"
#include "core/SettingsJson.h"
#include "core/Startup.h"
#include "core/UtilityBasic.h"
#include "lobby/SceneLoadingPage.h"
#include "lobby/SceneMenu.h"
#include "monetization/Purchases.h"
#include "monetization/SceneAd.h"
#include "monetization/SceneBuyCoins.h"
#include "monetization/SceneBuyGems.h"
#include "monetization/UtilityAds.h"
#include "overlays/SceneBonusFreeSpin.h"
#include "overlays/SceneBonusFreeSpinTotalWin.h"
#include "overlays/SceneBonusJackpot.h"
#include "overlays/SceneBonusLevelClear.h"
#include "overlays/SceneBonusMegaWin.h"
#include "overlays/SceneInfoDeer.h"
#include "overlays/SceneInfoJaguar.h"
#include "overlays/SceneInfoPirate.h"
#include "overlays/SceneOption.h"
#include "overlays/SceneRecall.h"
#include "overlays/SceneSummary.h"
#include "overlays/UtilityPopup.h"
#include "rules/Accounting.h"
#include "rules/KeptSpinCheck.h"
#include "rules/SpinSequence.h"
#include "runtime/Device.h"

namespace kelvarro {

Credentials buildCredentials() {
    return {KELVARRO_INTERSTITIAL_APP_ID, KELVARRO_INTERSTITIAL_APP_SIGNATURE, KELVARRO_ANALYTICS_KEY};
}

std::unique_ptr<RuleContext> makeRuleContext(App& app, SettingsStore& store) {
    Services& s = app.services();
    // The rules' saves go to the store's writer; those the game acts on wait for it.
    SettingsSaver saver = [&store](const GameSettings& settings) { return store.post(settings); };
    auto context =
        std::unique_ptr<RuleContext>(new RuleContext{gameSettings, s.gameplay, s.timers, app.log(), saver});
    context->settle = [&store] { return store.settle(); };
    return context;
}

void registerScenes(App& app) {
    auto& scenes = app.scenes();
    app.services().scenePictures = [](std::string_view scene) {
        const auto machine = machineFromName(scene);
        return machine ? SceneBoard::picturesOf(*machine) : std::vector<std::string>{};
    };
    scenes.registerScene(SceneLoadingPage::kName,
                         [](Services& s) { return std::make_unique<SceneLoadingPage>(s); });
    scenes.registerScene(SceneMenu::kName, [](Services& s) { return std::make_unique<SceneMenu>(s); });
    scenes.registerScene(SceneOption::kName, [](Services& s) { return std::make_unique<SceneOption>(s); });
    scenes.registerScene(SceneAutoplay::kName,
                         [](Services& s) { return std::make_unique<SceneAutoplay>(s); });
    scenes.registerScene(SceneSummary::kName, [](Services& s) { return std::make_unique<SceneSummary>(s); });
    scenes.registerScene(SceneRecall::kName, [](Services& s) {
        return std::make_unique<SceneRecall>(s, [](MachineId machine) {
            const ReelGeometry& reels = boardTable(machine).reels;
            return SymbolSheet{std::string(reels.sheet), reels.frameWidth, reels.frameHeight,
                               reels.numFrames};
        });
    });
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
    scenes.registerScene(SceneBuyCoins::kName,
                         [](Services& s) { return std::make_unique<SceneBuyCoins>(s); });
    scenes.registerScene(SceneBuyGems::kName, [](Services& s) { return std::make_unique<SceneBuyGems>(s); });
    scenes.registerScene(SceneAd::kName, [](Services& s) { return std::make_unique<SceneAd>(s); });
    scenes.registerScene(SceneInfoPirate::kName,
                         [](Services& s) { return std::make_unique<SceneInfoPirate>(s); });
    scenes.registerScene(SceneInfoJaguar::kName,
                         [](Services& s) { return std::make_unique<SceneInfoJaguar>(s); });
    scenes.registerScene(SceneInfoDeer::kName,
                         [](Services& s) { return std::make_unique<SceneInfoDeer>(s); });
}

bool isAnalyticsKeyForm(const std::string& key) {
    return key.size() == 20 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

void settleOwedCoins(SettingsStore& store, const Log& log) {
    if (const std::int64_t owed = settlePendingCredit(gameSettings); owed > 0) {
        log.line("coins still owed from a credit under way: " + std::to_string(owed) + ", paid now");
        saveSettings(store);
    }
}

// A spin under way that the record holds but the rules could never have
// written is kept aside in a file of its own, its bet given back when it had
// not been paid, and the game starts without it.
static void setAsideUnreadableSpinUnderWay(App& app, SettingsStore& store) {
    const auto aside = setAsideUnreadableSpin(gameSettings);
    if (!aside)
        return;
    const Log& log = app.log();
    log.line(
        "the spin under way cannot be taken up (" + aside->reason + "); it is set aside" +
        (aside->refund > 0 ? ", its bet of " + std::to_string(aside->refund) + " coins given back" : ""));
    if (const auto* file = dynamic_cast<const FileSettingsStore*>(&store)) {
        FileOps ops;
        std::string error;
        const auto base = file->folder() / ("spinInProgress.unreadable-" +
                                            std::to_string(app.device().wallSeconds()) + ".json");
        const auto path = files::freeName(ops, base);
        if (path && files::writeDurably(ops, *path, aside->text, &error))
            log.line("the spin set aside is kept as " + path->filename().string());
        else
            log.line("the spin set aside could not be kept in a file: " + error);
    }
    saveSettings(store);
    app.alerts().show("Notice",
                      "A spin left under way could not be read and was set aside" +
                          (aside->refund > 0 ? "; its bet of " + UtilityBasic::commaWhole(aside->refund) +
                                                   " coins was given back."
                                             : "."),
                      {"OK"});
}

void runStartup(App& app, OutsideServices& outside, SettingsStore& store, const Credentials& credentials,
                GameRun& run, const std::string& firstScene) {
    const Log& log = app.log();
    Device& device = app.device();

    // The content settings and the board space came with the app (no status bar on the desktop).
    // The platform's services, the purchase store with the interface of the platform.
    // The store keeps what it has for the game's handler, which it gets once the settings are loaded.
    app.services().outside = outside;
    outside.usingAndroidStore = device.platformName() == "Android" || outside.store->standsInForAndroid();
    outside.store->init(outside.usingAndroidStore, {});

    // The advertising networks, the analytics logger and the mediation service.
    outside.rewardedVideo->init(outside.appID, outside.tableAdListener);
    // With no interstitial to show, a request may offer a video for coins instead.
    outside.videoOfferPrompt = [](Services& services) { UtilityPopup::generateRewardedVideoPopup(services); };
    AdListener printing;
    printing.onEvent = [&log](const std::map<std::string, std::string>& event) {
        for (const auto& [key, value] : event)
            log.line(key + " " + value);
    };
    outside.interstitial->start(credentials.interstitialAppId, credentials.interstitialAppSignature,
                                printing);
    outside.interstitial->cacheInterstitial("myCachedInterstitial");
    outside.interstitial->cacheRewardedVideo("myCachedVideo");
    // Without a key the events stay on this computer; a key of the wrong form
    // switches analytics off. The key itself is never written anywhere.
    if (!credentials.analyticsKey.empty() && !isAnalyticsKeyForm(credentials.analyticsKey)) {
        log.line("analytics: the key is not of its form (20 capital letters and digits); analytics is off");
        outside.analytics = std::make_unique<AnalyticsLogger>();
    }
    outside.analytics->init(credentials.analyticsKey);
    outside.mediation->init(outside.tableAdListener);
    outside.mediation->loadZone("Default");

    // The settings record: loaded or made, brought up to date, filtered by country, saved.
    runSettingsStartup(gameSettings, store, device.wallSeconds(), device.country(), log);
    if (!run.recall)
        run.recall = std::make_unique<MemoryRecallStore>();
    app.services().recall = *run.recall;
    // A spin a run left under way is settled first; what it and any credit still owe is paid. The
    // free spins or re-spins it still owes are played where the player left them: the game opens on
    // that machine (the loading page goes there), unless it was told to open on another scene.
    setAsideUnreadableSpinUnderWay(app, store);
    const auto underWay = machineOfSpinUnderWay(gameSettings);
    const bool boardWillPlay = underWay && (firstScene.empty() || firstScene == sceneName(*underWay));
    const std::int64_t resumedWin = resumeInterruptedSpin(
        gameSettings, [&store](const GameSettings& s) { return saveSettings(store, s); }, log,
        run.recall.get(), boardWillPlay ? OwedSpins::LeaveForTheBoard : OwedSpins::PlayNow,
        [] {
            // SIGTERM and Ctrl-C arrive as SDL's quit event, handed over when events are pumped.
            SDL_PumpEvents();
            return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
        });
    settleOwedCoins(store, log);
    // From here on each spin on record is also counted for the summary of this run's play.
    run.recall = std::make_unique<PlayTally>(std::move(run.recall), device.wallSeconds());
    app.services().recall = *run.recall;
    app.services().settingsStore = store;
    run.rules = makeRuleContext(app, store);
    run.rules->recall = run.recall.get();
    run.rules->wallClock = [&device] { return device.wallSeconds(); };
    if (run.carryGameplayStream) {
        run.rules->carriesStream = true;
        if (takeUpGameplayStream(gameSettings, app.services().gameplay))
            log.line("the gameplay stream goes on from where the last run left it");
    }
    app.services().rules = *run.rules;
    Services& services = app.services();
    outside.gameTransactionHandler = [&services](const StoreEvent& event) {
        Purchases::handleTransaction(services, event);
    };
    outside.store->init(outside.usingAndroidStore, outside.gameTransactionHandler);
    outside.store->describeProducts(
        [](const std::string& product) { return Purchases::describeProduct(product); });
    outside.houseAdTapped = [&services](const std::string& picture) {
        return UtilityAds::followHouseAd(services, picture);
    };
    if (const std::string notice = outside.store->troubleNotice(); !notice.empty())
        app.alerts().show("Notice", notice, {"OK"});
    // A spin the last run left under way was just finished and paid: the player hears of it once,
    // without a stop to the play (a run of autoplay goes on).
    if (resumedWin > 0)
        app.notice().show(resumedNotice(resumedWin));
    app.soundOn = [] { return gameSettings.soundOn.get(); };
    app.gameKey = [&services](SDL_Keycode key) { return gameKey(services, key); };
    app.keyHelp = keyHelpLines();
    app.settingsDump = [] {
        auto json = nlohmann::json::parse(encodeSettings(gameSettings), nullptr, false);
        return json.is_discarded() ? nlohmann::json(nullptr) : json;
    };

    // Coming back from the background restarts the interstitial network.
    device.onResume([&outside, credentials, printing] {
        outside.interstitial->start(credentials.interstitialAppId, credentials.interstitialAppSignature,
                                    printing);
    });

    // The loading page, without a transition.
    app.scenes().gotoScene(firstScene.empty() ? SceneLoadingPage::kName : firstScene, SceneOptions{});
    app.settle();
}

std::string resumedNotice(std::int64_t coins) {
    return "Your last spin was finished: +" + UtilityBasic::commaWhole(coins) + " coins";
}

}  // namespace kelvarro
