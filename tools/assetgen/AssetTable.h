#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kelvarro::assetgen {

// One line of the table of every file the build delivers (tests/assets/assets.table).
struct AssetEntry {
    std::string path;  // relative to the repository root
    std::string kind;  // "sheet", "picture", "stored" (exact stored pixels) or "sound"
    int frames = 1;
    int width = 0;  // logical size of one frame; 0 when the table leaves it free
    int height = 0;
    std::vector<int> blankFrames;  // frames that must be fully transparent
};

std::vector<AssetEntry> readAssetTable(const std::filesystem::path& file);

}  // namespace kelvarro::assetgen
