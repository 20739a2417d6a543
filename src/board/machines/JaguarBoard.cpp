// The jaguar machine's board: its table and its split-symbol announcement
// (the pictures that turn one into the other over the tint, and the sheet).
#include "board/BoardFeature.h"
#include "board/machines/Boards.h"
#include "overlays/SceneInfoJaguar.h"
#include "rules/machines/Jaguar.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

using enum WinEffect;
using Count = FeaturePiece::Count;
using Placement = FeaturePiece::Placement;

// A symbol that rises through frames lo..hi, holds hi, sinks back and rests on
// itself, twice: a, lo..hi-1, hi x hold, hi-1..lo, a x gap, again, a x tail.
constexpr SymbolLook wave(int a, int lo, int hi, int hold, int gap, int tail) {
    // Each entry is first frame, last frame and repeat count, and a first above the last runs
    // downwards, so lo must be below hi. wave(1, 20, 24, 18, 8, 7) gives 1, 20 to 23, 24 for 18,
    // 23 to 20, 1 for 8, the rise and fall again, then 1 for 7: 68 frames. The six split symbols
    // all come to 68, so they stay in step when shown together; keep that sum when changing a hold
    // or a gap.
    return {a,
            OwnSequence,
            {{{a, a, 1},
              {lo, hi - 1, 1},
              {hi, hi, hold},
              {hi - 1, lo, 1},
              {a, a, gap},
              {lo, hi - 1, 1},
              {hi, hi, hold},
              {hi - 1, lo, 1},
              {a, a, tail}}}};
}

// Jaguar's (1-3 split singles, 13-15 split doubles, 11 scatter, 12 wild).
constexpr std::array<SymbolLook, 15> kJaguarLooks{{
    wave(1, 20, 24, 18, 8, 7),
    wave(2, 30, 32, 20, 10, 9),
    wave(3, 36, 38, 20, 10, 9),
    {4, Spin, {{{4, 4, 1}}}},
    {5, Spin, {{{5, 5, 1}}}},
    {6, Spin, {{{6, 6, 1}}}},
    {7, Dim, {{{7, 7, 1}}}},
    {8, Dim, {{{8, 8, 1}}}},
    {9, Dim, {{{9, 9, 1}}}},
    {10, Dim, {{{10, 10, 1}}}},
    {11, OwnSequence, {{{11, 11, 2}}}},
    wave(12, 16, 19, 8, 8, 7),
    wave(13, 25, 29, 18, 8, 7),
    wave(14, 33, 35, 20, 10, 9),
    wave(15, 39, 41, 20, 10, 9),
}};

// The first picture fades out from 350 to 850 and the second fades in from 750 to 1250, so they
// overlap for 100 and the screen is not left bare between them.
constexpr double kSplitFadeOutDelay = 350, kSplitFadeInDelay = 750, kSplitFade = 500;
constexpr double kSplitShown = 2000;
constexpr double kSplitSpriteAt = 300, kSplitSpriteTime = 1000;
constexpr double kSplitImageGrowth = 1.2;

// Shared by both pictures, so they lie on the same spot at the same growth and the cross-fade
// looks like one picture changing.
constexpr Placement grown(const ReelGeometry&, int) {
    return {{0, 0}, {}, kSplitImageGrowth};
}
constexpr FeaturePiece kBefore{Layer::SplitImages,
                               "SuperSpinImageBefore",
                               "assets/jaguar/superSpinImageBefore.png",
                               0,
                               0,
                               0,
                               0,
                               "center",
                               Count::One,
                               grown};
constexpr FeaturePiece kAfter{Layer::SplitImages,
                              "SuperSpinImageAfter",
                              "assets/jaguar/superSpinImageAfter.png",
                              0,
                              0,
                              0,
                              0,
                              "center",
                              Count::One,
                              grown};
// The 1000 here equals kSplitSpriteTime, the wait before present() hides the sheet; change the two
// together.
constexpr FeaturePiece kSprite{Layer::SuperSprite,
                               "SuperSpinSprite",
                               "assets/jaguar/superSpinSprite.png",
                               96,
                               96,
                               20,
                               1000,
                               "center",
                               Count::One,
                               [](const ReelGeometry& g, int) {
                                   // Six cells wide and four high, the height of the board's four
                                   // rows without their gaps.
                                   return Placement{{0, 0}, {6 * g.widthAfterScale, 4 * g.heightAfterScale}};
                               }};

class SplitSymbol final : public BoardFeature {
  public:
    void addPictures(std::vector<std::string>& files) const override {
        for (const FeaturePiece* piece : {&kBefore, &kAfter, &kSprite})
            files.emplace_back(piece->file);
    }

    // Has to run before present(), which uses the stage, the pictures and the sound without
    // checking them.
    void build(FeatureStage& stage, std::vector<DisplayPtr>& named) override {
        stage_ = &stage;
        before_ = std::dynamic_pointer_cast<Image>(buildPieces(stage, kBefore, named).front());
        after_ = std::dynamic_pointer_cast<Image>(buildPieces(stage, kAfter, named).front());
        sprite_ = std::dynamic_pointer_cast<Sprite>(buildPieces(stage, kSprite, named).front());
        sound_ = loadSound(stage.services, "assets/sound/superSpinBackSoundJaguar.wav");
    }

    // Everything is scheduled at once from this one call: the two fades by tween delays, the sheet
    // and the clean-up by timers. Other steps leave the feature untouched.
    void present(SpinStep step) override {
        if (step != SpinStep::SplitSymbol)
            return;
        Services& s = stage_->services;
        playSound(s, 2, sound_);
        before_->alpha = 1;
        stage_->tint(true);
        TweenProps out, in;
        out.alpha = 0;
        in.alpha = 1;
        tweenTo(s, before_, out, kSplitFadeOutDelay, kSplitFade);
        tweenTo(s, after_, in, kSplitFadeInDelay, kSplitFade);
        // The first picture needs no hiding here, since its fade ended at 850. The second is still
        // fully shown, so it goes together with the tint.
        stage_->timer(kSplitShown, [this] {
            after_->alpha = 0;
            stage_->tint(false);
        });
        // The sheet runs from 300 to 1300, across both fades and well before the tint lifts at
        // 2000.
        stage_->timer(kSplitSpriteAt, [this] { playSheet(*sprite_); });
        stage_->timer(kSplitSpriteAt + kSplitSpriteTime, [this] { sprite_->alpha = 0; });
    }

  private:
    FeatureStage* stage_ = nullptr;
    ImagePtr before_, after_;
    SpritePtr sprite_;
    SoundPtr sound_;
};

// The maker builds a new SplitSymbol on each call, so boards do not share the stage pointer or the
// pictures.
constexpr std::array<FeatureMaker, 1> kFeatures{
    [] { return std::unique_ptr<BoardFeature>(std::make_unique<SplitSymbol>()); }};

// Tint is listed ahead of SplitImages and SuperSprite so that the announcement stands over it and
// the cells lie beneath. The 16 after the list is the number of layers in it and has to follow any
// change. The sounds are the shared set as it is.
const BoardTable kJaguar{
    MachineId::Jaguar,
    jaguarDefinition,
    "assets/jaguar/background.png",
    {4,
     "assets/jaguar/slotGraphics.png",
     170,
     144,
     42,
     15,
     84,
     1.55 * 45,
     {7.5, 2.5},
     eighths(-2.81, -3.4),
     true,
     true},
    kSharedSounds,
    {true, true, 7, true, false, false, 3},
    {3000, 20, 6, {1, 2, 4, 5}, kJaguarLooks},
    true,
    SceneInfoJaguar::kName,
    "SceneJaguarVideo",
    "SceneJaguarFreeCoins",
    {Layer::Background, Layer::Cells, Layer::Borders, Layer::Frame, Layer::Tint, Layer::SplitImages,
     Layer::SuperSprite, Layer::Drawer, Layer::Badges, Layer::Status, Layer::FlyingStars, Layer::Buttons,
     Layer::FreeSpinCounter, Layer::WinLines, Layer::Countdown, Layer::Busy},
    16,
    true,
    GlobalVariable::RouletteBlack,
    0.6,
    false,
    "",
    kFeatures,
    ReviewPrompt::ByChance,
    true,
};

}  // namespace

// Hands out the one table by reference; it is constant and lives as long as the program.
const BoardTable& jaguarBoard() {
    return kJaguar;
}

}  // namespace kelvarro
