// The features' pieces, built with the board into the layers its table lists:
// the title board's super-spin sprites, banner and long sprites and its
// jackpot shower and coin flights, jaguar's split-symbol pictures and sprite,
// the deer's stack picture and fire sprite. Every piece is transparent at rest.
#include "board/SceneBoard.h"
#include "runtime/Graphics.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

// A new value needs a record in kPieces, a case in placementOf and a case in buildFeaturePieces,
// which stores the made object under its member of pieces_. Without a record it is never built.
enum class Piece {
    SuperRow,
    SuperFront,
    SuperFrontImage,
    LongBack,
    Long,
    SplitBefore,
    SplitAfter,
    SplitSprite,
    Stack,
    Fire
};
// How many copies of a record are built: one, one for each of the geometry's totalObject() rows,
// or one for each of kColumns columns.
enum class Count { One, PerRow, PerColumn };

// The frame size and placementOf together give the scale, so a record whose placement has a size
// needs a non-zero frame size to divide by. The three records with 0 x 0 are placed by factor
// instead.
struct PieceRecord {
    MachineId machine;
    Piece piece;
    Layer layer;
    const char* id;
    const char* file;
    double frameWidth, frameHeight;  // a sheet's frame, or a picture's size where it is scaled to one
    // Anything above 0 makes a Sprite, even 1: the long sprites have a single frame but are shown
    // through playSheet, which takes a Sprite.
    int numFrames;                   // 0: a picture
    double time;                     // ms, the sheet played once
    const char* align;
    Count count;
};

// Lowest first within a layer.
constexpr std::array<PieceRecord, 10> kPieces{{
    {MachineId::Pirate, Piece::LongBack, Layer::LongSprites, "LongBackSprite",
     "assets/pirate/longBackSprite.png", 183, 347, 1, 2000, "topleft", Count::PerColumn},
    {MachineId::Pirate, Piece::Long, Layer::LongSprites, "LongSprite", "assets/pirate/longSprite.png", 779,
     957, 1, 1000, "topcenter", Count::PerColumn},
    {MachineId::Pirate, Piece::SuperRow, Layer::SuperRows, "SuperSpinSprite",
     "assets/pirate/superSpinSprite.png", 96, 96, 20, 1000, "bottomcenter", Count::PerRow},
    {MachineId::Pirate, Piece::SuperFront, Layer::SuperFront, "SuperSpinFrontSprite",
     "assets/pirate/superSpinFrontSprite.png", 192, 192, 30, 1500, "centerright", Count::One},
    {MachineId::Pirate, Piece::SuperFrontImage, Layer::SuperFrontImage, "SuperSpinFrontImage",
     "assets/pirate/superImage.png", 0, 0, 0, 0, "center", Count::One},
    {MachineId::Jaguar, Piece::SplitBefore, Layer::SplitImages, "SuperSpinImageBefore",
     "assets/jaguar/superSpinImageBefore.png", 0, 0, 0, 0, "center", Count::One},
    {MachineId::Jaguar, Piece::SplitAfter, Layer::SplitImages, "SuperSpinImageAfter",
     "assets/jaguar/superSpinImageAfter.png", 0, 0, 0, 0, "center", Count::One},
    {MachineId::Jaguar, Piece::SplitSprite, Layer::SuperSprite, "SuperSpinSprite",
     "assets/jaguar/superSpinSprite.png", 96, 96, 20, 1000, "center", Count::One},
    {MachineId::Deer, Piece::Stack, Layer::StackImage, "StackImage", "assets/deer/fireStackImage.png", 177,
     577, 0, 0, "centertop", Count::One},
    {MachineId::Deer, Piece::Fire, Layer::FireSprite, "FireSprite", "assets/deer/superSpinSprite.png", 96, 96,
     30, 1200, "center", Count::One},
}};

// Divides the board's scale: 1 / 2.8 shows the picture at about 0.36 of it.
constexpr double kFrontImageShrink = 2.8;
constexpr double kSplitImageGrowth = 1.2;

// Where a piece sits (board units) and either its size in board units or, for
// pictures given by a factor, that factor of the board's scale.
struct Placement {
    Point at;
    // Only x is tested for this, so a real size must have a positive x.
    Point size;            // 0 x 0: use factor
    double factor = 1;     // of (xScale, yScale)
    // Goes before factor, and size.y is then not read.
    bool uniform = false;  // one factor for both axes, from the width
};

// Works from the reels' measures, so most pieces follow the reels when the geometry changes. The
// index is the copy's number from 1: a row for SuperRow, a column for the two long sprites, unused
// by the others.
Placement placementOf(Piece piece, const ReelGeometry& g, int index) {
    const double W = g.widthAfterScale, H = g.heightAfterScale;
    const Point pitch = g.pitch();
    const Point first = g.firstLocation;
    // Three cells, two gaps and a tenth of a cell over. With H = 100 and a gap of 10 this is 330,
    // against 320 for stackHeight.
    const double longHeight = 3.1 * H + 2 * g.seperation.y;
    const double stackHeight = 3 * H + 2 * g.seperation.y;
    switch (piece) {
        case Piece::SuperRow:
            // Only y depends on the index, so the rows share one start x. Row 3 gets first.y plus
            // 2.05 pitches.
            return {{first.x + 1.5 * pitch.x, first.y + (index - 1 + 0.05) * pitch.y}, {1.2 * W, 1.2 * H}};
        case Piece::SuperFront:
            return {{-0.2 * 80, 0}, {6 * W, 6 * W}, 1, true};
        case Piece::SuperFrontImage:
            return {{0, 0.5 * 45}, {}, 1 / kFrontImageShrink};
        case Piece::LongBack:
            return {{g.location(index, 2).x, first.y - 0.75 * g.seperation.y}, {W, longHeight}};
        case Piece::Long:
            // Column 1 is placed 0.6 of a pitch from first.x and column 2 at 1.6. At 2.5 cells
            // wide, a sprite reaches well beyond its own column.
            return {{first.x + (index - 0.4) * pitch.x, first.y}, {2.5 * W, longHeight}};
        case Piece::SplitBefore:
        case Piece::SplitAfter:
            return {{0, 0}, {}, kSplitImageGrowth};
        case Piece::SplitSprite:
            return {{0, 0}, {6 * W, 4 * H}};
        case Piece::Stack:
            return {{first.x + W / 2, first.y}, {W, stackHeight}};
        case Piece::Fire:
            // Placed 2.5 column steps in and half the stack's height down, the middle of a field
            // five columns wide, and 1.4 times as wide as those five steps.
            return {{first.x + 2.5 * (W + g.seperation.x), first.y + 0.5 * stackHeight},
                    {1.4 * 5 * (W + g.seperation.x), 1.1 * stackHeight}};
    }
    // Reached only for a value without a case. The switch has no default, so a compiler can warn
    // when a new Piece is left out.
    return {};
}

}  // namespace

// Filters kPieces by machine, so a new record is picked up without a change here. A machine with
// no records gets an empty list; Deer gets two files.
std::vector<std::string> SceneBoard::featurePicturesOf(MachineId machine) {
    std::vector<std::string> files;
    for (const PieceRecord& record : kPieces) {
        if (record.machine == machine)
            files.emplace_back(record.file);
    }
    // The coin is made in buildJackpotPieces and has no record, so it is added by hand as the
    // sixth pirate file.
    if (machine == MachineId::Pirate)
        files.emplace_back("assets/pirate/coin.png");
    return files;
}

// Makes the copies of each record of this board's machine, in table order, and keeps them in
// pieces_ for the feature steps. The layer function must give a group for each layer those records
// name, since its result is dereferenced. The lists are appended to, so a second call would double
// them.
void SceneBoard::buildFeaturePieces(const std::function<Group*(Layer)>& layer) {
    const auto& b = services.board;
    const ReelGeometry& g = table_.reels;
    for (const PieceRecord& record : kPieces) {
        if (record.machine != table_.machine)
            continue;
        // spreadSuperRow reads superRows[row - 1] for rows up to grid.rows(), so the row count
        // must not be smaller than that.
        const int count = record.count == Count::PerRow      ? g.totalObject()
                          : record.count == Count::PerColumn ? kColumns
                                                             : 1;
        for (int i = 1; i <= count; ++i) {
            const Placement place = placementOf(record.piece, g, i);
            Props p;
            p.file = std::string(record.file);
            p.location = place.at;
            p.align = record.align;
            p.alpha = 0;
            const double w = record.frameWidth, h = record.frameHeight;
            // One factor from the width keeps the frame's proportions. With xScale 0.5 and W = 96,
            // the front sheet gets 0.5 * 576 / 192 = 1.5 on both axes.
            if (place.uniform) {
                p.scale = {b.xScale * place.size.x / w, b.xScale * place.size.x / w};
            } else if (place.size.x > 0) {
                p.scale = {b.xScale * place.size.x / w, b.yScale * place.size.y / h};
            } else {
                // The frame size is not used here; it is 0 for these pictures.
                p.scale = {b.xScale * place.factor, b.yScale * place.factor};
            }
            DisplayPtr made;
            if (record.numFrames > 0) {
                p.width = record.frameWidth;
                p.height = record.frameHeight;
                p.numFrames = record.numFrames;
                p.time = record.time;
                // One pass lasts record.time, and waits in the feature steps rely on that: Fire's
                // 1200 ms equals kFireTime, so a change to one needs the other.
                p.loop = 1;
                made = images_.createSprite(*layer(record.layer), p);
            } else {
                made = images_.createImage(*layer(record.layer), p);
            }
            // Numbered only when there are several copies: SuperSpinSprite1, SuperSpinSprite2, but
            // plain FireSprite.
            made->id = count > 1 ? record.id + std::to_string(i) : record.id;
            pieces_.named.push_back(made);
            // One of the two casts is null, depending on numFrames. Each case below uses the one
            // its record makes, so turning a sheet into a picture means changing its case too.
            const auto sprite = std::dynamic_pointer_cast<Sprite>(made);
            const auto image = std::dynamic_pointer_cast<Image>(made);
            switch (record.piece) {
                case Piece::SuperRow:
                    pieces_.superRows.push_back(sprite);
                    // Each copy overwrites this with the same x; stopSuperSpinSprites puts the
                    // swept sprites back to it.
                    pieces_.superRowStartX = sprite->x;
                    break;
                case Piece::SuperFront:
                    pieces_.superFront = sprite;
                    break;
                case Piece::SuperFrontImage: {
                    // Turns about a point left of its centre; rests a little left of the first column.
                    image->anchorX = 0.27;
                    image->anchorY = 0.6;
                    // Two neighbouring cells give the column step in placed coordinates, and the
                    // result replaces the x from placementOf. With x1 = 100 and x2 = 180 the
                    // banner rests at 100 - 1.1 * 80 = 12.
                    const double x1 = images_.place(g.location(1, 1)).x;
                    const double x2 = images_.place(g.location(2, 1)).x;
                    pieces_.superFrontRestX = x1 - 1.1 * (x2 - x1);
                    image->x = pieces_.superFrontRestX;
                    pieces_.superFrontImage = image;
                    break;
                }
                case Piece::LongBack:
                    // Pushed in column order, so column c is at index c - 1, as showLongSprites
                    // reads it.
                    pieces_.longBacks.push_back(sprite);
                    break;
                case Piece::Long:
                    pieces_.longs.push_back(sprite);
                    break;
                case Piece::SplitBefore:
                    pieces_.splitBefore = image;
                    break;
                case Piece::SplitAfter:
                    pieces_.splitAfter = image;
                    break;
                case Piece::SplitSprite:
                    pieces_.splitSprite = sprite;
                    break;
                case Piece::Stack:
                    pieces_.stack = image;
                    break;
                case Piece::Fire:
                    pieces_.fire = sprite;
                    break;
            }
        }
    }
}

// Makes the coins that have no record in kPieces: a rising shower in one group, flying coins in
// the other. None is added to pieces_.named, which is what the dump lists pieces from.
void SceneBoard::buildJackpotPieces(Group& shower, Group& flights) {
    const auto& b = services.board;
    pieces_.shower =
        effects_.createRisingObjectWithTag(shower, "assets/pirate/coin.png", 45, 200, 1000, "jackpotimage");
    hideJackpotShower();
    Props coin;
    coin.file = std::string("assets/pirate/coin.png");
    // The same scale on both axes keeps the coin's proportions.
    coin.scale = {b.mScale / 2, b.mScale / 2};
    coin.alpha = 0;
    coin.location = Point{0, 0};
    // Each entry gets ten coins of its own, made from the same Props and so all unseen at one
    // point.
    for (auto& flight : pieces_.coinFlights) {
        for (int i = 0; i < 10; ++i)
            flight.push_back(images_.createImage(flights, coin));
    }
}

}  // namespace kelvarro
