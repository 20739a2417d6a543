// The reels' motion: on its own at any frame rate, and on a board at 30 frames a second.
#include "board/Reels.h"

#include <gtest/gtest.h>

#include "BoardFixture.h"

namespace kelvarro {
namespace {

// Five columns of four cells a pitch of 100 apart, from y = 0; the sheet has 12 frames.
struct Strip {
    Strip() {
        auto sheet = makeSpriteSheet(nullptr, 10, 10, 12);
        std::vector<std::vector<std::shared_ptr<Sprite>>> cells(kColumns);
        for (auto& column : cells) {
            for (int r = 0; r < 4; ++r) {
                column.push_back(std::make_shared<Sprite>(sheet, std::vector<SpriteSequence>{}));
                column.back()->y = 100.0 * r;
            }
        }
        sprites = cells;
        reels = std::make_unique<Reels>(cells, 400, 12, rng);
        for (int c = 1; c <= kColumns; ++c) {
            for (int r = 1; r <= 4; ++r)
                grid.at(c, r) = 10 * c + r;  // beyond the spin frames: a final symbol is told apart
        }
    }
    bool columnAtRest(int c) const {
        for (int r = 0; r < 4; ++r) {
            const auto& s = *sprites[c - 1][r];
            if (s.y != 100.0 * r || s.frame() != std::min(12, grid.at(c, r + 1)))
                return false;
        }
        return true;
    }
    Rng rng{3};
    Grid grid{4};
    std::vector<std::vector<std::shared_ptr<Sprite>>> sprites;
    std::unique_ptr<Reels> reels;
};

TEST(Reels, ColumnsComeToRestFromLeftToRightOnTheirFinalSymbols) {
    Strip strip;
    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= 4; ++r)
            strip.grid.at(c, r) = 1 + (c + r) % 12;
    }
    // Column c rests from frame c + 10 x cycles + 1 on: 22, 43, 64, 85, 106.
    const std::array<int, kColumns> restsFrom{22, 43, 64, 85, 106};
    for (int frame = 1; frame <= 106; ++frame) {
        strip.reels->moveObject(strip.grid);
        for (int c = 1; c <= kColumns; ++c) {
            if (frame >= restsFrom[c - 1]) {
                EXPECT_TRUE(strip.columnAtRest(c)) << "column " << c << " frame " << frame;
            } else if (frame == restsFrom[c - 1] - 2) {
                EXPECT_FALSE(strip.columnAtRest(c)) << "column " << c << " frame " << frame;
            }
        }
    }
    EXPECT_DOUBLE_EQ(strip.reels->distancePerFrame(), 40);
}

TEST(Reels, TheEndSettlesEveryCellWhenFramesWereDropped) {
    Strip strip;
    for (int frame = 1; frame <= 53; ++frame)  // half the frames
        strip.reels->moveObject(strip.grid);
    EXPECT_FALSE(strip.columnAtRest(5));
    strip.reels->endMovingObject(strip.grid);
    for (int c = 1; c <= kColumns; ++c)
        EXPECT_TRUE(strip.columnAtRest(c)) << c;
    EXPECT_EQ(strip.reels->spinFrameCount(), 0);
    // A second spin starts from the same resting phases.
    for (int frame = 1; frame <= 106; ++frame)
        strip.reels->moveObject(strip.grid);
    for (int c = 1; c <= kColumns; ++c)
        EXPECT_TRUE(strip.columnAtRest(c)) << c;
}

TEST(Reels, OnABoardEveryCellShowsTheGridByTheEndOfTheTurnTheHiddenRowIncluded) {
    test::BoardWorld w(MachineId::Jaguar, 4);
    w.tap("Spin");
    const double start = w.app->now();
    bool firstColumnEarly = false;
    while (w.app->now() - start < 3533.4) {
        w.app->step();
        const auto state = w.board();
        bool first = true, last = true;
        for (std::size_t r = 0; r < state["grid"].size(); ++r) {
            first = first && state["cells"][r][0] == state["grid"][r][0];
            last = last && state["cells"][r][4] == state["grid"][r][4];
        }
        if (w.app->now() - start < 1000 && first && !last)
            firstColumnEarly = true;
    }
    const auto state = w.board();
    EXPECT_EQ(state["cells"], state["grid"]);
    EXPECT_EQ(state["grid"].size(), 5U);  // the hidden row and four visible ones
    EXPECT_TRUE(firstColumnEarly);
}

}  // namespace
}  // namespace kelvarro
