/*
 * Cuts one texture into equal frames and plays named runs of them against a millisecond clock.
 * setSequence() picks a run, play() arms the clock, and advance() turns the time passed since its
 * last call into steps of index_. draw() maps index_ through sheetFrame() to a frame number and
 * through SpriteSheet::frame() to a pixel rectangle.
 */
#include "runtime/Sprite.h"

#include <algorithm>
#include <cmath>

#include "runtime/Shapes.h"

namespace kelvarro {

PixelRect SpriteSheet::frame(int k) const {
    const double density = texture ? texture->density : 1;
    // The inner max keeps the clamp bounds in order when numFrames is 0. With 4 columns, k = 6
    // gives index 5: column 1, row 1.
    const int index = std::clamp(k, 1, std::max(1, numFrames)) - 1;
    const double w = frameWidth * density, h = frameHeight * density;
    if (texture && texture->placeholder)
        return {0, 0, double(texture->pixelWidth), double(texture->pixelHeight)};
    return {(index % columns) * w, (index / columns) * h, w, h};
}

SpriteSheetPtr makeSpriteSheet(TexturePtr texture, double frameWidth, double frameHeight, int numFrames) {
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->frameWidth = frameWidth;
    sheet->frameHeight = frameHeight;
    sheet->numFrames = std::max(1, numFrames);
    if (texture && frameWidth > 0) {
        // The small addend keeps a quotient just under a whole number from losing a column. 256
        // stored pixels with frames 32 wide at density 2 give 256 / 64 = 4.
        sheet->columns =
            std::max(1, static_cast<int>(texture->pixelWidth / (frameWidth * texture->density) + 1e-6));
    }
    sheet->texture = std::move(texture);
    return sheet;
}

Sprite::Sprite(SpriteSheetPtr sheet, std::vector<SpriteSequence> sequences)
    : DisplayObject(Kind::Sprite), sheet_(std::move(sheet)), sequences_(std::move(sequences)) {
    // Other methods index sequences_[current_] unchecked, so the list must not stay empty.
    if (sequences_.empty())
        sequences_.push_back({"seq", 1, sheet_->numFrames, {}, 0, 0});
}

bool Sprite::setSequence(std::string_view name) {
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i].name == name) {
            current_ = i;
            index_ = 0;
            loopsDone_ = 0;
            playing_ = false;
            return true;
        }
    }
    return false;
}

void Sprite::play() {
    if (sequences_[current_].length() <= 0)
        return;
    // Forgets the old time so that a pause is not counted as elapsed; play() while already running
    // leaves the clock alone.
    if (!playing_)
        lastMs_ = -1;
    playing_ = true;
}

void Sprite::pause() {
    playing_ = false;
}

void Sprite::setFrame(int index) {
    const int len = std::max(1, sequences_[current_].length());
    index_ = std::clamp(index, 1, len) - 1;
    carryMs_ = 0;
}

int Sprite::sheetFrame() const {
    const auto& seq = sequences_[current_];
    if (seq.length() <= 0)
        return 1;
    return seq.frameAt(std::min(index_, seq.length() - 1));
}

void Sprite::advance(double nowMs) {
    if (!playing_)
        return;
    const auto& seq = sequences_[current_];
    const int len = seq.length();
    if (lastMs_ < 0) {  // the first frame after play() shows the current frame
        lastMs_ = nowMs;
        carryMs_ = 0;
        return;
    }
    int steps = 1;
    if (seq.time > 0) {
        // A pass of 1000 ms over 4 frames gives 250 each; 600 ms carried make 2 steps and leave
        // 100 for the next call.
        const double perFrame = seq.time / len;
        carryMs_ += nowMs - lastMs_;
        steps = static_cast<int>(std::floor(carryMs_ / perFrame + 1e-9));
        carryMs_ -= steps * perFrame;
    }
    lastMs_ = nowMs;
    for (int i = 0; i < steps && playing_; ++i) {
        if (index_ + 1 < len) {
            ++index_;
        } else if (seq.loopCount > 0 && loopsDone_ + 1 >= seq.loopCount) {
            playing_ = false;  // stays on the last frame
            loopsDone_ = 0;
            if (onEnded)
                onEnded(*this);
        } else {
            // With loopCount 2, the first end comes here and sets loopsDone_ to 1; the second
            // meets 1 + 1 >= 2 above and stops.
            ++loopsDone_;
            index_ = 0;
        }
    }
}

void Sprite::draw(Painter& painter, const Affine& world, double a) const {
    // A sheet whose picture is not loaded (or was let go) shows nothing, as an image without one.
    if (!sheet_->texture)
        return;
    drawBox(painter, world, width(), height(), corners, sheet_->texture.get(), sheet_->frame(sheetFrame()),
            Color{1, 1, 1, a});
}

}  // namespace kelvarro
