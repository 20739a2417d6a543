/*
 * Checks how a sheet is cut into frames and how a sprite steps through its sequences, without a
 * window or a real picture. sheet() builds the frames; each test then starts a sprite and moves it
 * on by calling advance() with chosen times, so the results don't depend on a clock.
 */
#include <gtest/gtest.h>

#include "runtime/Sprite.h"

namespace kelvarro {
namespace {

SpriteSheetPtr sheet(int columns, int rows, double frame, double density, int numFrames) {
    // No SDL texture is needed, since only sizes are used. They are in stored pixels: 3 columns of
    // 173 at density 2 make 1038.
    auto texture = std::make_shared<Texture>(nullptr, int(columns * frame * density),
                                             int(rows * frame * density), density);
    return makeSpriteSheet(texture, frame, frame, numFrames);
}

TEST(Sprites, FramesAreCutInReadingOrderAtTheStoredDensity) {
    auto s = sheet(3, 2, 173, 2, 6);
    EXPECT_EQ(s->columns, 3);
    // Frames count from 1. Frame 5 is the second of the second row, so both x and y are 173 * 2 =
    // 346.
    const PixelRect f5 = s->frame(5);
    EXPECT_DOUBLE_EQ(f5.x, 346);
    EXPECT_DOUBLE_EQ(f5.y, 346);
    EXPECT_DOUBLE_EQ(f5.w, 346);
    Sprite sprite(s, {});
    EXPECT_DOUBLE_EQ(sprite.width(), 173);  // logical size
}

TEST(Sprites, TimedSequenceWithALoopCountEndsOnItsLastFrameOnce) {
    std::vector<SpriteSequence> seqs{{"seq", 1, 30, {}, 2000, 1}};
    Sprite sprite(sheet(6, 5, 96, 1, 30), seqs);
    int ended = 0;
    sprite.onEnded = [&](Sprite&) { ++ended; };
    sprite.play();
    sprite.advance(0);
    EXPECT_EQ(sprite.frame(), 1);
    sprite.advance(1000);
    // Half of the 2000 has passed, so 15 of the 30 frames are over: 1 + 15 = 16.
    EXPECT_EQ(sprite.frame(), 16);
    sprite.advance(2000);
    sprite.advance(3000);
    EXPECT_EQ(sprite.frame(), 30);
    EXPECT_FALSE(sprite.isPlaying());
    EXPECT_EQ(ended, 1);
}

TEST(Sprites, NamedFrameListsWithoutTimeStepOncePerFrameAndLoop) {
    std::vector<SpriteSequence> seqs{{"seq", 1, 12, {}, 0, 0}, {"win", 0, 0, {7, 19, 20}, 0, 0}};
    Sprite sprite(sheet(6, 4, 10, 1, 24), seqs);
    ASSERT_TRUE(sprite.setSequence("win"));
    EXPECT_FALSE(sprite.setSequence("nope"));
    EXPECT_EQ(sprite.sequence(), "win");
    EXPECT_EQ(sprite.sheetFrame(), 7);
    sprite.play();
    sprite.advance(0);
    sprite.advance(33);
    EXPECT_EQ(sprite.sheetFrame(), 19);
    sprite.advance(66);
    sprite.advance(99);
    EXPECT_EQ(sprite.sheetFrame(), 7);  // endless: back to the start
    sprite.pause();
    sprite.advance(500);
    EXPECT_EQ(sprite.sheetFrame(), 7);
    // The number is a place in the sequence, not on the sheet: the third entry of {7, 19, 20} is
    // sheet frame 20.
    sprite.setFrame(3);
    EXPECT_EQ(sprite.sheetFrame(), 20);
}

}  // namespace
}  // namespace kelvarro
