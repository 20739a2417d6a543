#pragma once
// The lobby: balances and level along the top, the strip of worlds (three
// boards, a coming-soon card and two promotions of the maker's other games)
// that scrolls sideways with momentum, the buttons along the bottom with the
// hourly free coins, falling stars and the lobby's music. It is built afresh
// at every visit, so the level, the promotions and the bonus are current.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/MachineId.h"
#include "display/UtilityImage.h"
#include "runtime/Alerts.h"
#include "runtime/Audio.h"
#include "runtime/Scene.h"
#include "runtime/Text.h"
#include "runtime/Widgets.h"

namespace kelvarro {

class SceneMenu : public Scene {
  public:
    static constexpr const char* kName = "SceneMenu";
    static constexpr const char* kComingSoon = "ComingSoon";
    static constexpr const char* kNewGame = "NewGame";
    static constexpr const char* kNewGameRight = "NewGameRight";
    // The strip's offset stays between these (content units); 0 centres the jaguar card.
    static constexpr double kLeftMargin = 100;
    static constexpr double kRightMargin = -150;
    static constexpr double kFriction = 0.95;
    static constexpr double kCardSlop = 5;  // screen units before a touch on a card scrolls the strip
    static constexpr double kBackgroundScrollRatio = 0.5;
    static constexpr double kBackgroundWidth = 887;  // board units
    static constexpr int kFallingStars = 45;

    // The background's left edge for a strip offset: half the strip's motion,
    // kept between 0 and -(887 / 640 - 1) screen widths.
    static double backgroundX(double stripOffset, double screenWidth);

    // Every picture the lobby shows, for loading them ahead of its first visit.
    static std::vector<std::string> pictureFiles();

    explicit SceneMenu(Services& services) : Scene(services, kName) {}

    void create(const SceneParams& params) override;
    void enter() override;
    void exit() override;
    nlohmann::json state() const override;
    KeyTable keyTable() const override;

  private:
    struct StripItem {
        DisplayPtr normal, pressed;  // pressed: null for the promotions
        double baseX = 0;            // in the strip's content, at offset 0
        std::string name;
        GroupPtr lock = nullptr;  // a world not open yet: its lock and level, over the card
    };

    // Composition and buttons (SceneMenu.cpp).
    void buildBackground(UtilityImage& images);
    void buildStatusBar(UtilityImage& images);
    // A button of the lobby: its look and the handler its release runs.
    struct MenuButton {
        ButtonFace face;
        void (SceneMenu::*action)();
    };
    static std::span<const MenuButton> menuButtons();
    void buildButtons(UtilityImage& images);
    void buildDecoration(UtilityImage& images);
    void updateTotalAmount();
    void controlSound();
    void openOverlay(const std::string& name, double time, const SceneParams& params);
    void onStar();
    void onBuyCoins();
    void onBuyGems();
    void onOption();
    void onFreeCoins();
    void onNextWorld();
    void onMoreGames();

    // The strip, the worlds and the promotions (MenuStrip.cpp).
    static std::vector<std::string> stripPictures();
    void buildStrip(UtilityImage& images);
    void addCard(UtilityImage& images, const std::string& name, const std::string& file, double x);
    void addPromotion(UtilityImage& images, const std::string& name, double x);
    bool cardTouch(const StripItem& card, const TouchEvent& event);
    bool promotionTouch(const StripItem& promotion, const TouchEvent& event);
    void releaseCard(const std::string& name);
    void selectWorld(const std::string& scene);
    void onUnlockNow(const AlertEvent& event);
    void onGetMoreGems(const AlertEvent& event);
    void openGemShop();
    void drawPromotions();
    void scrollStep();
    void addLock(StripItem& card);
    void showLocks();
    bool worldIsOpen(MachineId machine) const;
    StripItem* item(const std::string& name);

    // The lobby's hourly free coins (MenuBonus.cpp).
    void onCollectFreeCoins();
    void grantMenuBonus(bool announce);
    std::int64_t menuBonusRemaining() const;
    void refreshCountdown();

    int level_ = 1;
    std::string selectedWorld_;
    int newGameIndex_ = 1, newGameRightIndex_ = 1;
    SoundPtr music_;
    ImagePtr background_;
    double screenLeft_ = 0;  // the visible area's left edge, content units
    std::shared_ptr<ScrollView> strip_;
    std::vector<StripItem> items_;
    std::shared_ptr<Text> coins_, gems_, levelText_, countdown_;
    ImagePtr levelFill_;
    std::shared_ptr<ActivityIndicator> busy_;
    TimerId rotation_ = 0;
    FrameListeners::Id soundListener_ = 0, amountListener_ = 0, scrollListener_ = 0, countdownListener_ = 0;
    bool shown_ = false;  // between enter and exit: the cards take touches
};

}  // namespace kelvarro
