#pragma once
// A feature of a board as one object: the pieces it builds into the board's
// layers, what it shows at the spin's steps, what it clears before the next
// spin and what it adds to the board's dump. A machine's board table lists
// the features its board has; the template knows none of them by name.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <vector>

#include "board/BoardTable.h"
#include "core/Scheduler.h"
#include "display/UtilityImage.h"
#include "display/UtilitySpecialEffect.h"
#include "rules/Jackpot.h"
#include "rules/SpinSequence.h"
#include "runtime/Audio.h"

namespace kelvarro {

struct Services;

// What a feature may reach of the board it is on.
struct FeatureStage {
    Services& services;
    UtilityImage& images;
    UtilitySpecialEffect& effects;
    const ReelGeometry& reels;
    const SlotMachine& machine;
    const Matrix<SpritePtr>& cells;                             // the reel cells, [column - 1][row - 1]
    std::function<Group*(Layer)> layer;                         // the board's group of a layer it has
    std::function<TimerId(double, Scheduler::Callback)> timer;  // a timer of the board
    std::function<void(bool)> tint;                             // the board's tint, over the reels or not
    std::function<ImagePtr()> background;                       // what the features shake
    std::function<Point()> coinCounter;                         // where the status bar shows the coins
    std::function<Point(std::string_view)> buttonAt;            // where a button of the bar is
};

class BoardFeature {
  public:
    virtual ~BoardFeature() = default;
    // The pictures it is built from, for decoding ahead.
    virtual void addPictures(std::vector<std::string>& files) const = 0;
    // Its pieces, transparent at rest; those it names go to `named` for the dump.
    virtual void build(FeatureStage& stage, std::vector<DisplayPtr>& named) = 0;
    // A spin has started with these steps ahead: pictures it will show may be made ready.
    virtual void planned(const SpinPlan& /*plan*/) {}
    // Shows a step of the spin; a step that is not its own it leaves alone.
    virtual void present(SpinStep step) = 0;
    // Re-spins: a payout that holds cells for the next one, the re-spins a run
    // left owed taken up when the board opens, and the end of the sequence.
    virtual void respinHeld() {}
    virtual void respinsResumed() {}
    virtual void respinsEnded() {}
    // Before the next spin: what the last one left on show goes.
    virtual void clear() {}
    // Every frame: the numbers it shows follow the record.
    virtual void refresh() {}
    // What it shows of the jackpot step's moments (none: nothing).
    virtual JackpotPresenter* jackpotPresenter() { return nullptr; }
    // Its part of the board's presentation dump.
    virtual void addState(nlohmann::json& /*presentation*/) const {}
};

// A feature's picture or sheet, as a record: where it goes, how it is scaled,
// and how many of it there are.
struct FeaturePiece {
    // Where one sits (board units) and either its size in board units or, for
    // pictures given by a factor, that factor of the board's scale.
    struct Placement {
        Point at;
        Point size;            // 0 x 0: use factor
        double factor = 1;     // of (xScale, yScale)
        bool uniform = false;  // one factor for both axes, from the width
    };
    enum class Count { One, PerRow, PerColumn };

    Layer layer;
    const char* id;
    const char* file;
    double frameWidth, frameHeight;  // a sheet's frame, or a picture's size where it is scaled to one
    int numFrames;                   // 0: a picture
    double time;                     // ms, the sheet played once
    const char* align;
    Count count;
    Placement (*place)(const ReelGeometry& reels, int index);  // index from 1
    // A large sheet seen once in a while: built with no picture, kept packed,
    // which loadSheets() brings in before it shows and releaseSheets() lets go.
    bool onDemand = false;
};

// Builds every copy of a piece (ids numbered when there are several) and names them for the dump.
std::vector<DisplayPtr> buildPieces(FeatureStage& stage, const FeaturePiece& piece,
                                    std::vector<DisplayPtr>& named);
// An on-demand piece's picture is kept packed from the board's building on: loading unpacks
// it onto its sprites, releasing takes it off and lets the texture go.
void loadSheets(FeatureStage& stage, const FeaturePiece& piece, std::span<const SpritePtr> sprites);
void releaseSheets(FeatureStage& stage, const FeaturePiece& piece, std::span<const SpritePtr> sprites);
// Starts unpacking an on-demand piece's picture over the frames before loadSheets() needs it.
void unpackAhead(FeatureStage& stage, const FeaturePiece& piece);
// An on-demand sheet played once that rests on its last frame until it is hidden: once its play
// is over only that frame is kept, and the sheet goes.
void restOnLastFrame(FeatureStage& stage, const FeaturePiece& piece, const SpritePtr& sprite);
// A cell's picture keeps the proportions it has at 16:9 in a window of any
// other shape: it is scaled by the smaller of the board's two scales and
// centred in its slot, whose place and size keep the board space's rule (so
// the reels turn and stop as before). fillX, fillY: the scale that fills the slot.
ScalePair cellScale(double xScale, double yScale, double fillX, double fillY);
// Centres a top-left-aligned cell picture so scaled in its slot.
void centreInSlot(DisplayObject& picture, double xScale, double yScale);
// One transparent picture over every cell, the hidden row included, [column - 1][row - 1].
Matrix<ImagePtr> coverEveryCell(UtilityImage& images, const ReelGeometry& reels, double xScale, double yScale,
                                Group& parent, const std::string& file, double width, double height);
// The covers of a per-cell layer that are in view, as (column, row) pairs, for the dump.
nlohmann::json coversInView(const Matrix<ImagePtr>& covers);

// A sheet shown and played from its first frame.
void playSheet(Sprite& sprite);
// A tween of an object, after a delay.
void tweenTo(Services& services, const DisplayPtr& object, const TweenProps& to, double delay, double time);
// A sound on a channel, when there is one.
void playSound(Services& services, int channel, const SoundPtr& sound, int loops = 0);
SoundPtr loadSound(Services& services, std::string_view file);

}  // namespace kelvarro
