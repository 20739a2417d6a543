#pragma once
// The machines' titles in the art: a source writes {{machineTitle:jaguar}} where the title
// goes, and the picture is drawn with the title of the game's own table of names.
#include <string>

namespace kelvarro::assetgen {

inline constexpr const char* kTitleMark = "{{machineTitle:";

// Replaces every {{machineTitle:NAME}} (NAME a machine's short name); an unknown NAME or an
// unclosed mark is an AssetError naming it.
std::string expandMachineTitles(const std::string& text);

}  // namespace kelvarro::assetgen
