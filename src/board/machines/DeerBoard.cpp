// The deer machine's board: its table and its fire feature (the tint and
// music of a sequence, the fire sheet and the stack picture, and the fire and
// wild covers held over each re-spin).
#include <nlohmann/json.hpp>

#include "board/BoardFeature.h"
#include "board/BoardPieces.h"
#include "board/machines/Boards.h"
#include "overlays/SceneInfoDeer.h"
#include "rules/machines/Deer.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

using Count = FeaturePiece::Count;
using Placement = FeaturePiece::Placement;

// kFireTime is the delay after which showFire hides and pauses the fire sheet. It equals the 1200
// given in kFire, so change the two together.
constexpr double kFireShake = 1000;
constexpr double kFireTime = 1200;
constexpr const char* kFireCover = "assets/deer/fireImage.png";
constexpr const char* kWildCover = "assets/deer/wildImage.png";

// Three cells and the two gaps between them, the board's full visible height: cells 100 high with
// gaps of 10 give 3 * 100 + 2 * 10 = 320.
double stackHeight(const ReelGeometry& g) {
    return 3 * g.heightAfterScale + 2 * g.seperation.y;
}

constexpr FeaturePiece kStack{Layer::StackImage,
                              "StackImage",
                              "assets/deer/fireStackImage.png",
                              177,
                              577,
                              0,
                              0,
                              "centertop",
                              Count::One,
                              [](const ReelGeometry& g, int) {
                                  // The anchor is the middle of the top edge, so x moves half a
                                  // cell right to centre the stack on the first column, while y
                                  // stays at the top of the grid.
                                  return Placement{
                                      {g.firstLocation.x + g.widthAfterScale / 2, g.firstLocation.y},
                                      {g.widthAfterScale, stackHeight(g)}};
                              }};
constexpr FeaturePiece kFire{
    Layer::FireSprite,
    "FireSprite",
    "assets/deer/superSpinSprite.png",
    96,
    96,
    30,
    1200,
    "center",
    Count::One,
    [](const ReelGeometry& g, int) {
        // A column here is a cell plus its gap. 2.5 of them from the left edge is the middle of
        // the third column, give or take half a gap, so the sheet is centred on the five columns.
        // Its width is 1.4 * 5 = 7 columns and its height 1.1 stacks, which lets the flames spill
        // past the grid.
        const double column = g.widthAfterScale + g.seperation.x;
        return Placement{{g.firstLocation.x + 2.5 * column, g.firstLocation.y + 0.5 * stackHeight(g)},
                         {1.4 * 5 * column, 1.1 * stackHeight(g)}};
    }};

class FireRespins final : public BoardFeature {
  public:
    void addPictures(std::vector<std::string>& files) const override {
        for (const char* file : {kFireCover, kWildCover, kStack.file, kFire.file})
            files.emplace_back(file);
    }

    void build(FeatureStage& stage, std::vector<DisplayPtr>& named) override {
        stage_ = &stage;
        const auto& b = stage.services.board;
        const ReelGeometry& g = stage.reels;
        // Both matrices get a cover for each cell up front, so a re-spin has just to raise the
        // alpha of those it needs. They are indexed from zero, while cells count columns and rows
        // from one.
        fire_ = coverEveryCell(stage.images, g, b.xScale, b.yScale, *stage.layer(Layer::FireCovers),
                               kFireCover, g.frameWidth, g.frameHeight);
        wild_ = coverEveryCell(stage.images, g, b.xScale, b.yScale, *stage.layer(Layer::WildCovers),
                               kWildCover, g.frameWidth, g.frameHeight);
        // kStack and kFire are Count::One pieces, so the single element is taken from each list.
        // The casts yield null if a piece is of another kind, and later methods use the results
        // unchecked.
        stack_ = std::dynamic_pointer_cast<Image>(buildPieces(stage, kStack, named).front());
        sheet_ = std::dynamic_pointer_cast<Sprite>(buildPieces(stage, kFire, named).front());
        music_ = loadSound(stage.services, "assets/sound/freespinSound.wav");
    }

    void present(SpinStep step) override {
        if (step == SpinStep::FireRespins)
            start();
    }

    void respinHeld() override { showHeldCovers(); }

    // Brings a sequence back: start() restores the tint and the looping music, then the covers are
    // raised again from the machine's held cells.
    void respinsResumed() override {
        start();
        showHeldCovers();
    }

    // Works from the two lists showHeldCovers filled, then empties them, so a second call finds no
    // covers left to hide.
    void respinsEnded() override {
        stage_->tint(false);
        for (const CellRef& cell : fireShown_)
            fire_[cell.column - 1][cell.row - 1]->alpha = 0;
        for (const CellRef& cell : wildShown_)
            wild_[cell.column - 1][cell.row - 1]->alpha = 0;
        fireShown_.clear();
        wildShown_.clear();
    }

    // The stack picture stays up after the fire sheet's timer and after respinsEnded; this is
    // where it goes.
    void clear() override { stack_->alpha = 0; }

    void addState(nlohmann::json& presentation) const override {
        presentation["covers"] = {{"fire", coversInView(fire_)}, {"wild", coversInView(wild_)}};
    }

  private:
    void start() {
        stage_->tint(true);
        playSound(stage_->services, 1, music_, Audio::kForever);
        showFire();
    }

    void showFire() {
        Services& s = stage_->services;
        stage_->effects.shakeObject(stage_->background(), kFireShake);
        if (s.audio.isPlaying(2))
            s.audio.stop(2);
        playSheet(*sheet_);
        stack_->alpha = 1;
        // The callback uses this object's sheet, so the feature has to outlive the timer. Pausing
        // as well as hiding keeps the sheet from animating unseen.
        stage_->timer(kFireTime, [this] {
            sheet_->alpha = 0;
            sheet_->pause();
        });
    }

    // Each re-spin's payout holds the fire and wild cells the rules kept.
    void showHeldCovers() {
        // The lists are rebuilt from heldCells, but covers already up are not lowered first.
        // heldCells therefore has to keep naming the cells covered earlier in the sequence, or
        // respinsEnded would not find them.
        fireShown_.clear();
        wildShown_.clear();
        const int fire = stage_->machine.slotRule.fireIndex;
        for (const WinCell& cell : stage_->machine.heldCells) {
            // Whatever is not the fire symbol gets the wild cover. A held fire cell at column 2,
            // row 3 raises fire_[1][2] and is noted as {2, 3}.
            const bool isFire = cell.symbol == fire;
            (isFire ? fire_ : wild_)[cell.column - 1][cell.row - 1]->alpha = 1;
            (isFire ? fireShown_ : wildShown_).push_back({cell.column, cell.row});
        }
        showFire();
    }

    FeatureStage* stage_ = nullptr;
    Matrix<ImagePtr> fire_, wild_;  // a cover per cell
    std::vector<CellRef> fireShown_, wildShown_;
    ImagePtr stack_;
    SpritePtr sheet_;
    SoundPtr music_;
};

constexpr std::array<FeatureMaker, 1> kFeatures{
    [] { return std::unique_ptr<BoardFeature>(std::make_unique<FireRespins>()); }};

// The shared sounds come in by value, so these three entries change for this board alone and the
// rest carry over.
constexpr BoardSounds withDeerSounds(BoardSounds s) {
    s[BoardSound::Win] = "assets/sound/winLineSound.wav";
    s[BoardSound::WinBig] = "";
    s[BoardSound::WinHuge] = "";
    return s;
}

// The layer list has to name the layers the fire feature draws on: FireCovers, WildCovers,
// StackImage and FireSprite. The 18 after it is the number of layers listed, so the two change
// together.
const BoardTable kDeer{
    MachineId::Deer,
    deerDefinition,
    "assets/deer/background.png",
    {3,
     "assets/deer/slotGraphics.png",
     171,
     171,
     10,
     10,
     1.1 * 80,
     2.05 * 45,
     {0.035 * 80, 0.1 * 45},
     eighths(-2.81, -3.4),
     false,
     false},
    withDeerSounds(kSharedSounds),
    {false, false, 0, false, false, false, 3},
    {2000, 0, 1, {0, 0, 0, 0}, {}},
    false,
    SceneInfoDeer::kName,
    "SceneDeerVideo",
    "SceneDeerFreeCoins",
    {Layer::Background, Layer::Tint, Layer::Cells, Layer::FireCovers, Layer::WildCovers, Layer::StackImage,
     Layer::Borders, Layer::Frame, Layer::FireSprite, Layer::Drawer, Layer::Badges, Layer::Status,
     Layer::FlyingStars, Layer::Buttons, Layer::FreeSpinCounter, Layer::WinLines, Layer::Countdown,
     Layer::Busy},
    18,
    true,
    GlobalVariable::RoulettePurple,
    0.3,
    true,
    "",
    kFeatures,
    ReviewPrompt::ByChance,
    false,
};

}  // namespace

// The table lives as long as the program, so a caller may keep the reference.
const BoardTable& deerBoard() {
    return kDeer;
}

}  // namespace kelvarro
