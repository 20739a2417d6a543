// The features between the reels' stop and the evaluation, at the steps the
// spin cycle runs: the title board's super spin (banner, row sprites sweeping
// the super symbols along their rows, the banner's tilt, the long sprites of
// all-super columns), jaguar's split-symbol announcement and the deer's fire
// column (tint, fire sprite, stack picture, held covers).
#include "board/SceneBoard.h"
#include "runtime/Graphics.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

// Title board.
constexpr double kFrontShake = 1500;
// The banner waits 1050 ms and moves for 900, so it arrives at 1950 ms, 450 after the 1500 ms
// front sheet has ended.
constexpr double kFrontImageDelay = 0.7 * 1500;
constexpr double kFrontImageMove = 0.6 * 1500;
constexpr double kFrontImageAway = 100;  // off the left edge
constexpr double kSpreadShake = 1000;
constexpr double kRowStagger = 500;
constexpr double kTiltStagger = 100;
constexpr double kTiltTime = 100;
constexpr double kTiltPerRow = 20;  // degrees
constexpr double kRowSweep = 1000;
constexpr double kStopAfterLastRow = 1200;
constexpr double kFrontImageLeave = 500;
// Jaguar.
constexpr double kSplitFadeOutDelay = 350, kSplitFadeInDelay = 750, kSplitFade = 500;
constexpr double kSplitShown = 2000;
constexpr double kSplitSpriteAt = 300, kSplitSpriteTime = 1000;
// Deer.
constexpr double kFireShake = 1000;
// Equal to the Fire record's sheet time, so the sprite is hidden as its one pass ends.
constexpr double kFireTime = 1200;

// Raises the alpha first, since pieces rest transparent. It does not hide the sprite again;
// callers such as showFireEffect set a timer for that.
void playSheet(Sprite& sprite) {
    sprite.alpha = 1;
    sprite.setSequence("seq");
    sprite.play();
}

}  // namespace

// Only starts a step. What it shows runs on after the return, through tweens and timers.
void SceneBoard::presentStep(SpinStep step) {
    switch (step) {
        case SpinStep::SuperFront:
            showSuperSpinFront();
            return;
        case SpinStep::SpreadSuperSymbols:
            spreadSuperSymbols();
            return;
        case SpinStep::LongSprites:
            showLongSprites();
            return;
        case SpinStep::SplitSymbol:
            showSplitSymbolImage();
            return;
        case SpinStep::FireRespins:
            startFireRespins();
            return;
        case SpinStep::Payout:
            return;
    }
}

void SceneBoard::showSuperSpinFront() {
    effects_.shakeObject(pieces_.background, kFrontShake);
    play(2, sounds_[BoardSound::SuperSpin]);
    playSheet(*pieces_.superFront);
    const ImagePtr& image = pieces_.superFrontImage;
    // Set anew each time, so the move starts off screen wherever the banner was left.
    image->x = services.graphics.metrics().visibleLeft - kFrontImageAway;
    TweenProps in;
    in.x = pieces_.superFrontRestX;
    in.alpha = 1;
    tween(image, in, kFrontImageDelay, kFrontImageMove);
}

// The rules have spread the super symbols already; the rows' sprites sweep
// them in one row after another, the lower rows tilting the banner.
void SceneBoard::spreadSuperSymbols() {
    effects_.shakeObject(pieces_.background, kSpreadShake);
    const SlotRule& rule = machine_->slotRule;
    const Grid& grid = rule.endingFrameIndex;
    // The running start time of the next row. With rows 2, 3 and 4 all super, they start at 0, 500
    // and 1100 ms, d ends at 1700 and the clean-up runs at 2900.
    double d = 0;
    for (int row = 2; row <= grid.rows(); ++row) {
        // Column 1 alone decides whether a row is swept.
        if (grid.at(1, row) != rule.superIndex)
            continue;
        after(d, [this, row] { spreadSuperRow(row); });
        // Row 2 leaves the banner level, so it adds neither a tilt nor the extra 100 ms.
        if (row > 2) {
            after(d, [this, row] { tiltSuperFrontImage(row); });
            d += kTiltStagger;
        }
        d += kRowStagger;
    }
    // Set even when no row qualified; it then runs at 1200 ms and the banner still leaves.
    timer(d + kStopAfterLastRow, [this] { stopSuperSpinSprites(); });
}

// Sweeps one row's sprite to the right edge of the visible screen and turns that row's spread
// cells on the way. Rows count from 1, hence row - 1 as the index.
void SceneBoard::spreadSuperRow(int row) {
    play(2, sounds_[BoardSound::SuperSpinFire]);
    const ScreenMetrics& m = services.graphics.metrics();
    const SpritePtr& sprite = pieces_.superRows[row - 1];
    playSheet(*sprite);
    TweenProps away;
    away.x = m.visibleLeft + m.visibleWidth;
    tween(sprite, away, 0, kRowSweep);
    const int super = machine_->slotRule.superIndex;
    for (const WinCell& cell : machine_->spreadCells) {
        if (cell.row != row)
            continue;
        // The cell turns as the sprite passes over it.
        const int column = cell.column;
        // The sweep is cut into sevenths: column 1 turns at about 286 ms and column 5 at about
        // 857. The values are captured by copy because the loop's variables are gone when the
        // timer fires.
        timer(kRowSweep * (column + 1) / 7,
              [this, column, row, super] { spinObject_[column - 1][row - 1]->setFrame(super); });
    }
}

// The angle depends on the row alone, not on earlier tilts: row 3 gives 20 degrees and row 4 gives
// 40, even if row 3 was skipped.
void SceneBoard::tiltSuperFrontImage(int row) {
    TweenProps tilt;
    tilt.rotation = (row - 2) * kTiltPerRow;
    tween(pieces_.superFrontImage, tilt, 0, kTiltTime);
}

void SceneBoard::stopSuperSpinSprites() {
    for (const SpritePtr& sprite : pieces_.superRows) {
        // Cancelled before x is reset, or a sweep still running would move the sprite away again.
        services.tweens.cancelObject(sprite.get());
        sprite->alpha = 0;
        sprite->pause();
        sprite->x = pieces_.superRowStartX;
    }
    pieces_.superFront->alpha = 0;
    pieces_.superFront->pause();
    TweenProps away;
    // showSuperSpinFront sets no rotation, so the banner has to be levelled here for the next
    // super spin.
    away.rotation = 0;
    away.alpha = 0;
    away.x = services.graphics.metrics().visibleLeft - kFrontImageAway;
    tween(pieces_.superFrontImage, away, 0, kFrontImageLeave);
}

// Row 1, the hidden one, is left out; a single other symbol below it is enough for false.
bool SceneBoard::isSuperColumn(int column) const {
    const SlotRule& rule = machine_->slotRule;
    const Grid& grid = rule.endingFrameIndex;
    for (int row = 2; row <= grid.rows(); ++row) {
        if (grid.at(column, row) != rule.superIndex)
            return false;
    }
    return true;
}

void SceneBoard::showLongSprites() {
    play(2, sounds_[BoardSound::SuperSpinLongSprite]);
    const Grid& grid = machine_->slotRule.endingFrameIndex;
    for (int c = 1; c <= kColumns; ++c) {
        if (!isSuperColumn(c))
            continue;
        // The cells would otherwise show along with the long sprites. longColumns keeps which
        // columns were hidden this way.
        for (int row = 2; row <= grid.rows(); ++row)
            spinObject_[c - 1][row - 1]->alpha = 0;
        playSheet(*pieces_.longBacks[c - 1]);
        playSheet(*pieces_.longs[c - 1]);
        shown_.longColumns.push_back(c);
    }
}

// Does nothing on a board without a tint. With tintHidden only isVisible changes and the alpha is
// left alone.
void SceneBoard::showTint(bool on) {
    if (!pieces_.tint)
        return;
    if (table_.tintHidden) {
        pieces_.tint->isVisible = on;
    } else {
        pieces_.tint->alpha = on ? table_.tintAlpha : 0;
    }
}

// The first picture fades out from 350 to 850 ms and the second in from 750 to 1250, so they
// overlap for 100 ms. The sprite plays from 300 to 1300 over both, and at 2000 the second picture
// and the tint go.
void SceneBoard::showSplitSymbolImage() {
    play(2, sounds_[BoardSound::SuperSpinImage]);
    // An earlier run's fade left it at 0, so it is raised again before the new fade.
    pieces_.splitBefore->alpha = 1;
    showTint(true);
    TweenProps out, in;
    out.alpha = 0;
    in.alpha = 1;
    tween(pieces_.splitBefore, out, kSplitFadeOutDelay, kSplitFade);
    tween(pieces_.splitAfter, in, kSplitFadeInDelay, kSplitFade);
    timer(kSplitShown, [this] {
        pieces_.splitAfter->alpha = 0;
        showTint(false);
    });
    timer(kSplitSpriteAt, [this] { playSheet(*pieces_.splitSprite); });
    timer(kSplitSpriteAt + kSplitSpriteTime, [this] { pieces_.splitSprite->alpha = 0; });
}

void SceneBoard::startFireRespins() {
    showTint(true);
    // The loop is on channel 1, so it plays on when showFireEffect stops channel 2.
    play(1, sounds_[BoardSound::SuperspinBackground], Audio::kForever);
    showFireEffect();
}

// Used at the start of the fire and again for each re-spin's covers. The fire sprite goes after
// 1200 ms, while the stack picture stays on show.
void SceneBoard::showFireEffect() {
    effects_.shakeObject(pieces_.background, kFireShake);
    if (services.audio.isPlaying(2))
        services.audio.stop(2);
    playSheet(*pieces_.fire);
    pieces_.stack->alpha = 1;
    timer(kFireTime, [this] {
        pieces_.fire->alpha = 0;
        pieces_.fire->pause();
    });
}

// Each re-spin's payout holds the fire and wild cells the rules kept.
void SceneBoard::showRespinCovers() {
    // Emptied before refilling, so a cell held through several re-spins is listed once.
    shown_.fireVisibleIndex.clear();
    shown_.wildVisibleIndex.clear();
    const int fire = machine_->slotRule.fireIndex;
    for (const WinCell& cell : machine_->heldCells) {
        // A held symbol that is not fire is treated as wild. The cell at column 3, row 2 lights
        // the cover at [2][1].
        const bool isFire = cell.symbol == fire;
        (isFire ? covers_.fire : covers_.wild)[cell.column - 1][cell.row - 1]->alpha = 1;
        (isFire ? shown_.fireVisibleIndex : shown_.wildVisibleIndex).push_back({cell.column, cell.row});
    }
    showFireEffect();
}

// Puts out only the covers named in the two lists, so a cover lit elsewhere must be listed there
// too.
void SceneBoard::endFireSequence() {
    showTint(false);
    for (const CellRef& cell : shown_.fireVisibleIndex)
        covers_.fire[cell.column - 1][cell.row - 1]->alpha = 0;
    for (const CellRef& cell : shown_.wildVisibleIndex)
        covers_.wild[cell.column - 1][cell.row - 1]->alpha = 0;
    // Cleared last, because the loops above need the cells.
    shown_.fireVisibleIndex.clear();
    shown_.wildVisibleIndex.clear();
}

}  // namespace kelvarro
