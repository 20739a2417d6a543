#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kelvarro::assetgen {

// One frame of a generated sheet, as a complete SVG document of the frame's logical size.
struct FrameSvg {
    std::string text;
};

struct SheetPlan {
    double frameWidth = 0;
    double frameHeight = 0;
    std::vector<FrameSvg> frames;
    std::set<std::filesystem::path> sources;  // every file the frames were made from (for the depfile)
};

// Reads a sheet description (JSON) and builds its frames. Each entry of "frames" draws one source
// ("src") or a stack of "layers", moved, scaled, turned, recoloured, blurred, outlined or given a glow;
// "count" with "from"/"to" (or "keys") turns one entry into an animation run, with t going 0..1.
// Paths are relative to the description's folder.
SheetPlan buildSheetPlan(const std::filesystem::path& planFile);

}  // namespace kelvarro::assetgen
