// The bar's buttons other than Spin: the drawer, the shops, the options, the
// paytable, the bet ladder, the video, the free coins and the way back.
#include <array>

#include "board/SceneBoard.h"
#include "core/GlobalVariable.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "core/UtilityBasic.h"
#include "lobby/FreeCoins.h"
#include "lobby/SceneMenu.h"
#include "lobby/SceneOption.h"
#include "monetization/SceneBuyCoins.h"
#include "monetization/SceneBuyGems.h"
#include "monetization/UtilityAds.h"
#include "rules/Accounting.h"
#include "runtime/Alerts.h"
#include "runtime/Device.h"
#include "runtime/SceneManager.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {
constexpr const char* kCoinShop = SceneBuyCoins::kName;
constexpr const char* kGemShop = SceneBuyGems::kName;
constexpr double kOverlayTime = 150;
constexpr double kPayTableTime = 50;
constexpr double kMenuFade = 100;

// Space and Enter are the Spin button (in autospin its picture, which stops it),
// the arrows and +/- the bet, B the drawer, 1 its lit off-switch and 2-5 its
// boosts, P the paytable, S lands turning reels, A the autoplay panel and
// Escape the way back to the lobby.
constexpr std::array<KeyBinding, 23> kBoardKeys{{
    {"Space", "Spin"},
    {"Space", "SpinAuto"},
    {"Return", "Spin"},
    {"Return", "SpinAuto"},
    {"Keypad Enter", "Spin"},
    {"Keypad Enter", "SpinAuto"},
    {"Up", "PlusBet"},
    {"+", "PlusBet"},
    {"=", "PlusBet"},
    {"Keypad +", "PlusBet"},
    {"Down", "MinusBet"},
    {"-", "MinusBet"},
    {"Keypad -", "MinusBet"},
    {"B", "Boost"},
    {"1", BoostPanel::kOffSwitch},
    {"2", "Use2"},
    {"3", "Use3"},
    {"4", "Use4"},
    {"5", "Use5"},
    {"P", "PayTable"},
    {"S", "ReelStop"},
    {"A", "AutoPlay"},
    {"Escape", "Menu"},
}};
}  // namespace

KeyTable SceneBoard::keyTable() const {
    return kBoardKeys;
}

void SceneBoard::withBusyIndicator(const std::function<void()>& action) {
    busy_->isVisible = true;
    busy_->start();
    action();
    busy_->isVisible = false;
    busy_->stop();
}

void SceneBoard::openOverlay(std::string_view name, double time, const SceneParams& params,
                             std::function<void()> onClose) {
    const std::string scene(name);
    // Overlays that are not part of the game yet: the press is logged and nothing opens.
    if (!services.scenes.isRegistered(scene)) {
        services.log.line(scene + " is not available");
        if (onClose)
            onClose();
        return;
    }
    ++overlaysOpen_;
    SceneOptions options{"zoomOutIn", time, params, true};
    options.onClose = [this, onClose = std::move(onClose)] {
        --overlaysOpen_;
        if (onClose)
            onClose();
        startDueSpin();
    };
    services.scenes.showOverlay(scene, std::move(options));
}

void SceneBoard::openCoinShop() {
    withBusyIndicator([this] { openOverlay(kCoinShop, kOverlayTime, overlayParams_); });
}

void SceneBoard::openGemShop() {
    withBusyIndicator([this] { openOverlay(kGemShop, kOverlayTime, overlayParams_); });
}

void SceneBoard::onOption() {
    withBusyIndicator([this] { openOverlay(SceneOption::kName, kOverlayTime, overlayParams_); });
}

void SceneBoard::onPayTable() {
    openOverlay(table_.payTableScene, kPayTableTime, SceneParams::object());
}

// The way back is taken only at rest, so no spin is left behind in flight.
void SceneBoard::onMenu() {
    leaving_ = true;
    refreshButtons();
    withBusyIndicator([this] {
        services.scenes.gotoScene(SceneMenu::kName, SceneOptions{"fade", kMenuFade, {}, true});
    });
}

void SceneBoard::onBoost() {
    if (!boostPanel_->isOpen()) {
        boostPanel_->showBoostPanel();
        enterPhase(BoardPhase::Drawer);
    } else {
        boostPanel_->hideBoostPanel();
        enterPhase(BoardPhase::Idle);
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

// The half-hourly free coins, shared by the three boards: paid when due,
// else offered for gems. The alerts' buttons stand in the boards' order.
void SceneBoard::onFreeCoins() {
    using namespace FreeCoins;
    if (remaining(services.device.wallSeconds(), gameSettings.startTime, GlobalVariable::bonusInterval) <=
        0) {
        grantFreeBonus(true);
        return;
    }
    if (gameSettings.totalGem < kBoardSpeedUpGems) {
        services.alerts.show(std::string(kSpeedUpTitle), std::string(kGetGemsMessage),
                             {std::string(kNextTime), std::string(kGetGems)}, [this](const AlertEvent& e) {
                                 if (e.action == "clicked" && e.index == 2)
                                     openGemShop();
                             });
        return;
    }
    services.alerts.show(
        std::string(kSpeedUpTitle), useGemsMessage(kBoardSpeedUpGems),
        {std::string(kNextTime), std::string(kUseGems)},
        [this](const AlertEvent& e) {
            if (e.action != "clicked" || e.index != 2)
                return;
            // The gems and the bonus they buy go to disk together.
            SaveBatch batch(*services.rules);
            gameSettings.totalGem -= kBoardSpeedUpGems;
            services.rules->saveSettings();
            grantFreeBonus(false);
        },
        1, 1);  // Enter says no: spending gems takes a tap
}

void SceneBoard::grantFreeBonus(bool announce) {
    using namespace FreeCoins;
    // The jaguar board pays the whole bonus at once; the others count it up.
    const bool gradual = table_.machine != MachineId::Jaguar;
    const std::int64_t amount = freeBonusAmount(machine_->level);
    const RuleContext& rules = *services.rules;
    // The coins owed and the clock's restart in one save: never one without the other.
    SaveBatch batch(rules);
    if (gradual) {
        updateScore(rules, amount);
    } else {
        gameSettings.totalAmount += amount;
    }
    gameSettings.startTime = services.device.wallSeconds();
    rules.saveSettings();
    if (!announce)
        return;
    Services& run = services;
    const std::string prefix(table_.freeCoinsPlacement);
    services.alerts.show(
        std::string(kAwardedTitle), awardedMessage(amount), {std::string(kPlayNow)},
        [&run, prefix](const AlertEvent& e) {
            if (e.action == "clicked" && e.index == 1)
                UtilityAds::createInterstitial(run, prefix);
        },
        Alerts::kNoCancel);  // only "Play Now!" shows the ad
}

}  // namespace kelvarro
