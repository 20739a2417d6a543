// The board's composition: its layers in the machine's order, the reel
// cells, the covers, the button bar and the status bar, from the tables
// below.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <utility>

#include "board/SceneBoard.h"
#include "core/Settings.h"
#include "core/UtilityBasic.h"
#include "display/Looks.h"
#include "lobby/FreeCoins.h"
#include "overlays/SceneBonus.h"
#include "rules/Levels.h"
#include "runtime/Device.h"
#include "runtime/Graphics.h"
#include "runtime/ImageStore.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

// The status bar's pictures, lowest first; its texts follow in buildStatusBar.
constexpr std::array<PictureLook, 5> kStatusPictures{{
    {"assets/graphics/coinsBorder.png", eighths(-3.4, -3.73), "left", Scaling::MScale},
    {"assets/graphics/coin.png", eighths(-3.17, -3.73), "center", Scaling::HalfMScale},
    {"assets/graphics/gemsBorder.png", eighths(-0.55, -3.73), "left", Scaling::MScale},
    {"assets/graphics/gem.png", eighths(-0.25, -3.73), "center", Scaling::HalfMScale},
    {"assets/graphics/totalBet.png", eighths(-0.6, 3.35), "center", Scaling::Half},
}};

constexpr TextLook kCoinsText{eighths(-3, -3.73), "left", 14, GlobalVariable::RouletteGold, kCoinsBox};
constexpr TextLook kGemsText{eighths(-0.05, -3.73), "left", 14, GlobalVariable::RouletteGold, kGemsBox};
// Between the bet buttons.
constexpr TextLook kTotalBetText{eighths(-0.6, 3.7), "center", 14, GlobalVariable::RouletteWhite, {92, 26}};
constexpr PictureLook kLastWinLabel{"assets/graphics/lastWin.png", eighths(1.7, 3.35), "center",
                                    Scaling::Half};
constexpr TextLook kLastWinText{eighths(1.7, 3.7), "center", 14, GlobalVariable::RouletteGold, {120, 26}};
// The three level bar pictures and the star share this point. The bar pictures are aligned left,
// so scaling the fill moves only its right end.
constexpr Point kLevelBarAt = eighths(1.7, -3.73);
constexpr TextLook kLevelText{eighths(2.6, -3.73), "center", 12, GlobalVariable::RouletteWhite, kLevelBox};
constexpr TextLook kFreeSpinCounter{eighths(3.3, 2.8), "center", 23, GlobalVariable::RouletteGold, {72, 44}};
// In the pill under Free Coins, clear of the button above it.
constexpr TextLook kCountdownText{
    {eighths(3.45, 0).x, -65}, "center", 12, GlobalVariable::RoulettePurple, {72, 18}};
constexpr int kFlyingStars = 10;
constexpr const char* kBorderSheet = "assets/graphics/border.png";

}  // namespace

// Every picture the board is built from, decoded side by side before the
// board is built: the first visit waits for the largest, not for their sum.
std::vector<std::string> SceneBoard::picturesOf(MachineId machine) {
    // Gathers file names only and needs no board instance, just the machine's table. A picture
    // that the build steps below load should be listed here too, or it misses the early decoding.
    const BoardTable& table = boardTable(machine);
    std::vector<std::string> files{std::string(table.reels.sheet),
                                   std::string(table.background),
                                   "assets/graphics/backgroundFrame.png",
                                   "assets/graphics/flyingStar.png",
                                   "assets/graphics/boostBackground.png",
                                   "assets/graphics/levelBarBackground.png",
                                   "assets/graphics/levelBar.png",
                                   "assets/graphics/levelBarFrame.png",
                                   "assets/graphics/star.png",
                                   kLastWinLabel.file};
    // The same test sets onDemand for the borders in buildPieces; the two must agree, or a board
    // would decode a sheet it never shows or wait for one it does.
    if (bordersRun(table))
        files.emplace_back(kBorderSheet);
    for (const BarButton& button : barButtons()) {
        files.emplace_back(button.face.image);
        files.emplace_back(button.face.pressed);
    }
    for (const PictureLook& look : kStatusPictures)
        files.emplace_back(look.file);
    if (!table.sparkle.empty())
        files.emplace_back(table.sparkle);
    files.emplace_back(SceneBonus::kSparkleSheet);
    // Each feature is made just to name its pictures and is dropped at once, so addPictures has to
    // work on a feature that has not been built into a board.
    for (FeatureMaker make : table.features)
        make()->addPictures(files);
    return files;
}

// The order matters. The machine comes first because the panel, the status bar and the counters
// read it; the layers come before anything placed in them; updateTotalAmount comes last because it
// writes to texts that buildPieces and buildStatusBar create.
void SceneBoard::create(const SceneParams&) {
    ImageStore& store = services.graphics.images();
    store.prefetch(picturesOf(table_.machine));
    // The announcements' pictures are kept packed, and made ready when one opens;
    // the sparkles they share stay with the board, so an announcement opens in
    // the frame of its payout without unpacking them.
    store.keepPacked(SceneBonus::pictures());
    announcementSparkles_ = store.load(SceneBonus::kSparkleSheet);
    const RuleContext& rules = *services.rules;
    machine_ = std::make_unique<SlotMachine>(table_.rules(), rules);
    sequence_ = std::make_unique<SpinSequence>(*machine_);
    sequence_->setDurable(true);
    *overlayParams_ = {{"freeSpinNumber", 0}, {"freeSpinTotalWin", 0}, {"levelUpBonus", 0}};

    // One group per listed layer, added lowest first. buildPieces later finds a layer by its
    // position among the view's children, so these groups must be the view's first children and
    // keep this order.
    std::map<Layer, Group*> layers;
    for (Layer layer : table_.layerOrder())
        layers[layer] = view().add<Group>().get();
    // Using at() makes a layer the board does not list throw instead of quietly adding a null
    // entry.
    const auto layerOf = [&](Layer layer) -> Group& { return *layers.at(layer); };

    Props background;
    background.file = std::string(table_.background);
    background.location = Point{0, 0};
    background.scale = {services.board.xScale, services.board.yScale};
    pieces_.background = images_.createImage(layerOf(Layer::Background), background);
    buildReels(layerOf(Layer::Cells));
    buildPieces(view());
    // The panel asks the board through takes before a purchase or a boost switch, so the phase
    // decides about the drawer just as it does about the button bar.
    boostPanel_ = std::make_unique<BoostPanel>(
        images_, layerOf(Layer::Drawer), layerOf(Layer::Badges), services.graphics.metrics().visibleHeight,
        machine_->slotRule.useBoostNumber,
        BoostPanel::Handlers{{},
                             [this] {
                                 if (takes(BoardInput::DrawerBuy))
                                     openGemShop();
                             },
                             [this](const std::string& l) { services.log.line(l); },
                             [this] { return takes(BoardInput::BoostSwitch); }});
    buildStatusBar(layerOf(Layer::Status));
    buildButtons(layerOf(Layer::Buttons));
    loadSounds();
    updateTotalAmount();
}

// Builds the cell matrix column by column, each column with one hidden cell above the visible
// rows, and hands it to Reels. Ids count from 1 while the matrix counts from 0, so cell2.1 is
// spinObject_[1][0].
void SceneBoard::buildReels(Group& layer) {
    const ReelGeometry& g = table_.reels;
    const auto& b = services.board;
    Group& parent = g.cellsInGroup ? *layer.add<Group>() : layer;
    Props cells;
    cells.file = std::string(g.sheet);
    cells.width = g.frameWidth;
    cells.height = g.frameHeight;
    cells.numFrames = g.numFrames;
    cells.align = "topleft";
    // The scale brings one sheet frame to its size on the board: a frame 200 wide meant to show
    // 100 wide, with an xScale of 0.5, asks for 0.25.
    cells.scale = cellScale(b.xScale, b.yScale, b.xScale * g.widthAfterScale / g.frameWidth,
                            b.yScale * g.heightAfterScale / g.frameHeight);
    if (g.namedSequences) {
        // The resting sequence over the whole sheet, then a sequence of its own
        // for every symbol whose win shows several frames.
        const WinEffects& w = table_.winEffects;
        cells.sequence = {SpriteSequence{"seq", 1, g.numFrames, {}, 0, 0}};
        for (const SymbolLook& look : w.looks) {
            std::vector<int> frames;
            for (const FrameRun& run : look.frames) {
                // A run may go down as well as up, and both ends are included. From 5 to 3 with
                // times 2 gives 5, 5, 4, 4, 3, 3 and ends as f reaches 2. Unused entries have
                // times 0 and add nothing.
                const int step = run.to >= run.from ? 1 : -1;
                for (int f = run.from; run.times > 0 && f != run.to + step; f += step)
                    frames.insert(frames.end(), run.times, f);
            }
            // A symbol with one frame or none has nothing to animate and gets no sequence. The
            // others are named by symbol id, so id 7 plays "seq7".
            if (frames.size() > 1)
                cells.sequence.push_back(
                    {"seq" + std::to_string(look.id), 0, 0, frames, w.spriteTime, w.loop});
        }
    }
    Matrix<Point> places(kColumns);
    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= g.totalObject(); ++r)
            places[c - 1].push_back(g.location(c, r));
    }
    cells.location = places;
    spinObject_ = images_.createSpriteMatrix(parent, cells);
    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= g.totalObject(); ++r) {
            spinObject_[c - 1][r - 1]->id = fmt::format("cell{}.{}", c, r);
            centreInSlot(*spinObject_[c - 1][r - 1], b.xScale, b.yScale);
        }
    }
    // One pitch below the last visible cell. With 3 visible rows, a pitch of 100 and a first
    // location at -150, the last row starts at 50 and yMax comes from 150. It goes through place
    // because Reels gets it beside cells already placed on the screen.
    const double yMax = images_.place({0, g.firstLocation.y + g.visibleRows * g.pitch().y}).y;
    reels_ = std::make_unique<Reels>(spinObject_, yMax, g.numSpinFrames, services.cosmetic);
    reels_->showRandomFrames();
}

// Fills the layers between the cells and the bars: borders, frame, tint, sparkles, features, win
// lines, flying stars, the busy sign and two counters. It runs after the layer groups and the
// machine exist, and before updateTotalAmount, which writes to the free spin counter.
void SceneBoard::buildPieces(Group& root) {
    const auto& b = services.board;
    const ReelGeometry& g = table_.reels;
    // Gives null for a layer the board does not list. Borders, Frame, WinLines, FlyingStars, Busy,
    // FreeSpinCounter and Countdown are used directly below, so every board must list them; Tint
    // and Sparkles are needed only where the table turns them on.
    const auto layer = [&](Layer l) -> Group* {
        const auto order = table_.layerOrder();
        const auto it = std::find(order.begin(), order.end(), l);
        return it == order.end() ? nullptr : static_cast<Group*>(root.children()[it - order.begin()].get());
    };

    Props borders;
    borders.file = std::string(kBorderSheet);
    // Where they never run they rest on the sheet's last frame, which is empty: the sheet is not loaded.
    borders.onDemand = !bordersRun(table_);
    borders.width = borders.height = 96;
    borders.numFrames = 30;
    borders.time = 2000;
    borders.loop = 0;  // a winning cell's border runs until the next spin
    borders.align = "topleft";
    borders.initialFrame = 30;
    borders.scale =
        cellScale(b.xScale, b.yScale, b.xScale * g.widthAfterScale / 96, b.yScale * g.heightAfterScale / 96);
    // The places run down each column before the next one starts. The loop over the made sprites
    // relies on this order to tell their columns apart.
    std::vector<Point> places;
    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= g.totalObject(); ++r)
            places.push_back(g.location(c, r));
    }
    borders.location = places;
    const std::vector<SpritePtr> made = images_.createSpriteArray(*layer(Layer::Borders), borders);
    covers_.borders.assign(kColumns, {});
    for (std::size_t i = 0; i < made.size(); ++i) {
        centreInSlot(*made[i], b.xScale, b.yScale);
        // With 4 cells to a column, sprite 5 falls in column index 1. That column already holds
        // one border, so the sprite becomes border2.2.
        const auto column = i / static_cast<std::size_t>(g.totalObject());
        made[i]->id = fmt::format("border{}.{}", column + 1, covers_.borders[column].size() + 1);
        covers_.borders[column].push_back(made[i]);
    }

    Props frame;
    frame.file = std::string("assets/graphics/backgroundFrame.png");
    frame.location = Point{0, 0};
    frame.scale = {b.xScale, b.yScale};
    images_.createImage(*layer(Layer::Frame), frame);

    if (table_.tint) {
        const ScreenMetrics& m = services.graphics.metrics();
        auto tint = layer(Layer::Tint)->add<Rect>(m.visibleWidth, m.visibleHeight, table_.tintColor);
        tint->setPosition(b.xCenter, b.yCenter);
        // The tint rests in one of two ways: invisible with its full alpha already set, or visible
        // with alpha 0. Whatever shows it must change the matching property, as the other one is
        // already in place.
        tint->alpha = table_.tintHidden ? table_.tintAlpha : 0;
        tint->isVisible = !table_.tintHidden;
        tint->id = "tintOverlay";
        pieces_.tint = tint;
        pieces_.named.push_back(tint);
    }
    if (!table_.sparkle.empty()) {
        Props sparkle;
        sparkle.file = std::string(table_.sparkle);
        sparkle.scale = cellScale(b.xScale, b.yScale, b.xScale * g.widthAfterScale / 463,
                                  b.yScale * g.heightAfterScale / 463);
        sparkle.alpha = 0;
        covers_.sparkles.assign(kColumns, {});
        for (int c = 1; c <= kColumns; ++c) {
            for (int r = 1; r <= g.totalObject(); ++r) {
                // The sparkle sits towards the upper right of its cell, three quarters of a pitch
                // across and one quarter down. With a pitch of 100 that is 75 right and 25 down
                // from the cell's corner.
                sparkle.location = Point{g.firstLocation.x + (c - 1 + 0.75) * g.pitch().x,
                                         g.firstLocation.y + (r - 2 + 0.25) * g.pitch().y};
                covers_.sparkles[c - 1].push_back(images_.createImage(*layer(Layer::Sparkles), sparkle));
            }
        }
    }
    // Features get the lookup rather than a fixed group, so each can ask for the layers it needs.
    // They are built after the borders, tint and sparkles, which are therefore in place by then.
    buildFeatures(layer);
    buildWinLines(*layer(Layer::WinLines));

    Props star;
    star.file = std::string("assets/graphics/flyingStar.png");
    star.scale = {b.xScale, b.yScale};
    star.alpha = 0;
    star.location = Point{0, 0};
    // The stars are made once and rest at alpha 0, ready to be shown without creating images
    // during play.
    for (int i = 0; i < kFlyingStars; ++i)
        flyingStars_.push_back(images_.createImage(*layer(Layer::FlyingStars), star));

    busy_ = layer(Layer::Busy)->add<ActivityIndicator>(24, GlobalVariable::RouletteWhite);
    busy_->setPosition(b.xCenter, b.yCenter);
    busy_->isVisible = false;
    // The number shown is one more than the free spins left, so 9 left reads 10. updateTotalAmount
    // uses the same sum, and the two must stay alike.
    status_.freeSpinCounter.text =
        images_.createText(*layer(Layer::FreeSpinCounter),
                           textProps(kFreeSpinCounter, commaOf(machine_->spinSetting.freespinLeft + 1)));
    status_.freeSpinCounter.text->isVisible = false;
    // Created empty; refreshCountdown then writes the time, so the text has to exist before that
    // call.
    status_.countdown.text = images_.createText(*layer(Layer::Countdown), textProps(kCountdownText, ""));
    refreshCountdown();
}

void SceneBoard::buildStatusBar(Group& layer) {
    const auto& b = services.board;
    for (const PictureLook& look : kStatusPictures) {
        ImagePtr picture = images_.createImage(layer, pictureProps(look, b));
        // Compares addresses, which works because look refers to the array's own element. The coin
        // must stay second in kStatusPictures, or coinIcon would point at another picture.
        if (&look == &kStatusPictures[1])
            status_.coinIcon = picture;
    }
    const GameSettings& s = gameSettings;
    status_.coins.text = images_.createText(layer, textProps(kCoinsText, commaOf(s.totalAmount)));
    status_.gems.text = images_.createText(layer, textProps(kGemsText, commaOf(s.totalGem)));
    status_.totalBet.text =
        images_.createText(layer, textProps(kTotalBetText, commaOf(machine_->totalBet())));
    images_.createImage(layer, pictureProps(kLastWinLabel, b));
    status_.lastWin.text = images_.createText(layer, textProps(kLastWinText, "0"));
    images_.createImage(
        layer,
        pictureProps({"assets/graphics/levelBarBackground.png", kLevelBarAt, "left", Scaling::LevelBar}, b));
    status_.levelFill = images_.createImage(
        layer, pictureProps({"assets/graphics/levelBar.png", kLevelBarAt, "left", Scaling::LevelBar}, b));
    images_.createImage(
        layer,
        pictureProps({"assets/graphics/levelBarFrame.png", kLevelBarAt, "left", Scaling::LevelBar}, b));
    status_.levelStar = images_.createImage(
        layer, pictureProps({"assets/graphics/star.png", kLevelBarAt, "center", Scaling::HalfMScale}, b));
    // The text starts empty because refreshLevel fills it. That call also scales levelFill, so
    // both must exist by now.
    status_.level = images_.createText(layer, textProps(kLevelText, ""));
    refreshLevel();
}

// Collects a definition for each bar button, creates them all in one go, then adds what shares
// their layer: the reel tap area, the two spin pictures and the autoplay parts.
void SceneBoard::buildButtons(Group& layer) {
    const auto& b = services.board;
    Props bar;
    bar.scale = {b.xScale / 2, b.yScale / 2};
    for (const BarButton& button : barButtons()) {
        buttonInput_[button.face.name] = button.input;
        // A button without an action is wired to SpinEvent, which receives every touch event
        // itself instead of only a finished release.
        if (!button.action) {
            addButton(bar, button.face, [this](const TouchEvent& e) { SpinEvent(e); });
            continue;
        }
        // A press the phase does not take does nothing.
        addButton(bar, button.face,
                  releaseHandler(
                      services.log, button.face.name,
                      [this, input = button.input, action = button.action] {
                          // The phase is asked at the moment of the release, not when the button
                          // was built or pressed, so a press that outlasts a phase change is
                          // judged by the new phase.
                          if (takes(input))
                              (this->*action)();
                      },
                      button.logRelease));
    }
    boardButton_ = images_.newGeneralButtonArray(layer, bar);

    buildReelStop(layer);
    // Both pictures lie at the spin button's place and start hidden. They are created after the
    // buttons, so they draw above the spin button when shown.
    const Point spinAt = barButtons()[kSpinButton].face.at;
    for (auto [image, target, id] : {std::tuple{"assets/graphics/spinAuto.png", &spinAuto_, "SpinAuto"},
                                     std::tuple{"assets/graphics/spinFree.png", &spinFree_, "SpinFree"}}) {
        Props p;
        p.file = std::string(image);
        p.location = spinAt;
        p.scale = bar.scale;
        p.isVisible = false;
        *target = images_.createImage(layer, p);
        (*target)->id = id;
    }
    buildAutoplay(layer);
}

// The reel window takes a tap while the reels turn, under the bar's buttons.
void SceneBoard::buildReelStop(Group& layer) {
    const ReelGeometry& g = table_.reels;
    Props p;
    p.id = "ReelStop";
    // Whole pitches less the last gap, which lies outside the window. For the height, 3 rows with
    // a pitch of 110 and a gap of 10 give 320.
    p.width = kColumns * g.pitch().x - g.seperation.x;
    p.height = g.visibleRows * g.pitch().y - g.seperation.y;
    p.scale = {services.board.xScale, services.board.yScale};
    // Row 1 is the hidden one, so the window's corner is that of row 2.
    p.location = g.location(1, 2);
    p.align = "topleft";
    p.color = GlobalVariable::RouletteBlack;
    reelStop_ = images_.createRect(layer, p);
    // Index 0 is the bottom of the group, so the bar's buttons lie above this area and get a touch
    // first where they overlap it.
    layer.insert(0, reelStop_);
    reelStop_->alpha = 0.01;  // as good as unseen, yet it takes touches
    reelStop_->isVisible = false;
    // A tap counts only if a quick stop was possible both when it began and when it ended. A
    // finger put down before the reels turn therefore stops nothing. The exchange clears the flag,
    // so one press can stop the reels only once.
    reelStop_->setTouchListener([this](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began)
            stopPressed_ = takes(BoardInput::QuickStop);
        if (e.phase == TouchPhase::Ended && std::exchange(stopPressed_, false) &&
            takes(BoardInput::QuickStop))
            quickStop();
        return true;
    });
}

void SceneBoard::loadSounds() {
    const BoardSounds& s = table_.sounds;
    const auto load = [this](std::string_view file) {
        // No file leaves an empty pointer in the slot, so sounds_ keeps the same index for each
        // sound as the table.
        return file.empty() ? SoundPtr{} : services.audio.load(std::string(file));
    };
    for (std::size_t i = 0; i < Sounds::kSize; ++i)
        sounds_.values[i] = load(s.values[i]);
}

// Brings every number on the board in line with the settings and the machine. A text is redrawn
// only when its value has changed, but the features are refreshed on every call, so their refresh
// should bear being called often.
void SceneBoard::updateTotalAmount() {
    const GameSettings& s = gameSettings;
    const auto number = [this](NumberText& text, const TextLook& look, std::int64_t value) {
        if (text.changed(value))
            images_.updateText(*text.text, textProps(look, commaOf(value)));
    };
    number(status_.coins, kCoinsText, s.totalAmount);
    number(status_.gems, kGemsText, s.totalGem);
    number(status_.totalBet, kTotalBetText, machine_->totalBet());
    number(status_.lastWin, kLastWinText, machine_->spinRuntime.lastWin);
    number(status_.freeSpinCounter, kFreeSpinCounter, machine_->spinSetting.freespinLeft + 1);
    for (const auto& feature : features_)
        feature->refresh();
}

// The fill's width follows the score's share of the current level. The ratio is worked out afresh
// from the total score, so the call can be repeated without the bar drifting.
void SceneBoard::refreshLevel() {
    const int level = machine_->level;
    images_.updateText(*status_.level, textProps(kLevelText, std::to_string(level)));
    const double ratio = UtilityBasic::setFillRatio(gameSettings.totalScore, level);
    const ScalePair fill = scaled(Scaling::LevelBar, services.board, ratio);
    status_.levelFill->setScale(fill.x, fill.y);
}

// The time left is worked out from the wall clock and the stored start, not counted down here, so
// late or missed calls do not add up. The text is redrawn only when the value differs from the
// last one.
void SceneBoard::refreshCountdown() {
    const std::int64_t left = FreeCoins::remaining(services.device.wallSeconds(), gameSettings.startTime,
                                                   GlobalVariable::bonusInterval);
    if (status_.countdown.changed(left))
        images_.updateText(*status_.countdown.text,
                           textProps(kCountdownText, FreeCoins::countdownText(left)));
}

}  // namespace kelvarro
