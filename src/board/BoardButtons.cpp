// The bar's buttons other than Spin: the drawer, the shops, the options, the
// paytable, the bet ladder, the video, the free coins and the way back.
#include <array>
#include <nlohmann/json.hpp>

#include "board/SceneBoard.h"
#include "core/GlobalVariable.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "core/UtilityBasic.h"
#include "display/Looks.h"
#include "lobby/FreeCoins.h"
#include "lobby/SceneMenu.h"
#include "monetization/SceneBuyCoins.h"
#include "monetization/SceneBuyGems.h"
#include "monetization/UtilityAds.h"
#include "overlays/SceneOption.h"
#include "rules/Accounting.h"
#include "runtime/Alerts.h"
#include "runtime/Device.h"
#include "runtime/Graphics.h"
#include "runtime/ImageStore.h"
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

// The bar is the same on the three boards: each button's look, the input it
// stands for and what its release does, in one record. Spin has no release
// action: its touches go to SpinEvent, which tells a tap from a long press.
std::span<const SceneBoard::BarButton> SceneBoard::barButtons() {
    using In = BoardInput;
    static constexpr std::array<BarButton, 11> kBar{{
        {{"Boost", "assets/graphics/boost.png", "assets/graphics/boostClick.png", eighths(-3.3, 2.8)},
         In::Boost,
         &SceneBoard::onBoost,
         true},
        {{"Spin", "assets/graphics/spin.png", "assets/graphics/spinClick.png", eighths(3.3, 2.8)},
         In::Spin,
         nullptr,
         true},
        {{"Buy", "assets/graphics/buy.png", "assets/graphics/buyClick.png", eighths(-1.1, -3.73)},
         In::Buy,
         &SceneBoard::openCoinShop,
         true},
        {{"Buy2", "assets/graphics/buy.png", "assets/graphics/buyClick.png", eighths(1.05, -3.73)},
         In::Buy2,
         &SceneBoard::openGemShop,
         true},
        {{"Option", "assets/graphics/option.png", "assets/graphics/optionClick.png", eighths(3.7, -3.73)},
         In::Option,
         &SceneBoard::onOption,
         true},
        {{"FreeCoins", "assets/graphics/freeCoins.png", "assets/graphics/freeCoinsClick.png",
          eighths(3.45, -1.9)},
         In::FreeCoins,
         &SceneBoard::onFreeCoins,
         true},
        {{"PlusBet", "assets/graphics/betPlus.png", "assets/graphics/betPlusClick.png", eighths(0.25, 3.55)},
         In::Bet,
         &SceneBoard::onPlusBet,
         false},
        {{"MinusBet", "assets/graphics/betMinus.png", "assets/graphics/betMinusClick.png",
          eighths(-1.5, 3.55)},
         In::Bet,
         &SceneBoard::onMinusBet,
         false},
        {{"PayTable", "assets/graphics/payTable.png", "assets/graphics/payTableClick.png",
          eighths(-2.15, 3.55)},
         In::PayTable,
         &SceneBoard::onPayTable,
         true},
        {{"Menu", "assets/graphics/menu.png", "assets/graphics/menuClick.png", eighths(-3.7, -3.73)},
         In::Menu,
         &SceneBoard::onMenu,
         true},
        {{"Vungle", "assets/graphics/vungle.png", "assets/graphics/vungleClick.png", eighths(3.45, 0.5)},
         In::Vungle,
         &SceneBoard::onVungle,
         false},
    }};
    static_assert(std::string_view(kBar[kSpinButton].face.name) == "Spin");
    return kBar;
}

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
    withBusyIndicator([this] { openOverlay(kCoinShop, kOverlayTime, *overlayParams_); });
}

void SceneBoard::openGemShop() {
    withBusyIndicator([this] { openOverlay(kGemShop, kOverlayTime, *overlayParams_); });
}

void SceneBoard::onOption() {
    withBusyIndicator([this] { openOverlay(SceneOption::kName, kOverlayTime, *overlayParams_); });
}

void SceneBoard::onPayTable() {
    openOverlay(table_.payTableScene, kPayTableTime, SceneParams::object());
}

// The way back is taken only at rest, so no spin is left behind in flight.
void SceneBoard::onMenu() {
    leaving_ = true;
    refreshButtons();
    services.graphics.images().prefetch(lobbyPictures_);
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
    play(2, sounds_[BoardSound::Bet]);
}

void SceneBoard::onMinusBet() {
    GameSettings& s = gameSettings;
    if (s.lineMultiplier <= GlobalVariable::MinLineMultiplier)
        return;
    s.lineMultiplier = UtilityBasic::decreaseLineMultiplier(s.lineMultiplier);
    services.rules->saveSettings();
    play(2, sounds_[BoardSound::Bet]);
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
            services.rules->saveSettingsDurably();
            grantFreeBonus(false);
        },
        1, 1);  // Enter says no: spending gems takes a tap
}

void SceneBoard::grantFreeBonus(bool announce) {
    using namespace FreeCoins;
    // Some boards pay the whole bonus at once; the others count it up.
    const bool gradual = !table_.freeCoinsAtOnce;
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
    rules.saveSettingsDurably();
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
