/*
 * Builds the pictures and sprite sheets of board features from FeaturePiece records, and supplies
 * the helpers that show, move, sound and dump them. Pieces are made at alpha 0, so building a
 * board shows nothing until a feature raises the alpha. A large sheet can be built without its
 * picture: it is kept packed, loaded onto its sprites before it plays, then released or cut down
 * to its last frame. Such sprites live on throughout; what changes is the sheet they point at.
 */
#include "board/BoardFeature.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "runtime/Graphics.h"
#include "runtime/ImageStore.h"
#include "runtime/Services.h"

namespace kelvarro {

// The same pointers go into the returned list and onto the end of named, so the feature and the
// dump share the objects. A picture marked onDemand is registered as packed before its sprites are
// created.
std::vector<DisplayPtr> buildPieces(FeatureStage& stage, const FeaturePiece& piece,
                                    std::vector<DisplayPtr>& named) {
    const auto& b = stage.services.board;
    const ReelGeometry& g = stage.reels;
    using Count = FeaturePiece::Count;
    const int count = piece.count == Count::PerRow      ? g.totalObject()
                      : piece.count == Count::PerColumn ? kColumns
                                                        : 1;
    std::vector<DisplayPtr> made;
    if (piece.onDemand)
        stage.services.graphics.images().keepPacked({piece.file});
    for (int i = 1; i <= count; ++i) {
        const FeaturePiece::Placement place = piece.place(g, i);
        Props p;
        p.file = std::string(piece.file);
        p.location = place.at;
        p.align = piece.align;
        p.alpha = 0;
        const double w = piece.frameWidth, h = piece.frameHeight;
        // Three ways to scale. With xScale 0.5, size.x 200 and a frame 100 wide, the uniform case
        // gives 1.0 on both axes and ignores size.y; the second case works out each axis by
        // itself; a size of 0 falls through to the factor.
        if (place.uniform) {
            p.scale = {b.xScale * place.size.x / w, b.xScale * place.size.x / w};
        } else if (place.size.x > 0) {
            p.scale = {b.xScale * place.size.x / w, b.yScale * place.size.y / h};
        } else {
            p.scale = {b.xScale * place.factor, b.yScale * place.factor};
        }
        DisplayPtr one;
        Group& layer = *stage.layer(piece.layer);
        if (piece.numFrames > 0) {
            p.width = piece.frameWidth;
            p.height = piece.frameHeight;
            p.numFrames = piece.numFrames;
            p.time = piece.time;
            p.loop = 1;
            p.onDemand = piece.onDemand;
            one = stage.images.createSprite(layer, p);
        } else {
            one = stage.images.createImage(layer, p);
        }
        // Numbering starts at 1 and matches the index given to place; a single copy keeps the bare
        // id.
        one->id = count > 1 ? piece.id + std::to_string(i) : piece.id;
        named.push_back(one);
        made.push_back(std::move(one));
    }
    return made;
}

// The first sprite is tested on behalf of the whole span, so the sprites of a piece must be loaded
// and released together. A 12-frame sheet resting on its last frame has numFrames 1, not 12, and
// is therefore loaded again.
void loadSheets(FeatureStage& stage, const FeaturePiece& piece, std::span<const SpritePtr> sprites) {
    // Loaded already, unless what they have is the one frame they rested on.
    if (sprites.empty() || (sprites.front()->sheet()->texture &&
                            sprites.front()->sheet()->numFrames == std::max(1, piece.numFrames)))
        return;
    const SpriteSheetPtr sheet = makeSpriteSheet(stage.services.graphics.images().load(piece.file),
                                                 piece.frameWidth, piece.frameHeight, piece.numFrames);
    for (const SpritePtr& sprite : sprites)
        sprite->setSheet(sheet);
}

void restOnLastFrame(FeatureStage& stage, const FeaturePiece& piece, const SpritePtr& sprite) {
    ImageStore& store = stage.services.graphics.images();
    store.keepPackedFrame(piece.file, piece.frameWidth, piece.frameHeight, piece.numFrames);
    // The callback holds the store and the piece by reference, so both must outlive it. It does
    // nothing if the sheet was already released or reduced, and the full sheet stays if the last
    // frame can't be loaded.
    sprite->onEnded = [&store, &piece](Sprite& s) {
        if (!s.sheet()->texture || s.sheet()->numFrames == 1)
            return;
        if (TexturePtr last = store.loadFrame(piece.file, piece.numFrames)) {
            s.setSheet(makeSpriteSheet(std::move(last), piece.frameWidth, piece.frameHeight, 1));
            // Released after the sprite has its one-frame sheet, so the sprite no longer depends
            // on the full texture.
            store.release(piece.file);
        }
    };
}

void releaseSheets(FeatureStage& stage, const FeaturePiece& piece, std::span<const SpritePtr> sprites) {
    // The bare sheet has no texture but keeps the frame size and count; the missing texture is
    // what makes loadSheets load again.
    const SpriteSheetPtr bare =
        makeSpriteSheet(nullptr, piece.frameWidth, piece.frameHeight, piece.numFrames);
    for (const SpritePtr& sprite : sprites)
        sprite->setSheet(bare);
    stage.services.graphics.images().release(piece.file);
}

void unpackAhead(FeatureStage& stage, const FeaturePiece& piece) {
    stage.services.graphics.images().unpackAhead(piece.file);
}

// With scales 2 and 1 and fills 0.5 and 0.25, the result is 0.25 on both axes; with equal scales
// the fills come back unchanged.
ScalePair cellScale(double xScale, double yScale, double fillX, double fillY) {
    const double uniform = std::min(xScale, yScale);
    return {fillX * uniform / xScale, fillY * uniform / yScale};
}

// With scales 2 and 1 the picture fills half its slot's width, and anchorX becomes -0.5, which
// moves it right by half its own width. The axis with the smaller scale keeps anchor 0.
void centreInSlot(DisplayObject& picture, double xScale, double yScale) {
    const double uniform = std::min(xScale, yScale);
    picture.anchorX = (1 - xScale / uniform) / 2;
    picture.anchorY = (1 - yScale / uniform) / 2;
}

Matrix<ImagePtr> coverEveryCell(UtilityImage& images, const ReelGeometry& g, double xScale, double yScale,
                                Group& parent, const std::string& file, double width, double height) {
    Props p;
    p.file = file;
    p.align = "topleft";
    p.scale =
        cellScale(xScale, yScale, xScale * g.widthAfterScale / width, yScale * g.heightAfterScale / height);
    p.alpha = 0;
    Matrix<ImagePtr> made(kColumns);
    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= g.totalObject(); ++r) {
            // The properties are shared by all covers; just the location changes from cell to
            // cell.
            p.location = g.location(c, r);
            made[c - 1].push_back(images.createImage(parent, p));
            centreInSlot(*made[c - 1].back(), xScale, yScale);
        }
    }
    return made;
}

nlohmann::json coversInView(const Matrix<ImagePtr>& covers) {
    // Made an array at once, so that no covers in view gives an empty list and not null.
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t c = 0; c < covers.size(); ++c) {
        for (std::size_t r = 0; r < covers[c].size(); ++r) {
            const DisplayObject& o = *covers[c][r];
            if (o.effectivelyVisible() && o.alpha > 0.001)
                list.push_back({c + 1, r + 1});
        }
    }
    return list;
}

void playSheet(Sprite& sprite) {
    sprite.alpha = 1;
    sprite.setSequence("seq");
    sprite.play();
}

void tweenTo(Services& services, const DisplayPtr& object, const TweenProps& to, double delay, double time) {
    TweenParams p;
    p.to = to;
    p.delay = delay;
    p.time = time;
    services.tweens.to(object, std::move(p));
}

void playSound(Services& services, int channel, const SoundPtr& sound, int loops) {
    if (sound)
        services.audio.play(channel, sound, loops);
}

// An empty file name gives a null sound, which playSound skips, so a missing sound needs no test
// by the caller.
SoundPtr loadSound(Services& services, std::string_view file) {
    return file.empty() ? SoundPtr{} : services.audio.load(std::string(file));
}

}  // namespace kelvarro
