// The bar's buttons other than Spin: the drawer, the shops, the options, the
// paytable, the bet ladder, the video, the free coins and the way back.
#include "board/SceneBoard.h"
#include "core/GlobalVariable.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "core/UtilityBasic.h"
#include "lobby/SceneMenu.h"
#include "monetization/SceneBuyCoins.h"
#include "monetization/SceneBuyGems.h"
#include "monetization/UtilityAds.h"
#include "runtime/Device.h"
#include "runtime/SceneManager.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {
constexpr const char* kCoinShop = SceneBuyCoins::kName;
constexpr const char* kGemShop = SceneBuyGems::kName;
constexpr const char* kOptions = "SceneOption";
constexpr double kOverlayTime = 150;
constexpr double kPayTableTime = 50;
constexpr double kMenuFade = 100;
}  // namespace

void SceneBoard::withBusyIndicator(const std::function<void()>& action) {
    busy_->isVisible = true;
    busy_->start();
    action();
    busy_->isVisible = false;
    busy_->stop();
}

void SceneBoard::openOverlay(std::string_view name, double time, const SceneParams& params) {
    const std::string scene(name);
    // Overlays that are not part of the game yet: the press is logged and nothing opens.
    if (!services.scenes.isRegistered(scene)) {
        services.log.line(scene + " is not available");
        return;
    }
    services.scenes.showOverlay(scene, SceneOptions{"zoomOutIn", time, params, true});
}

void SceneBoard::openCoinShop() {
    withBusyIndicator([this] { openOverlay(kCoinShop, kOverlayTime, overlayParams_); });
}

void SceneBoard::openGemShop() {
    withBusyIndicator([this] { openOverlay(kGemShop, kOverlayTime, overlayParams_); });
}

void SceneBoard::onOption() {
    withBusyIndicator([this] { openOverlay(kOptions, kOverlayTime, overlayParams_); });
}

void SceneBoard::onPayTable() {
    openOverlay(table_.payTableScene, kPayTableTime, SceneParams::object());
}

void SceneBoard::onMenu() {
    withBusyIndicator([this] {
        services.scenes.gotoScene(SceneMenu::kName, SceneOptions{"fade", kMenuFade, {}, true});
    });
}

void SceneBoard::onBoost() {
    if (!boostPanel_->isOpen()) {
        boostPanel_->showBoostPanel();
        for (auto& [name, button] : boardButton_)
            button->setEnabled(name == "Boost");
    } else {
        boostPanel_->hideBoostPanel();
        enableButtons();
    }
}

void SceneBoard::onPlusBet() {
    GameSettings& s = gameSettings;
    if (s.lineMultiplier >= GlobalVariable::MaxLineMultiplier)
        return;
    s.lineMultiplier = UtilityBasic::increaseLineMultiplier(s.lineMultiplier);
    services.rules->saveSettings();
    play(2, sounds_.bet);
}

void SceneBoard::onMinusBet() {
    GameSettings& s = gameSettings;
    if (s.lineMultiplier <= GlobalVariable::MinLineMultiplier)
        return;
    s.lineMultiplier = UtilityBasic::decreaseLineMultiplier(s.lineMultiplier);
    services.rules->saveSettings();
    play(2, sounds_.bet);
}

void SceneBoard::onVungle() {
    if (services.device.isSimulator()) {
        UtilityAds::addVungleBonus(services);
        return;
    }
    UtilityAds::createRewardedVideo(services, table_.videoPlacement);
}

void SceneBoard::onFreeCoins() {
    // The timed free coins come with the lobby's bonuses.
    services.log.line("free coins requested: " + std::string(table_.freeCoinsPlacement));
}

}  // namespace kelvarro
