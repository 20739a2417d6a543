#pragma once
// The reels' motion: while a spin turns, every cell scrolls down its column,
// wrapping to the top and showing a new symbol at each wrap, until its column
// has made its cycles; on the last wrap it takes its symbol from the result
// grid. Columns start a frame apart and make 2, 4, 6, 8 and 10 cycles, so the
// reels stop from left to right. settle() brings every cell to rest whatever
// the frame rate did.
#include <array>
#include <memory>
#include <vector>

#include "core/Random.h"
#include "rules/Grid.h"
#include "runtime/Sprite.h"

namespace kelvarro {

class Reels {
  public:
    static constexpr int kOneCircleTravelFrame = 10;
    static constexpr std::array<int, kColumns> kSpinStartDelay{0, 1, 2, 3, 4};
    static constexpr std::array<int, kColumns> kTotalCircleNumber{2, 4, 6, 8, 10};

    // cells[c][r]: column c, row r (row 0 the hidden one), placed at rest.
    // yMax is the screen y one pitch below the last row; spinFrames the
    // symbols drawn while turning (1..spinFrames).
    Reels(std::vector<std::vector<std::shared_ptr<Sprite>>> cells, double yMax, int spinFrames,
          Rng& cosmetic);

    // Moves the cells on by one display frame.
    void moveObject(const Grid& ending);
    // Every cell to its resting place, showing its symbol of the grid.
    void endMovingObject(const Grid& ending);

    int spinFrameCount() const { return spinFrameCount_; }
    int totalObject() const { return totalObject_; }
    double distancePerFrame() const { return distancePerFrame_; }
    // Every cell showing a random symbol frame, as a board does when it is built.
    void showRandomFrames();

  private:
    struct Cell {
        std::shared_ptr<Sprite> sprite;
        double endingLocation = 0;
        double restPhase = 0;
        double currentFrameInCircle = 0;
        int currentFrame = 0;
        int currentCircle = 0;
    };
    void rest(Cell& cell);
    Cell& at(int column, int row) { return cells_[(column - 1) * totalObject_ + (row - 1)]; }

    std::vector<Cell> cells_;
    int totalObject_ = 0;
    double yMinLocation_ = 0;
    double distancePerFrame_ = 0;
    int spinFrames_ = 1;
    int spinFrameCount_ = 0;
    Rng& cosmetic_;
};

}  // namespace kelvarro
