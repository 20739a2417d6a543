// The software renderer draws only the part of a picture that holds visible pixels.
#include <gtest/gtest.h>

#include "runtime/Texture.h"

namespace kelvarro {
namespace {

// A 160 x 96 picture: 10 x 6 blocks of 16 pixels, with the given blocks visible.
AlphaBlocks picture(std::initializer_list<std::pair<int, int>> visible) {
    // One byte per block, where zero means nothing visible, so a picture starts out empty and only
    // the listed blocks count.
    AlphaBlocks blocks(160, 96, std::vector<std::uint8_t>(10 * 6, 0));
    for (auto [column, row] : visible)
        blocks.set(column, row);
    return blocks;
}

TEST(AlphaBlocks, TheVisiblePartIsTheVisibleBlocksWithAMarginInsideTheSource) {
    struct Case {
        const char* what;
        AlphaBlocks blocks;
        PixelRect source;
        bool visible;
        PixelRect part;
    };
    // Block {4, 2} covers x 64 to 80 and y 32 to 48; a margin of 16 on each side gives {48, 16,
    // 48, 48}. In the sheet case block {7, 1} grows to x 96 to 144, while {1, 1} lies left of the
    // source and adds nothing. The hull spans columns 2 to 6, so x 32 to 112 becomes 16 to 128.
    const std::vector<Case> cases{
        {"nothing visible", picture({}), {0, 0, 160, 96}, false, {}},
        {"one block, a block of margin", picture({{4, 2}}), {0, 0, 160, 96}, true, {48, 16, 48, 48}},
        {"at the corner, the margin stops at the edge",
         picture({{0, 0}}),
         {0, 0, 160, 96},
         true,
         {0, 0, 32, 32}},
        {"visible only just beside the frame", picture({{5, 2}, {2, 3}}), {0, 0, 80, 48}, false, {}},
        {"two frames of a sheet, the second one",
         picture({{1, 1}, {7, 1}}),
         {80, 0, 80, 48},
         true,
         {96, 0, 48, 48}},
        {"spread out: the hull", picture({{2, 1}, {6, 4}}), {0, 0, 160, 96}, true, {16, 0, 112, 96}},
    };
    for (const Case& c : cases) {
        PixelRect part;
        ASSERT_EQ(c.blocks.visiblePart(c.source, part), c.visible) << c.what;
        // With nothing visible only the return value is checked, so those cases leave the expected
        // part empty.
        if (!c.visible)
            continue;
        EXPECT_DOUBLE_EQ(part.x, c.part.x) << c.what;
        EXPECT_DOUBLE_EQ(part.y, c.part.y) << c.what;
        EXPECT_DOUBLE_EQ(part.w, c.part.w) << c.what;
        EXPECT_DOUBLE_EQ(part.h, c.part.h) << c.what;
    }
}

}  // namespace
}  // namespace kelvarro
