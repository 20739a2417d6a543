#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "Raster.h"

namespace kelvarro::assetgen {

// Stored pixels per logical pixel of every generated picture.
inline constexpr int kDensity = 2;
// Widest sheet we store; phones keep textures up to this width.
inline constexpr int kMaxSheetWidth = 4096;

struct SheetLayout {
    int columns = 0;
    int rows = 0;
};

// Frames go left to right, then top to bottom, as many in a row as fit in kMaxSheetWidth.
SheetLayout sheetLayout(int frameCount, int cellWidth);

// Places the frames (each exactly cellWidth x cellHeight stored pixels) into one sheet.
Surface composeSheet(const std::vector<Surface>& frames, int cellWidth, int cellHeight);

// Runs the jobs on a few threads (rsvg-convert is a separate process, so this scales) and rethrows
// the first failure.
void runParallel(size_t count, const std::function<void(size_t)>& job);

// Rasterises every SVG at kDensity, in parallel; each must be frameWidth x frameHeight logical px.
std::vector<Surface> rasterizeFrames(const std::vector<std::filesystem::path>& svgs, double frameWidth,
                                     double frameHeight);

}  // namespace kelvarro::assetgen
