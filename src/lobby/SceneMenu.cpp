/*
 * Composes the lobby, keeps it current and answers its buttons. create() builds the pictures from
 * the tables below, back to front, enter() starts the per-frame work, and exit() ends what both
 * began. A button's release goes through the member pointer in its table record to a handler,
 * which typically logs an event and then asks for an overlay, an ad or a web page. Balances are
 * polled from gameSettings on each frame, so nothing has to notify the lobby of a change, whereas
 * the level is read once in create() and holds for the visit.
 */
#include "lobby/SceneMenu.h"
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

#include "core/GameLinks.h"
#include "core/Settings.h"
#include "core/UtilityBasic.h"
#include "display/Looks.h"
#include "display/UtilitySpecialEffect.h"
#include "lobby/FreeCoins.h"
#include "monetization/SceneBuyCoins.h"
#include "monetization/SceneBuyGems.h"
#include "monetization/UtilityAds.h"
#include "overlays/SceneOption.h"
#include "overlays/UtilityPopup.h"
#include "rules/Levels.h"
#include "runtime/Device.h"
#include "runtime/Graphics.h"
#include "runtime/SceneManager.h"

namespace kelvarro {

namespace {

constexpr const char* kCoinShop = SceneBuyCoins::kName;
constexpr const char* kGemShop = SceneBuyGems::kName;
constexpr double kOverlayTime = 150;
constexpr const char* kMusic = "assets/sound/menubackground.wav";
constexpr const char* kBackground = "assets/menupage/background.png";
constexpr const char* kFrame = "assets/menupage/lobbyFrame.png";
constexpr const char* kStars = "assets/menupage/star.png";

// Shared by the bar's three layers and the star, so they move together.
constexpr Point kLevelBarAt = eighths(1.7, -3.73);

// The status bar along the top, lowest first; the level bar's three layers follow.
constexpr std::array<PictureLook, 4> kStatusPictures{{
    {"assets/graphics/coinsBorder.png", eighths(-3.4, -3.73), "left", Scaling::MScale},
    {"assets/graphics/coin.png", eighths(-3.17, -3.73), "center", Scaling::HalfMScale},
    {"assets/graphics/gemsBorder.png", eighths(-0.55, -3.73), "left", Scaling::MScale},
    {"assets/graphics/gem.png", eighths(-0.25, -3.73), "center", Scaling::HalfMScale},
}};
// Order matters twice: it is the drawing order, and index 1 is the layer buildStatusBar() scales
// to the player's progress.
constexpr std::array<const char*, 3> kLevelBar{"assets/graphics/levelBarBackground.png",
                                               "assets/graphics/levelBar.png",
                                               "assets/graphics/levelBarFrame.png"};
constexpr PictureLook kLevelStar{"assets/graphics/star.png", kLevelBarAt, "center", Scaling::HalfMScale};

constexpr TextLook kCoinsText{eighths(-3, -3.73), "left", 14, GlobalVariable::RouletteGold, kCoinsBox};
constexpr TextLook kGemsText{eighths(-0.05, -3.73), "left", 14, GlobalVariable::RouletteGold, kGemsBox};
constexpr TextLook kLevelText{eighths(2.6, -3.73), "center", 12, GlobalVariable::RouletteWhite, kLevelBox};
// In the pill of the Collect button.
constexpr TextLook kCountdownText{eighths(0, 3.55), "center", 12, GlobalVariable::RouletteGold, {80, 22}};

}  // namespace

// Top buttons, then the bottom row from left to right: each button's look and
// what it does, in one record.
std::span<const SceneMenu::MenuButton> SceneMenu::menuButtons() {
    // Static, because the returned span only points at the records, which have to outlive the
    // call.
    static constexpr std::array<MenuButton, 9> kButtons{{
        {{"Star", "assets/menupage/lobbyStar.png", "assets/menupage/lobbyStarClick.png",
          eighths(-3.7, -3.73)},
         &SceneMenu::onStar},
        {{"Buy", "assets/graphics/buy.png", "assets/graphics/buyClick.png", eighths(-1.1, -3.73)},
         &SceneMenu::onBuyCoins},
        {{"Buy2", "assets/graphics/buy.png", "assets/graphics/buyClick.png", eighths(1.05, -3.73)},
         &SceneMenu::onBuyGems},
        {{"Option", "assets/graphics/option.png", "assets/graphics/optionClick.png", eighths(3.7, -3.73)},
         &SceneMenu::onOption},
        {{"BuyCoins", "assets/menupage/lobbyBuyCoins.png", "assets/menupage/lobbyBuyCoinsClick.png",
          eighths(-3.15, 3.3)},
         &SceneMenu::onBuyCoins},
        {{"FreeCoins", "assets/menupage/lobbyFreeCoins.png", "assets/menupage/lobbyFreeCoinsClick.png",
          eighths(-1.65, 3.3)},
         &SceneMenu::onFreeCoins},
        {{"CollectFreeCoins", "assets/menupage/lobbyCollectFreeCoins.png",
          "assets/menupage/lobbyCollectFreeCoinsClick.png", eighths(0, 3.2)},
         &SceneMenu::onCollectFreeCoins},
        {{"NextWorld", "assets/menupage/lobbyNextWorld.png", "assets/menupage/lobbyNextWorldClick.png",
          eighths(1.65, 3.3)},
         &SceneMenu::onNextWorld},
        {{"MoreGames", "assets/menupage/lobbyMoreGames.png", "assets/menupage/lobbyMoreGamesClick.png",
          eighths(3.15, 3.3)},
         &SceneMenu::onMoreGames},
    }};
    return kButtons;
}

double SceneMenu::backgroundX(double stripOffset, double screenWidth) {
    // The limit is the part of the picture wider than the screen, so its right edge never comes
    // into view. With a board width of 640 and a screen 480 wide it is about -185: an offset of
    // -150 gives -75, while +100 gives 50, which is cut to 0.
    const double lowest = -(kBackgroundWidth / GlobalVariable::boardBackgroundWidth - 1) * screenWidth;
    return std::min(0.0, std::max(lowest, stripOffset * kBackgroundScrollRatio));
}

// Reads the same tables the build methods draw from, so a picture added to a table is preloaded as
// well; the four in the first line stand alone and must be listed by hand. The loading page takes
// files from the back, so the strip's pictures are decoded first and the background last.
std::vector<std::string> SceneMenu::pictureFiles() {
    std::vector<std::string> files{kBackground, kFrame, kLevelStar.file, kStars};
    for (const PictureLook& look : kStatusPictures)
        files.emplace_back(look.file);
    files.insert(files.end(), kLevelBar.begin(), kLevelBar.end());
    for (const MenuButton& button : menuButtons()) {
        files.emplace_back(button.face.image);
        files.emplace_back(button.face.pressed);
    }
    const auto strip = stripPictures();
    files.insert(files.end(), strip.begin(), strip.end());
    return files;
}

void SceneMenu::create(const SceneParams&) {
    // Set before buildStatusBar(), which uses it for both the level number and the bar's fill.
    level_ = levelForScore(gameSettings.totalScore.get());
    drawPromotions();
    music_ = services.audio.load(kMusic);
    UtilityImage images(services);
    buildBackground(images);
    buildStrip(images);
    buildStatusBar(images);
    buildButtons(images);
    buildDecoration(images);
    // Starts here and not in enter() like the other listeners; exit() removes it all the same.
    countdownListener_ = addFrameListener([this](double) { refreshCountdown(); });
    rotation_ = timer(
        GlobalVariable::newGameRotateTime, [this] { drawPromotions(); }, kEndless);
    // Run once by hand, because their listeners start only in enter() and the two balance texts
    // are created empty.
    scrollStep();
    updateTotalAmount();
}

void SceneMenu::buildBackground(UtilityImage& images) {
    const auto& b = services.board;
    Props background;
    background.file = std::string(kBackground);
    background.align = "topleft";
    background.scale = {b.xScale, b.yScale};
    // Point{0, 0} is the board's centre, so minus half the board's size is its top-left corner.
    // The picture is aligned by that corner because backgroundX() works with a left edge.
    background.location =
        Point{-GlobalVariable::boardBackgroundWidth / 2, -GlobalVariable::boardBackgroundHeight / 2};
    background_ = images.createImage(view(), background);

    Props frame;
    frame.file = std::string(kFrame);
    frame.location = Point{0, 0};
    frame.scale = {b.xScale, b.yScale};
    images.createImage(view(), frame);
}

void SceneMenu::buildStatusBar(UtilityImage& images) {
    const auto& b = services.board;
    for (const PictureLook& look : kStatusPictures)
        images.createImage(view(), pictureProps(look, b));
    const double fill = UtilityBasic::setFillRatio(gameSettings.totalScore, level_);
    for (const char* file : kLevelBar) {
        // All three layers are anchored at their left end, so a smaller fill shortens the bar from
        // the right. Comparing pointers is enough to find the fill layer, since both sides come
        // from kLevelBar itself.
        auto layer = images.createImage(view(), pictureProps({file, kLevelBarAt, "left", Scaling::LevelBar},
                                                             b, file == kLevelBar[1] ? fill : 1));
        if (file == kLevelBar[1])
            levelFill_ = layer;
    }
    images.createImage(view(), pictureProps(kLevelStar, b));
    coins_ = images.createText(view(), textProps(kCoinsText, ""));
    gems_ = images.createText(view(), textProps(kGemsText, ""));
    levelText_ = images.createText(view(), textProps(kLevelText, std::to_string(level_)));
}

void SceneMenu::buildButtons(UtilityImage& images) {
    const auto& b = services.board;
    // One Props collects every button, and the single newGeneralButtonArray() call then creates
    // them together.
    Props p;
    p.scale = {b.xScale / 2, b.yScale / 2};
    for (const MenuButton& button : menuButtons()) {
        // The action is copied into the handler, which runs it on this scene; the scene therefore
        // has to outlive its buttons.
        addButton(p, button.face,
                  releaseHandler(services.log, button.face.name,
                                 [this, action = button.action] { (this->*action)(); }));
    }
    images.newGeneralButtonArray(view(), p);
    // Created after the buttons so that it lies over the Collect button, and before
    // refreshCountdown(), which fills it in.
    countdown_ = images.createText(view(), textProps(kCountdownText, ""));
    refreshCountdown();
}

void SceneMenu::buildDecoration(UtilityImage& images) {
    UtilitySpecialEffect effects(services.tweens, services.timers, services.cosmetic, services.board, images);
    effects.createRisingObject(view(), kStars, kFallingStars, 4000, 10000);
    busy_ = view().add<ActivityIndicator>(24, GlobalVariable::RouletteWhite);
    busy_->setPosition(services.board.xCenter, services.board.yCenter);
    // Hidden from the start; it is built last so that it would appear above the rest.
    busy_->isVisible = false;
}

void SceneMenu::enter() {
    services.scenes.removeOtherScenes();
    shown_ = true;
    // These three listeners run only between enter() and exit(), so music, balances and strip
    // motion rest while the lobby is not the entered scene.
    soundListener_ = addFrameListener([this](double) { controlSound(); });
    amountListener_ = addFrameListener([this](double) { updateTotalAmount(); });
    scrollListener_ = addFrameListener([this](double) { scrollStep(); });
    logEvent(services, "BootupTotal");
    // Both values are in seconds. No interstitial is requested until more than showAdTime has
    // passed since the first start; a difference of exactly showAdTime still requests none.
    if (services.device.wallSeconds() - gameSettings.firstStartTime > GlobalVariable::showAdTime) {
        logEvent(services, "BootupInterstitialTotal");
        UtilityAds::createInterstitial(services, "Bootup");
    }
}

// Counterpart of both create() and enter(): the countdown listener and the rotation timer come
// from the former, the rest from the latter. The callbacks hold a plain pointer to this scene, so
// a listener or timer added there needs its removal here.
void SceneMenu::exit() {
    shown_ = false;
    removeFrameListener(soundListener_);
    removeFrameListener(amountListener_);
    removeFrameListener(scrollListener_);
    removeFrameListener(countdownListener_);
    cancelTimer(rotation_);
    services.audio.stopAll();
}

// Called each frame, so a change of the sound setting takes effect on the next one without any
// signal from the options. The isPlaying() test on channel 1 keeps the music from being started
// over on every frame.
void SceneMenu::controlSound() {
    if (!gameSettings.soundOn) {
        services.audio.stopAll();
        return;
    }
    if (!services.audio.isPlaying(1))
        services.audio.play(1, music_, Audio::kForever);
}

void SceneMenu::updateTotalAmount() {
    coins_->setText(commaOf(gameSettings.totalAmount));
    gems_->setText(commaOf(gameSettings.totalGem));
}

void SceneMenu::openOverlay(const std::string& name, double time, const SceneParams& params) {
    // Overlays that are not part of the game yet: the press is logged and nothing opens.
    if (!services.scenes.isRegistered(name)) {
        services.log.line(name + " is not available");
        return;
    }
    services.scenes.showOverlay(name, SceneOptions{"zoomOutIn", time, params, true});
}

// Opens the same shop as onBuyCoins(), but with showBuyAd set and a time of 0 instead of
// kOverlayTime.
void SceneMenu::onStar() {
    logEvent(services, "MenuStar");
    openOverlay(kCoinShop, 0, {{"showBuyAd", true}});
}

// Serves both the Buy button at the top and BuyCoins in the bottom row, so the logged event does
// not tell them apart.
void SceneMenu::onBuyCoins() {
    logEvent(services, "MenuBuyCoins");
    openOverlay(kCoinShop, kOverlayTime, SceneParams::object());
}

void SceneMenu::onBuyGems() {
    logEvent(services, "MenuBuyGems");
    openOverlay(kGemShop, kOverlayTime, SceneParams::object());
}

// Same as onBuyGems() without the event, so opening the shop this way is not counted as a press of
// the button.
void SceneMenu::openGemShop() {
    openOverlay(kGemShop, kOverlayTime, SceneParams::object());
}

void SceneMenu::onOption() {
    logEvent(services, "MenuOptions");
    openOverlay(SceneOption::kName, kOverlayTime, SceneParams::object());
}

void SceneMenu::onFreeCoins() {
    // The simulator takes the bonus call directly: no event is logged and no video is requested.
    if (services.device.isSimulator()) {
        UtilityAds::addVungleBonus(services);
        return;
    }
    logEvent(services, "MenuFreeCoins");
    UtilityAds::createRewardedVideo(services, "MenuFreeCoins");
}

void SceneMenu::onNextWorld() {
    logEvent(services, "MenuNextWorld");
    // The index is read at the press, so the page opened is that of the game newGameIndex_ names
    // at that moment.
    services.device.openURL(std::string(GameLinks::newGameURL(newGameIndex_)));
}

void SceneMenu::onMoreGames() {
    logEvent(services, "MenuMoreGamesClicked");
    UtilityAds::createInterstitial(services, "MenuMoreGames");
}

// Needs create() to have run, because the strip, background and text pointers are used unchecked.
nlohmann::json SceneMenu::state() const {
    // Read into a plain bool first, so the JSON holds true or false whatever type the setting has.
    const bool bonusOwed = gameSettings.newGameBonus;
    nlohmann::json locked = nlohmann::json::array();
    for (const StripItem& i : items_) {
        // A card without a lock has a null pointer here, and one whose lock is hidden counts as
        // open.
        if (i.lock && i.lock->isVisible)
            locked.push_back(i.name);
    }
    // backgroundX is taken relative to the visible left edge, the same measure backgroundX()
    // returns. Coins, gems and menuBonusCountdown are the texts as displayed, while
    // freeBonusCountdown is computed afresh from the clock.
    return {{"level", level_},
            {"lockedWorlds", locked},
            {"selectedWorld", selectedWorld_},
            {"stripOffset", strip_->scrollX()},
            {"backgroundX", background_->x - screenLeft_},
            {"newGameIndex", newGameIndex_},
            {"newGameRightIndex", newGameRightIndex_},
            {"menuBonusCountdown", countdown_->text()},
            {"freeBonusCountdown",
             FreeCoins::countdownText(FreeCoins::remaining(
                 services.device.wallSeconds(), gameSettings.startTime, GlobalVariable::bonusInterval))},
            {"newGameBonusOwed", bonusOwed},
            {"coins", coins_->text()},
            {"gems", gems_->text()}};
}

}  // namespace kelvarro
