// The lobby's hourly free coins: the countdown on the button, the collection
// when due, the speed-up for gems before, and the congratulation.
#include <string>

#include "core/GlobalVariable.h"
#include "core/Settings.h"
#include "lobby/FreeCoins.h"
#include "lobby/SceneMenu.h"
#include "monetization/UtilityAds.h"
#include "overlays/UtilityPopup.h"
#include "rules/RuleContext.h"
#include "runtime/Device.h"

namespace kelvarro {

std::int64_t SceneMenu::menuBonusRemaining() const {
    return FreeCoins::remaining(services.device.wallSeconds(), gameSettings.menuBonusStartTime,
                                GlobalVariable::menuBonusInterval);
}

void SceneMenu::refreshCountdown() {
    countdown_->setText(FreeCoins::countdownText(menuBonusRemaining()));
}

void SceneMenu::onCollectFreeCoins() {
    using namespace FreeCoins;
    logEvent(services, "MenuCollectFreeCoins");
    if (menuBonusRemaining() <= 0) {
        grantMenuBonus(true);
        logEvent(services, "MenuCollectFreeCoinsAddBonus");
        return;
    }
    if (gameSettings.totalGem < kMenuSpeedUpGems) {
        services.alerts.show(
            std::string(kSpeedUpTitle), std::string(kGetGemsMessage),
            {std::string(kGetGems), std::string(kNextTime)},
            [this](const AlertEvent& e) { onGetMoreGems(e); }, kNextTimeInLobby);
        logEvent(services, "MenuCollectFreeCoinsAskBuyGems");
        return;
    }
    services.alerts.show(
        std::string(kSpeedUpTitle), useGemsMessage(kMenuSpeedUpGems),
        {std::string(kNextTime), std::string(kUseGems)},
        [this](const AlertEvent& e) {
            if (e.action != "clicked" || e.index != 2)
                return;
            logEvent(services, "MenuCollectFreeCoinsAddBonusUseGems");
            // The gems and the bonus they buy go to disk together.
            SaveBatch batch(*services.rules);
            gameSettings.totalGem -= kMenuSpeedUpGems;
            services.rules->saveSettingsDurably();
            grantMenuBonus(false);
        },
        1, 1);  // Enter says no: spending gems takes a tap
    logEvent(services, "MenuCollectFreeCoinsAskUseGems");
}

void SceneMenu::grantMenuBonus(bool announce) {
    using namespace FreeCoins;
    const std::int64_t amount = menuBonusAmount(level_);
    gameSettings.totalAmount += amount;
    gameSettings.menuBonusStartTime = services.device.wallSeconds();
    UtilityPopup::saveSettings(services);
    if (!announce)
        return;
    // The alert may outlive the lobby, so its answer needs only the run's services.
    Services& run = services;
    services.alerts.show(
        std::string(kAwardedTitle), awardedMessage(amount), {std::string(kPlayNow)},
        [&run](const AlertEvent& e) {
            if (e.action != "clicked" || e.index != 1)
                return;
            UtilityAds::createInterstitial(run, "CollectFreeCoins");
            logEvent(run, "CollectFreeCoins");
        },
        Alerts::kNoCancel);  // only "Play Now!" shows the ad
}

}  // namespace kelvarro
