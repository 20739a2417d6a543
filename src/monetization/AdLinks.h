#pragma once
// The advertisers' tracking links, configuration of the build (the CMake
// setting KELVARRO_AD_LINKS: "key=url key=url", separated by blanks, keys as in the catalogue,
// e.g. "slotomania.fullPage"). Only http and https links are ever handed out.
#include <string>
#include <string_view>

namespace kelvarro::AdLinks {

// The link of a catalogue key; empty when the build names none (or a bad one).
std::string linkFor(std::string_view key);
// Parses a "key=url key=url" list and looks key up in it.
std::string linkIn(std::string_view list, std::string_view key);
bool isWebLink(std::string_view link);

}  // namespace kelvarro::AdLinks
