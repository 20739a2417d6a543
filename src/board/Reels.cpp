/*
 * Scrolls the symbol cells one step per call and lands them on a result grid. The constructor
 * takes the resting layout and derives from it the step and each cell's phase within a circle.
 * moveObject then advances every column that is past its delay, and endMovingObject puts all cells
 * to rest. That last call has to come between two spins, as it resets the counters moveObject
 * works from.
 */
#include "board/Reels.h"

namespace kelvarro {

// Columns are stored one after another, as at() expects, and each must have as many rows as the
// first. With four rows the third cell gets phase 2 / 4 * 10 = 5, so it first wraps after five
// moves.
Reels::Reels(std::vector<std::vector<std::shared_ptr<Sprite>>> cells, double yMax, int spinFrames,
             Rng& cosmetic)
    : totalObject_(cells.empty() ? 0 : static_cast<int>(cells.front().size())),
      spinFrames_(spinFrames),
      cosmetic_(cosmetic) {
    if (totalObject_ == 0)
        return;
    yMinLocation_ = cells.front().front()->y;
    distancePerFrame_ = (yMax - yMinLocation_) / kOneCircleTravelFrame;
    for (auto& column : cells) {
        for (int r = 0; r < totalObject_; ++r) {
            Cell cell;
            cell.sprite = std::move(column[r]);
            cell.endingLocation = cell.sprite->y;
            // A cell's resting height is where a moving cell would be after this many frames.
            cell.restPhase = static_cast<double>(r) / totalObject_ * kOneCircleTravelFrame;
            rest(cell);
            cells_.push_back(std::move(cell));
        }
    }
}

void Reels::rest(Cell& cell) {
    cell.currentFrameInCircle = cell.restPhase;
    cell.currentFrame = 0;
    cell.currentCircle = 0;
    cell.sprite->y = cell.endingLocation;
}

void Reels::showRandomFrames() {
    for (Cell& cell : cells_)
        cell.sprite->setFrame(cosmetic_.uniform(1, spinFrames_));
}

void Reels::moveObject(const Grid& ending) {
    ++spinFrameCount_;
    for (int c = 1; c <= kColumns; ++c) {
        // The count is raised before this test, so column 1 moves on the first call and column 5
        // on the fifth.
        if (spinFrameCount_ <= kSpinStartDelay[c - 1])
            continue;
        const int totalCircles = kTotalCircleNumber[c - 1];
        const int totalFrame = kOneCircleTravelFrame * totalCircles;
        for (int r = 1; r <= totalObject_; ++r) {
            Cell& cell = at(c, r);
            // Being > and not >= allows one move more than the circles need. The top cell starts
            // at phase 0, so in column 1 its second wrap, which brings the result symbol, falls on
            // move 21 and not 20. The next call sets the cell on its resting place.
            if (cell.currentFrame > totalFrame) {
                cell.sprite->y = cell.endingLocation;
                continue;
            }
            if (cell.currentFrameInCircle >= kOneCircleTravelFrame) {
                cell.currentFrameInCircle = 0;
                ++cell.currentCircle;
                const bool last = cell.currentCircle >= totalCircles;
                cell.sprite->setFrame(last ? ending.at(c, r) : cosmetic_.uniform(1, spinFrames_));
                cell.sprite->y = yMinLocation_;
            }
            cell.sprite->y += distancePerFrame_;
            cell.currentFrameInCircle += 1;
            cell.currentFrame += 1;
        }
    }
}

// Works at any point of a spin: cells that have not reached their last wrap get their result
// symbol here.
void Reels::endMovingObject(const Grid& ending) {
    spinFrameCount_ = 0;
    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= totalObject_; ++r) {
            Cell& cell = at(c, r);
            rest(cell);
            cell.sprite->setFrame(ending.at(c, r));
        }
    }
}

}  // namespace kelvarro
