// The title machine's board: its table and its super-spin feature (the
// banner, the rows' sprites sweeping the super symbols along their rows, the
// banner's tilt, the long sprites of all-super columns).

#include <algorithm>

#include "board/BoardFeature.h"
#include "board/machines/Boards.h"
#include "board/machines/PirateJackpotMeter.h"
#include "display/Looks.h"
#include "overlays/SceneInfoPirate.h"
#include "rules/machines/Pirate.h"
#include "runtime/Graphics.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

using enum WinEffect;
using Count = FeaturePiece::Count;
using Placement = FeaturePiece::Placement;

// The title board's win looks by symbol id (roles: 1-9 regular, 10 scatter, 11 wild, 12 jackpot).
constexpr std::array<SymbolLook, 12> kPirateLooks{{
    {1, SpinSparkle, {{{1, 1, 1}}}},
    {2, SpinSparkle, {{{2, 2, 1}}}},
    {3, SpinSparkle, {{{3, 3, 1}}}},
    {4, SpinSparkle, {{{4, 4, 1}}}},
    {5, Spin, {{{5, 5, 1}}}},
    {6, Spin, {{{6, 6, 1}}}},
    {7, Dim, {{{7, 7, 1}}}},
    {8, Dim, {{{8, 8, 1}}}},
    {9, Dim, {{{9, 9, 1}}}},
    {10, OwnSequence, {{{10, 10, 2}}}},
    {11, OwnSequence, {{{11, 11, 1}, {13, 18, 1}, {11, 11, 13}, {13, 18, 1}, {11, 11, 12}}}},
    {12,
     OwnSequenceSparkle,
     {{{12, 12, 16},
       {19, 23, 1},
       {24, 24, 8},
       {23, 19, 1},
       {12, 12, 16},
       {19, 23, 1},
       {24, 24, 8},
       {23, 19, 1},
       {12, 12, 1}}}},
}};

// The banner's picture waits 1050 and then moves for 900, so it comes to rest 1950 after the step
// begins.
constexpr double kFrontShake = 1500;
constexpr double kFrontImageDelay = 0.7 * 1500;
constexpr double kFrontImageMove = 0.6 * 1500;
constexpr double kFrontImageAway = 100;  // off the left edge
constexpr double kSpreadShake = 1000;
// Each super row adds kRowStagger to the running delay in spread(), and each one below row 2 adds
// kTiltStagger as well.
constexpr double kRowStagger = 500;
constexpr double kTiltStagger = 100;
constexpr double kTiltTime = 100;
constexpr double kTiltPerRow = 20;  // degrees
constexpr double kRowSweep = 1000;
// Counted from the delay left after the last row's stagger was added, so the last sweep of 1000 is
// over before the sprites are stopped.
constexpr double kStopAfterLastRow = 1200;
constexpr double kFrontImageLeave = 500;
constexpr double kFrontImageShrink = 2.8;

// Three cells and two gaps, plus a tenth of a cell so the sprite reaches past the column: cells
// 100 high with gaps of 10 give 330.
double longHeight(const ReelGeometry& g) {
    return 3.1 * g.heightAfterScale + 2 * g.seperation.y;
}

// Lowest first within a layer.
constexpr FeaturePiece kLongBack{Layer::LongSprites,
                                 "LongBackSprite",
                                 "assets/pirate/longBackSprite.png",
                                 183,
                                 347,
                                 1,
                                 2000,
                                 "topleft",
                                 Count::PerColumn,
                                 [](const ReelGeometry& g, int i) {
                                     // The anchor is the top left corner, so x is the column's own
                                     // left edge; y starts three quarters of a gap above the grid.
                                     return Placement{
                                         {g.location(i, 2).x, g.firstLocation.y - 0.75 * g.seperation.y},
                                         {g.widthAfterScale, longHeight(g)}};
                                 },
                                 true};
constexpr FeaturePiece kLong{Layer::LongSprites,
                             "LongSprite",
                             "assets/pirate/longSprite.png",
                             779,
                             957,
                             1,
                             1000,
                             "topcenter",
                             Count::PerColumn,
                             [](const ReelGeometry& g, int i) {
                                 // The sprite hangs from its top centre. For column 1 that is 0.6
                                 // of a pitch from the left edge, slightly right of the column's
                                 // middle, and at 2.5 cells wide it spills over the neighbouring
                                 // columns.
                                 return Placement{
                                     {g.firstLocation.x + (i - 0.4) * g.pitch().x, g.firstLocation.y},
                                     {2.5 * g.widthAfterScale, longHeight(g)}};
                             },
                             true};
constexpr FeaturePiece kSuperRow{Layer::SuperRows,
                                 "SuperSpinSprite",
                                 "assets/pirate/superSpinSprite.png",
                                 96,
                                 96,
                                 20,
                                 1000,
                                 "bottomcenter",
                                 Count::PerRow,
                                 [](const ReelGeometry& g, int i) {
                                     // Rows count from one and row 1 lies above the visible grid.
                                     // With the anchor at the bottom, row 2 gives 1.05 pitches
                                     // below the top, just under the first visible row. The x of
                                     // 1.5 pitches is about the middle of column 2, next to the
                                     // super symbol in column 1 that starts the sweep.
                                     return Placement{{g.firstLocation.x + 1.5 * g.pitch().x,
                                                       g.firstLocation.y + (i - 1 + 0.05) * g.pitch().y},
                                                      {1.2 * g.widthAfterScale, 1.2 * g.heightAfterScale}};
                                 },
                                 true};
constexpr FeaturePiece kSuperFront{
    Layer::SuperFront,
    "SuperSpinFrontSprite",
    "assets/pirate/superSpinFrontSprite.png",
    192,
    192,
    30,
    1500,
    "centerright",
    Count::One,
    [](const ReelGeometry& g, int) {
        // Both sides come from the cell width, so the sprite stays square like its 192 by 192
        // frames whatever the cell's height.
        return Placement{{-0.2 * 80, 0}, {6 * g.widthAfterScale, 6 * g.widthAfterScale}, 1, true};
    },
    true};
constexpr FeaturePiece kSuperFrontImage{Layer::SuperFrontImage,
                                        "SuperSpinFrontImage",
                                        "assets/pirate/superImage.png",
                                        0,
                                        0,
                                        0,
                                        0,
                                        "center",
                                        Count::One,
                                        [](const ReelGeometry&, int) {
                                            return Placement{{0, 0.5 * 45}, {}, 1 / kFrontImageShrink};
                                        }};
// addPictures walks this list, but build() names each piece itself, so a new piece has to be added
// in both places.
constexpr std::array<const FeaturePiece*, 5> kSuperSpinPieces{&kLongBack, &kLong, &kSuperRow, &kSuperFront,
                                                              &kSuperFrontImage};

// Gives null when the piece is of another type; build() stores the result unchecked.
template <class T>
std::shared_ptr<T> as(const DisplayPtr& piece) {
    return std::dynamic_pointer_cast<T>(piece);
}

// A spin passes through planned(), then the steps SuperFront, SpreadSuperSymbols and LongSprites
// as far as its plan holds them, and the next clearing takes the long sprites away. Each step
// shows sheets that an earlier one began to unpack, so moving a step also means moving its
// unpackAhead call.
class SuperSpin final : public BoardFeature {
  public:
    void addPictures(std::vector<std::string>& files) const override {
        for (const FeaturePiece* piece : kSuperSpinPieces) {
            // Sheets marked onDemand are left out here; loadSheets brings them in when their step
            // begins and releaseSheets lets them go afterwards.
            if (!piece->onDemand)
                files.emplace_back(piece->file);
        }
    }

    void build(FeatureStage& stage, std::vector<DisplayPtr>& named) override {
        stage_ = &stage;
        // The backs are built before the long sprites because both share a layer and the first
        // built lies lowest. Both lists hold column c at index c - 1.
        for (const DisplayPtr& piece : buildPieces(stage, kLongBack, named))
            longBacks_.push_back(as<Sprite>(piece));
        for (const DisplayPtr& piece : buildPieces(stage, kLong, named))
            longs_.push_back(as<Sprite>(piece));
        for (const DisplayPtr& piece : buildPieces(stage, kSuperRow, named)) {
            rows_.push_back(as<Sprite>(piece));
            // The rows' placement does not depend on the row for x, so one value serves them all.
            // stopSprites() puts it back after a sweep has carried a sprite away.
            rowStartX_ = piece->x;
        }
        front_ = as<Sprite>(buildPieces(stage, kSuperFront, named).front());
        restOnLastFrame(stage, kSuperFront, front_);
        frontImage_ = as<Image>(buildPieces(stage, kSuperFrontImage, named).front());
        // Turns about a point left of its centre; rests a little left of the first column.
        frontImage_->anchorX = 0.27;
        frontImage_->anchorY = 0.6;
        const ReelGeometry& g = stage.reels;
        // The picture's x is set directly, so the cell locations go through place() first to get
        // the same coordinates. With columns at 100 and 200 the rest is 100 - 1.1 * 100 = -10.
        const double x1 = stage.images.place(g.location(1, 1)).x;
        const double x2 = stage.images.place(g.location(2, 1)).x;
        frontRestX_ = x1 - 1.1 * (x2 - x1);
        frontImage_->x = frontRestX_;
        Services& s = stage.services;
        bannerSound_ = loadSound(s, "assets/sound/superSpinSoundPirate.wav");
        rowSound_ = loadSound(s, "assets/sound/superSpinFireSoundPirate.wav");
        longSound_ = loadSound(s, "assets/sound/superSpinLongSpriteSound.wav");
    }

    // Each sheet of a super spin is unpacked ahead over the step before the one that shows it.
    void planned(const SpinPlan& plan) override {
        const auto holds = [&plan](SpinStep step) {
            return std::any_of(plan.begin(), plan.end(),
                               [step](const TimedStep& s) { return s.step == step; });
        };
        // Set afresh from each plan, so a spin without long sprites clears what the spin before
        // left. spread() reads it to decide whether to unpack their sheets.
        longSpritesAhead_ = holds(SpinStep::LongSprites);
        // SuperFront is the first step of a super spin, so its sheet has to be started here, with
        // no earlier step of the feature to do it.
        if (holds(SpinStep::SuperFront))
            unpackAhead(*stage_, kSuperFront);
    }

    void present(SpinStep step) override {
        if (step == SpinStep::SuperFront)
            showFront();
        else if (step == SpinStep::SpreadSuperSymbols)
            spread();
        else if (step == SpinStep::LongSprites)
            showLongSprites();
    }

    // longColumns_ tells whether there is anything to undo. On a spin that raised no long sprites
    // it is empty, and neither the loop nor the release of the sheets runs.
    void clear() override {
        for (int c : longColumns_) {
            longBacks_[c - 1]->alpha = 0;
            longs_[c - 1]->alpha = 0;
        }
        if (!longColumns_.empty()) {
            releaseSheets(*stage_, kLongBack, longBacks_);
            releaseSheets(*stage_, kLong, longs_);
        }
        longColumns_.clear();
    }

  private:
    Services& services() const { return stage_->services; }
    double visibleLeft() const { return services().graphics.metrics().visibleLeft; }
    const SlotRule& rule() const { return stage_->machine.slotRule; }

    void showFront() {
        stage_->effects.shakeObject(stage_->background(), kFrontShake);
        playSound(services(), 2, bannerSound_);
        // The sheet has to be loaded before it is played, as stopSprites() released it after the
        // last super spin.
        loadSheets(*stage_, kSuperFront, std::span(&front_, 1));
        playSheet(*front_);
        // The rows' sheet is needed by the next step, so its unpacking uses the time the banner
        // takes.
        unpackAhead(*stage_, kSuperRow);
        // build() left the picture at its rest position, so it is moved off the left edge before
        // sliding in.
        frontImage_->x = visibleLeft() - kFrontImageAway;
        TweenProps in;
        in.x = frontRestX_;
        in.alpha = 1;
        tweenTo(services(), frontImage_, in, kFrontImageDelay, kFrontImageMove);
    }

    // The rules have spread the super symbols already; the rows' sprites sweep
    // them in one row after another, the lower rows tilting the banner.
    void spread() {
        stage_->effects.shakeObject(stage_->background(), kSpreadShake);
        loadSheets(*stage_, kSuperRow, rows_);
        if (longSpritesAhead_) {
            unpackAhead(*stage_, kLongBack);
            unpackAhead(*stage_, kLong);
        }
        const Grid& grid = rule().endingFrameIndex;
        double d = 0;
        // Row 1 lies above the view and is skipped; a row takes part when its cell in column 1 is
        // super. With rows 2, 3 and 4 all super, they start at 0, 500 and 1100, the running delay
        // ends at 1700 and the sprites stop at 2900. With row 2 alone, the stop comes at 1700.
        for (int row = 2; row <= grid.rows(); ++row) {
            if (grid.at(1, row) != rule().superIndex)
                continue;
            after(d, [this, row] { spreadRow(row); });
            if (row > 2) {
                after(d, [this, row] { tilt(row); });
                d += kTiltStagger;
            }
            d += kRowStagger;
        }
        stage_->timer(d + kStopAfterLastRow, [this] { stopSprites(); });
    }

    // A delay of zero runs the action within the call, so the first row starts together with the
    // shake instead of waiting for a timer.
    void after(double delay, Scheduler::Callback action) {
        if (delay <= 0)
            action();
        else
            stage_->timer(delay, std::move(action));
    }

    void spreadRow(int row) {
        playSound(services(), 2, rowSound_);
        const ScreenMetrics& m = services().graphics.metrics();
        const SpritePtr& sprite = rows_[row - 1];
        playSheet(*sprite);
        TweenProps away;
        // The target is the right edge of the visible screen, which may lie beyond the grid, so
        // the sprite crosses all the columns.
        away.x = m.visibleLeft + m.visibleWidth;
        tweenTo(services(), sprite, away, 0, kRowSweep);
        const int super = rule().superIndex;
        for (const WinCell& cell : stage_->machine.spreadCells) {
            if (cell.row != row)
                continue;
            // The cell turns as the sprite passes over it.
            const int column = cell.column;
            // The delay grows by a seventh of the sweep per column: column 2 turns at about 429
            // and column 5 at about 857, both before the sprite arrives at 1000. The rules already
            // hold the super symbol there, so until then the picture lags behind the grid.
            stage_->timer(kRowSweep * (column + 1) / 7, [this, column, row, super] {
                stage_->cells[column - 1][row - 1]->setFrame(super);
            });
        }
    }

    void tilt(int row) {
        TweenProps tilt;
        // The angle is a final rotation, not an addition: row 3 gives 20 and row 4 gives 40. If
        // row 3 is not super, row 4 still tilts the banner to 40.
        tilt.rotation = (row - 2) * kTiltPerRow;
        tweenTo(services(), frontImage_, tilt, 0, kTiltTime);
    }

    void stopSprites() {
        for (const SpritePtr& sprite : rows_) {
            // Cancelling comes first, since a sweep still running would overwrite the x set below.
            services().tweens.cancelObject(sprite.get());
            sprite->alpha = 0;
            sprite->pause();
            sprite->x = rowStartX_;
        }
        // The sheets are released once their sprites are hidden and paused, so nothing on screen
        // is still drawing from them.
        releaseSheets(*stage_, kSuperRow, rows_);
        front_->alpha = 0;
        front_->pause();
        releaseSheets(*stage_, kSuperFront, std::span(&front_, 1));
        TweenProps away;
        // The banner's picture straightens, fades and slides off to the left in one tween, ready
        // for showFront() to bring it in again.
        away.rotation = 0;
        away.alpha = 0;
        away.x = visibleLeft() - kFrontImageAway;
        tweenTo(services(), frontImage_, away, 0, kFrontImageLeave);
    }

    // Reads the ending grid, which already includes the spread symbols, so a column filled by the
    // sweep counts. One other symbol in the visible rows is enough to fail it.
    bool isSuperColumn(int column) const {
        const Grid& grid = rule().endingFrameIndex;
        for (int row = 2; row <= grid.rows(); ++row) {
            if (grid.at(column, row) != rule().superIndex)
                return false;
        }
        return true;
    }

    void showLongSprites() {
        playSound(services(), 2, longSound_);
        loadSheets(*stage_, kLongBack, longBacks_);
        loadSheets(*stage_, kLong, longs_);
        const Grid& grid = rule().endingFrameIndex;
        for (int c = 1; c <= kColumns; ++c) {
            if (!isSuperColumn(c))
                continue;
            // The cells beneath are hidden so that their symbols do not show around or through the
            // long sprites; row 1, outside the view, is left alone.
            for (int row = 2; row <= grid.rows(); ++row)
                stage_->cells[c - 1][row - 1]->alpha = 0;
            playSheet(*longBacks_[c - 1]);
            playSheet(*longs_[c - 1]);
            // Noted from one, as clear() expects, so that it hides exactly the columns raised
            // here.
            longColumns_.push_back(c);
        }
    }

    FeatureStage* stage_ = nullptr;
    std::vector<SpritePtr> rows_, longBacks_, longs_;  // one per grid row; one per column
    double rowStartX_ = 0;
    SpritePtr front_;
    ImagePtr frontImage_;
    double frontRestX_ = 0;
    std::vector<int> longColumns_;   // shown until the next spin's clearing
    bool longSpritesAhead_ = false;  // this spin shows them
    SoundPtr bannerSound_, rowSound_, longSound_;
};

// The jackpot meter is a feature of its own with its maker in another file; it shares no state
// with SuperSpin here.
constexpr std::array<FeatureMaker, 2> kFeatures{
    [] { return std::unique_ptr<BoardFeature>(std::make_unique<SuperSpin>()); }, makePirateJackpotMeter};

// Works on a copy of the shared sounds, so the opening sound changes for this board alone.
constexpr BoardSounds withPirateSounds(BoardSounds s) {
    s[BoardSound::Open] = "assets/sound/openSoundPirate.wav";
    return s;
}

// LongSprites, SuperRows, SuperFront and SuperFrontImage have to be in the layer list because the
// super-spin pieces are placed on them. The 23 after the list is the number of layers in it, so
// adding or dropping one changes both.
const BoardTable kPirate{
    MachineId::Pirate,
    pirateDefinition,
    "assets/pirate/background.png",
    {3,
     "assets/pirate/slotGraphics.png",
     173,
     173,
     36,
     12,
     1.05 * 80,
     1.78 * 45,
     {0.1 * 80, 0.1 * 45},
     eighths(-2.81, -2.67),
     true,
     true},
    withPirateSounds(kSharedSounds),
    {false, true, 5, true, true, true, 5},
    {4000, 5, 8, {1, 2, 5, 6}, kPirateLooks},
    true,
    SceneInfoPirate::kName,
    "ScenePirateVideo",
    "ScenePirateFreeCoins",
    {Layer::Background,      Layer::Cells,         Layer::Borders,
     Layer::Frame,           Layer::LongSprites,   Layer::WinLines,
     Layer::JackpotFrame,    Layer::JackpotCovers, Layer::SuperRows,
     Layer::SuperFront,      Layer::Sparkles,      Layer::SuperFrontImage,
     Layer::Drawer,          Layer::Badges,        Layer::Status,
     Layer::JackpotTexts,    Layer::FlyingStars,   Layer::Buttons,
     Layer::FreeSpinCounter, Layer::Countdown,     Layer::CoinShower,
     Layer::CoinFlights,     Layer::Busy},
    23,
    false,
    GlobalVariable::RouletteBlack,
    0,
    false,
    "assets/pirate/sparkle.png",
    kFeatures,
    ReviewPrompt::GoodWinAtSteadyLevel,
    false,
};

}  // namespace

// Returns the same constant table on each call, so the reference can be held for the program's
// lifetime.
const BoardTable& pirateBoard() {
    return kPirate;
}

}  // namespace kelvarro
