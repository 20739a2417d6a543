#pragma once
// What a board keeps to show a spin beyond its reels: the covers over the
// cells, the feature pieces, the winning line on screen and the cells whose
// win effect runs.
#include <array>
#include <memory>
#include <vector>

#include "board/BoardTable.h"
#include "core/Scheduler.h"
#include "display/UtilityImage.h"
#include "display/UtilitySpecialEffect.h"

namespace kelvarro {

struct CellRef {
    int column, row;
    bool operator==(const CellRef&) const = default;
};

// One picture or sprite per cell, [column - 1][row - 1], the hidden row included.
struct CellCovers {
    Matrix<SpritePtr> borders;
    Matrix<ImagePtr> sparkles;  // boards whose win looks sparkle
};

// The pieces the board keeps beyond its features' own.
struct FeaturePieces {
    ImagePtr background;  // what the features shake
    std::shared_ptr<Rect> tint;
    std::vector<DisplayPtr> named;  // every piece with an id, for the dump
};

struct RunningEffect {
    CellRef cell;
    int symbol;
    WinEffect effect;
};

// The line drawing: the point lists made with the board, the line on screen
// and the cycle through the winning lines.
struct WinLineState {
    Group* group = nullptr;
    std::vector<std::vector<Point>> location;  // by payline (and run length on framed boards)
    std::shared_ptr<Line> object;
    TimerId timer = 0;
    int currentLineIndex = 1;
    int shownLine = 0, shownRun = 0;
    static constexpr double width = 3;
};

// What the last spin left on show, until the next spin's clearing.
struct ShownWin {
    std::vector<RunningEffect> effects;
    std::vector<CellRef> borderVisibleIndex;
};

}  // namespace kelvarro
