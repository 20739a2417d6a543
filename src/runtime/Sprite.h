#pragma once
// Sprites: frames of equal size cut from one sheet in reading order, played
// through named sequences.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/DisplayObject.h"
#include "runtime/Texture.h"

namespace kelvarro {

struct SpriteSheet {
    TexturePtr texture;
    double frameWidth = 0, frameHeight = 0;  // logical pixels
    int numFrames = 0;
    int columns = 1;
    // Stored-pixel rectangle of frame k (from 1).
    PixelRect frame(int k) const;
};
using SpriteSheetPtr = std::shared_ptr<const SpriteSheet>;

SpriteSheetPtr makeSpriteSheet(TexturePtr texture, double frameWidth, double frameHeight, int numFrames);

struct SpriteSequence {
    std::string name;
    int start = 1;            // used when frames is empty
    int count = 0;            // used when frames is empty
    std::vector<int> frames;  // explicit frame numbers from 1
    double time = 0;          // ms per pass; 0: one frame per display frame
    int loopCount = 0;        // 0: endless

    int length() const { return frames.empty() ? count : static_cast<int>(frames.size()); }
    int frameAt(int index) const { return frames.empty() ? start + index : frames[index]; }
};

class Sprite : public DisplayObject {
  public:
    Sprite(SpriteSheetPtr sheet, std::vector<SpriteSequence> sequences);

    double width() const override { return sheet_->frameWidth; }
    double height() const override { return sheet_->frameHeight; }

    // Chooses a sequence by name (stopped, on its first frame); false when unknown.
    bool setSequence(std::string_view name);
    void play();
    void pause();
    // Shows the index-th frame (from 1) of the current sequence.
    void setFrame(int index);

    bool isPlaying() const { return playing_; }
    int frame() const { return index_ + 1; }  // index within the sequence, from 1
    int sheetFrame() const;                   // frame number in the sheet
    const std::string& sequence() const { return sequences_[current_].name; }
    const SpriteSheetPtr& sheet() const { return sheet_; }
    // The same frames from another sheet (its picture loaded or let go); the play goes on.
    void setSheet(SpriteSheetPtr sheet) { sheet_ = std::move(sheet); }

    // Called when a sequence with a loop count has played through.
    std::function<void(Sprite&)> onEnded;

    void advance(double nowMs) override;
    void draw(Painter& painter, const Affine& world, double alpha) const override;

  private:
    SpriteSheetPtr sheet_;
    std::vector<SpriteSequence> sequences_;
    std::size_t current_ = 0;
    int index_ = 0;
    int loopsDone_ = 0;
    bool playing_ = false;
    double lastMs_ = -1;
    double carryMs_ = 0;
};

}  // namespace kelvarro
