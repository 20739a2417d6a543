#pragma once
// What differs between the three boards, as data the board template reads:
// the reel geometry and sheet, the pictures and sounds, the per-board names and
// the points where the spin cycle of one machine departs from the others.
#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "core/EnumArray.h"
#include "core/GlobalVariable.h"
#include "core/MachineId.h"
#include "display/Looks.h"
#include "rules/MachineDefinition.h"
#include "runtime/Geometry.h"

namespace kelvarro {

struct ReelGeometry {
    int visibleRows;
    std::string_view sheet;
    double frameWidth, frameHeight;  // one frame of the sheet, pixels
    int numFrames;                   // frames in the sheet
    int numSpinFrames;               // frames drawn while spinning
    double widthAfterScale, heightAfterScale;
    Point seperation;
    Point firstLocation;
    bool namedSequences;  // cells play named frame sequences (title and jaguar)
    bool cellsInGroup;    // the cells sit in a group of their own

    int totalObject() const { return visibleRows + 1; }
    Point pitch() const { return {widthAfterScale + seperation.x, heightAfterScale + seperation.y}; }
    // Board position of cell (column, row), rows from 1 (the hidden one), top-left corner.
    Point location(int column, int row) const {
        return {firstLocation.x + (column - 1) * pitch().x, firstLocation.y + (row - 2) * pitch().y};
    }
};

// The board's own sounds (the features play theirs); an empty file plays nothing there.
enum class BoardSound {
    Open,
    Background,
    FreespinBackground,
    Win,
    WinBig,
    WinHuge,
    Bet,  // both bet buttons
    MegaWin,
    Count
};
// Each sound's file, by name.
using BoardSounds = EnumArray<BoardSound, std::string_view>;

// What every board plays unless its table says otherwise.
inline constexpr BoardSounds kSharedSounds = [] {
    BoardSounds s;
    s[BoardSound::Open] = "assets/sound/openSound.wav";
    s[BoardSound::Background] = "assets/sound/spinBackgroundSound.wav";
    s[BoardSound::FreespinBackground] = "assets/sound/freespinSound.wav";
    s[BoardSound::Win] = "assets/sound/openSound.wav";
    s[BoardSound::WinBig] = "assets/sound/winBigSound.wav";
    s[BoardSound::WinHuge] = "assets/sound/winHugeSound.wav";
    s[BoardSound::Bet] = "assets/sound/winLineSound.wav";
    s[BoardSound::MegaWin] = "assets/sound/megaWinSound.wav";
    return s;
}();

// How a winning cell shows its win.
enum class WinEffect {
    OwnSequence,         // the symbol's own frame sequence
    OwnSequenceSparkle,  // its own sequence and the sparkle picture turning over it
    Spin,                // flips about the vertical axis, twice per pass
    Dim,                 // fades out and back, twice per pass
    SpinSparkle,         // one flip per pass and the sparkle picture
};
std::string_view winEffectName(WinEffect effect);  // also the tag of its tweens

// Frames `from` to `to` one by one (either way), each shown `times` times; times 0 ends the list.
struct FrameRun {
    int from = 0, to = 0, times = 0;
};
struct SymbolLook {
    int id;
    WinEffect effect;
    std::array<FrameRun, 9> frames;
};

struct WinEffects {
    double spriteTime;                  // ms per pass of an effect
    int loop;                           // passes
    double stepDivisor;                 // a flip or a fade step lasts spriteTime / stepDivisor
    std::array<int, 4> stepPoints;      // when the four steps start, in steps from the pass's start
    std::span<const SymbolLook> looks;  // by symbol id; empty: the cells show no effect
};

// How a machine's spin cycle departs from the title board's.
struct CycleDifferences {
    bool spinAnalytics;           // jaguar's per-spin events
    bool stopEffectsAtSpinStart;  // channel 2 stopped when a spin starts
    double hugeWinFactor;         // win >= factor x total bet plays the huge-win sound
    bool lineWinSounds;           // the win sounds after the evaluation
    bool enableAfterTimer;        // buttons back on a 10 ms timer (held by the jackpot step)
    bool jackpotStep;             // the after-spin jackpot step
    int pausedTimers;             // 5: every named timer; 3: review, autospin, free spin
};

// The board's layers, each a group of its own; a board lists the ones it has,
// lowest first.
enum class Layer {
    Background,
    Tint,
    Cells,
    FireCovers,
    WildCovers,
    StackImage,
    Borders,
    Frame,
    FireSprite,
    LongSprites,
    WinLines,
    JackpotFrame,
    JackpotCovers,
    SuperRows,
    SuperFront,
    Sparkles,
    SplitImages,
    SuperSprite,
    Drawer,
    Badges,
    Status,
    JackpotTexts,
    FlyingStars,
    Buttons,
    FreeSpinCounter,
    Countdown,
    SuperFrontImage,
    CoinShower,
    CoinFlights,
    Busy,
};
inline constexpr std::size_t kMaxLayers = 24;

// How a board offers the review prompt after a spin.
enum class ReviewPrompt {
    GoodWinAtSteadyLevel,  // counted good wins at an unchanged level; its events logged
    ByChance,              // a chance that shrinks after each prompt; silent
};

class BoardFeature;
using FeatureMaker = std::unique_ptr<BoardFeature> (*)();

struct BoardTable {
    MachineId machine;
    const MachineDefinition& (*rules)();  // the machine's rules the board plays
    std::string_view background;
    ReelGeometry reels;
    BoardSounds sounds;
    CycleDifferences cycle;
    WinEffects winEffects;
    bool framedLines;  // lines frame the winning cells (else they pass through every cell's centre)
    std::string_view payTableScene;
    std::string_view videoPlacement;
    std::string_view freeCoinsPlacement;
    std::array<Layer, kMaxLayers> layers;
    std::size_t layerCount;
    bool tint;  // a full-screen tint for the features
    Color tintColor;
    double tintAlpha;
    bool tintHidden;           // hidden at rest (else transparent)
    std::string_view sparkle;  // a sparkle picture per cell, for the sparkling win looks (empty: none)
    std::span<const FeatureMaker> features;  // the board's features, each an object of its own
    ReviewPrompt review;
    bool freeCoinsAtOnce;  // the free coins paid at once (else counted up)

    std::span<const Layer> layerOrder() const { return {layers.data(), layerCount}; }
};

// A winning cell's border runs on the boards whose cells show no effect of their own.
inline bool bordersRun(const BoardTable& table) {
    return table.winEffects.looks.empty();
}

// The registry: every machine's board table, by id.
const BoardTable& boardTable(MachineId machine);

}  // namespace kelvarro
