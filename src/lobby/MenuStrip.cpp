// The lobby's strip: the world cards with their pressed look, the unlock
// alerts, the two promotions of the maker's other games and the scrolling
// that moves the cards and, at half speed, the background.
#include <array>

#include "core/GameLinks.h"
#include "core/GlobalVariable.h"
#include "core/Settings.h"
#include "core/UtilityBasic.h"
#include "lobby/SceneMenu.h"
#include "monetization/UtilityAds.h"
#include "overlays/UtilityPopup.h"
#include "rules/Accounting.h"
#include "runtime/Device.h"
#include "runtime/Graphics.h"
#include "runtime/ImageStore.h"
#include "runtime/SceneManager.h"
#include "runtime/Sprite.h"
#include "runtime/Text.h"

namespace kelvarro {

namespace {

constexpr double kStripTop = -132;  // board units: 5.5/15 of the board's height above the centre
constexpr double kBoardFade = 100;
constexpr double kPressedAlpha = 0.1;
constexpr const char* kUnlockTitle = "Unlock New World";
constexpr int kLater = 2;  // the unlock offers' "no": UNLOCK LATER
constexpr const char* kPromotionSheet = "assets/menupage/newGame.png";
constexpr double kPromotionFrameWidth = 195, kPromotionFrameHeight = 279;
constexpr const char* kLockPicture = "assets/menupage/lobbyLock.png";
constexpr double kLockAt = 0.45;       // of the card's height from its top
constexpr double kLockScale = 0.65;    // of mScale
constexpr double kLockLevelAt = 0.35;  // of the lock's height below its centre: on its plate
constexpr double kLockLevelSize = 14;
constexpr double kLockShadow = 1.2;  // the level's black copy, right and down

struct StripLook {
    const char* name;
    const char* file;  // null: a promotion, a frame of the promotion sheet
    double x;          // 23rds of the board's width from the centre
};

// The strip from left to right.
constexpr std::array<StripLook, 6> kStrip{{
    {SceneMenu::kNewGame, nullptr, -12},
    {"SceneBoardPirate", "assets/menupage/scenePirate.png", -6},
    {"SceneBoardJaguar", "assets/menupage/sceneJaguar.png", 0},
    {"SceneBoardDeer", "assets/menupage/sceneDeer.png", 6},
    {SceneMenu::kNewGameRight, nullptr, 12},
    {SceneMenu::kComingSoon, "assets/menupage/comingSoon.png", 18},
}};

// The arrows move the strip a card; Enter enters what is in the middle.
constexpr std::array<KeyBinding, 4> kStripKeys{{
    {"Left", "menuScroll", KeyAction::ScrollBack},
    {"Right", "menuScroll", KeyAction::ScrollOn},
    {"Return", "menuScroll", KeyAction::PressCentred},
    {"Keypad Enter", "menuScroll", KeyAction::PressCentred},
}};

double stripX(double twentyThirds) {
    return twentyThirds / 23 * GlobalVariable::boardBackgroundWidth;
}

// The cards keep their proportions on the board's smaller scale; in a window
// taller than 16:9 the row they would fill at the board's height is taller
// than they are, and they sit in the middle of it, not at its top.
double rowSlack(const DisplayObject& card, const GlobalVariable::BoardSpace& b) {
    return card.height() * card.yScale * (b.yScale / b.mScale - 1) / 2;
}

void restore(const DisplayPtr& normal, const DisplayPtr& pressed) {
    normal->alpha = 1;
    pressed->alpha = 0;
}

}  // namespace

std::vector<std::string> SceneMenu::stripPictures() {
    std::vector<std::string> files{kPromotionSheet, kLockPicture};
    for (const StripLook& look : kStrip) {
        if (look.file)
            files.emplace_back(look.file);
    }
    return files;
}

void SceneMenu::buildStrip(UtilityImage& images) {
    const ScreenMetrics& m = services.graphics.metrics();
    const auto& b = services.board;
    strip_ = view().add<ScrollView>(m.visibleWidth, m.visibleHeight);
    strip_->setPosition(b.xCenter - m.visibleWidth / 2, b.yCenter - m.visibleHeight / 2);
    screenLeft_ = strip_->x;
    strip_->id = "menuScroll";
    // The content is as wide as the view, so the offset runs from the right margin to the left one.
    strip_->scrollWidth = m.visibleWidth;
    strip_->leftPadding = kLeftMargin;
    strip_->rightPadding = -kRightMargin;
    strip_->friction = kFriction;
    // The cards ride on the strip's content and follow its offset as well, so
    // they move twice the offset: half a card's spacing moves them a card.
    strip_->keyStep = (stripX(kStrip[1].x) - stripX(kStrip[0].x)) * b.xScale / 2;

    for (const StripLook& look : kStrip) {
        if (look.file) {
            addCard(images, look.name, look.file, stripX(look.x));
        } else {
            addPromotion(images, look.name, stripX(look.x));
        }
    }
}

void SceneMenu::addCard(UtilityImage& images, const std::string& name, const std::string& file, double x) {
    const auto& b = services.board;
    Props p;
    p.file = file;
    p.align = "centertop";
    p.scale = {b.mScale / 2, b.mScale / 2};
    p.location = Point{x, kStripTop};
    StripItem card;
    card.name = name;
    card.normal = images.createImage(strip_->content(), p);
    p.alpha = 0;
    card.pressed = images.createImage(strip_->content(), p);
    for (const DisplayPtr& image : {card.normal, card.pressed})
        image->setPosition(image->x - strip_->x, image->y - strip_->y + rowSlack(*image, b));
    card.normal->id = name;
    card.pressed->id = name + "Over";
    card.baseX = card.normal->x;
    addLock(card);
    card.normal->setTouchListener([this, name](const TouchEvent& e) {
        const StripItem* self = item(name);
        return self && cardTouch(*self, e);
    });
    items_.push_back(std::move(card));
}

// A world that opens at a later level wears a lock with that level until the player reaches it
// or buys it.
void SceneMenu::addLock(StripItem& card) {
    const auto machine = machineFromName(card.name);
    if (!machine || GlobalVariable::stageUnlock(*machine) <= 1)
        return;
    const auto& b = services.board;
    card.lock = strip_->content().add<Group>();
    card.lock->setPosition(card.normal->x,
                           card.normal->y + card.normal->height() * card.normal->yScale * kLockAt);
    auto lock = card.lock->add<Image>(services.graphics.images().load(kLockPicture));
    lock->setScale(b.mScale * kLockScale, b.mScale * kLockScale);
    const std::string level = "Level " + std::to_string(GlobalVariable::stageUnlock(*machine));
    const double below = lock->height() * lock->yScale * kLockLevelAt;
    for (const bool shadow : {true, false}) {
        auto text = card.lock->add<Text>(
            services.graphics.fonts(), level, std::string(GlobalVariable::font), kLockLevelSize,
            shadow ? GlobalVariable::RouletteBlack : GlobalVariable::RouletteGold);
        text->setPosition(shadow ? kLockShadow : 0, below + (shadow ? kLockShadow : 0));
    }
    card.lock->id = card.name + "Lock";
    card.lock->isVisible = !worldIsOpen(*machine);
}

bool SceneMenu::worldIsOpen(MachineId machine) const {
    return level_ >= GlobalVariable::stageUnlock(machine) || gameSettings.unlockStage.of(machine);
}

void SceneMenu::showLocks() {
    for (const StripItem& i : items_) {
        const auto machine = machineFromName(i.name);
        if (i.lock && machine)
            i.lock->isVisible = !worldIsOpen(*machine);
    }
}

void SceneMenu::addPromotion(UtilityImage& images, const std::string& name, double x) {
    const auto& b = services.board;
    Props p;
    p.file = std::string(kPromotionSheet);
    p.width = kPromotionFrameWidth;
    p.height = kPromotionFrameHeight;
    p.numFrames = GameLinks::kNewGameCount;
    p.align = "centertop";
    p.scale = {b.mScale / 2 / 0.6, b.mScale / 2 / 0.6};
    p.location = Point{x, kStripTop};
    auto sprite = images.createSprite(strip_->content(), p);
    sprite->setPosition(sprite->x - strip_->x, sprite->y - strip_->y + rowSlack(*sprite, b));
    sprite->id = name;
    sprite->setFrame(
        std::min(GameLinks::kNewGameCount, name == kNewGame ? newGameIndex_ : newGameRightIndex_));
    sprite->setTouchListener([this, name](const TouchEvent& e) {
        const StripItem* self = item(name);
        return self && promotionTouch(*self, e);
    });
    items_.push_back({sprite, nullptr, sprite->x, name});
}

SceneMenu::StripItem* SceneMenu::item(const std::string& name) {
    for (StripItem& i : items_) {
        if (i.name == name)
            return &i;
    }
    return nullptr;
}

// The pressed look while a finger rests on the card; a move past the slop
// hands the touch to the strip (the card then gets a cancel).
bool SceneMenu::cardTouch(const StripItem& card, const TouchEvent& e) {
    if (!shown_)
        return false;
    switch (e.phase) {
        case TouchPhase::Began:
            card.normal->alpha = kPressedAlpha;
            card.pressed->alpha = 1;
            // The finger is down: its board's pictures decode while it rests.
            if (services.scenePictures)
                services.graphics.images().prefetch(services.scenePictures(card.name));
            break;
        case TouchPhase::Moved:
        case TouchPhase::Cancelled:
            restore(card.normal, card.pressed);
            break;
        case TouchPhase::Ended:
            restore(card.normal, card.pressed);
            releaseCard(card.name);
            break;
    }
    return true;
}

void SceneMenu::releaseCard(const std::string& name) {
    if (name != kComingSoon) {
        selectWorld(name);
        return;
    }
    if (services.device.isSimulator()) {
        UtilityAds::addVungleBonus(services);
        return;
    }
    UtilityAds::createRewardedVideo(services, "MenuComingSoon");
    logEvent(services, "MenuComingSoon");
}

void SceneMenu::selectWorld(const std::string& scene) {
    selectedWorld_ = scene;
    logEvent(services, "MenuOpen" + scene);
    const auto machine = machineFromName(scene);
    if (!machine)
        return;
    const int stage = GlobalVariable::stageUnlock(*machine);
    const int price = GlobalVariable::gemNumberToUnlock(*machine);
    if (worldIsOpen(*machine)) {
        services.scenes.gotoScene(scene, SceneOptions{"fade", kBoardFade, {}, true});
        busy_->isVisible = true;
        busy_->start();
        return;
    }
    const std::string offer = "Unlock at Level " + std::to_string(stage) + "  OR  Access now for " +
                              std::to_string(price) + " gems!";
    if (gameSettings.totalGem >= price) {
        services.alerts.show(
            kUnlockTitle, offer, {"UNLOCK NOW", "UNLOCK LATER"},
            [this](const AlertEvent& e) { onUnlockNow(e); }, kLater,
            kLater);  // Enter says no: spending gems takes a tap
        logEvent(services, "MenuOpenAskUseGem");
    } else {
        services.alerts.show(
            kUnlockTitle, offer + " Get more gems right now!", {"GET MORE NOW", "UNLOCK LATER"},
            [this](const AlertEvent& e) { onGetMoreGems(e); }, kLater);
        logEvent(services, "MenuOpenAskBuyGem");
    }
}

void SceneMenu::onUnlockNow(const AlertEvent& e) {
    const auto machine = machineFromName(selectedWorld_);
    if (e.action != "clicked" || e.index != 1 || !machine)
        return;
    const int price = GlobalVariable::gemNumberToUnlock(*machine);
    if (gameSettings.totalGem < price)
        return;
    gameSettings.totalGem -= price;
    gameSettings.unlockStage.of(*machine) = true;
    UtilityPopup::saveSettings(services);
    showLocks();
    logEvent(services, "MenuOpenUseGem");
}

// "GET MORE NOW" of the unlock alert and "Get Gems" of the bonus alert.
void SceneMenu::onGetMoreGems(const AlertEvent& e) {
    if (e.action != "clicked" || e.index != 1)
        return;
    logEvent(services, "MenuCollectFreeCoinsOrNewStageBuyGems");
    openGemShop();
}

void SceneMenu::drawPromotions() {
    newGameIndex_ = UtilityBasic::skewedRandom(services.cosmetic, GlobalVariable::newGameDistribution);
    newGameRightIndex_ =
        UtilityBasic::skewedRandom(services.cosmetic, GlobalVariable::newGameRightDistribution);
    for (const auto& [name, index] :
         {std::pair{kNewGame, newGameIndex_}, std::pair{kNewGameRight, newGameRightIndex_}}) {
        if (const StripItem* promotion = item(name))
            static_cast<Sprite&>(*promotion->normal).setFrame(std::min(GameLinks::kNewGameCount, index));
    }
}

// A promotion acts on release only: the store page of its game, and the
// one-time bonus of the settings record on the first tap on either.
bool SceneMenu::promotionTouch(const StripItem& promotion, const TouchEvent& e) {
    if (!shown_)
        return false;
    if (e.phase != TouchPhase::Ended)
        return true;
    const int index = promotion.name == kNewGame ? newGameIndex_ : newGameRightIndex_;
    logEvent(services, "MenuCrossPromo");
    logEvent(services, "MenuCrossPromo" + std::to_string(index));
    services.device.openURL(std::string(GameLinks::newGameURL(index)));
    if (gameSettings.newGameBonus) {
        // The flag and the coins it owes in one save.
        SaveBatch batch(*services.rules);
        gameSettings.newGameBonus = false;
        services.rules->saveSettingsDurably();
        updateScore(*services.rules, GlobalVariable::newGameBonus);
    }
    return true;
}

KeyTable SceneMenu::keyTable() const {
    return kStripKeys;
}

void SceneMenu::scrollStep() {
    const double offset = strip_->scrollX();
    background_->x = screenLeft_ + backgroundX(offset, services.graphics.metrics().visibleWidth);
    for (const StripItem& i : items_) {
        i.normal->x = i.baseX + offset;
        if (i.pressed)
            i.pressed->x = i.baseX + offset;
        if (i.lock)
            i.lock->x = i.baseX + offset;
    }
}

}  // namespace kelvarro
