#pragma once
// Where the game's log lines go. Headless (tests, scripts, the soak) they go to
// stderr. A run in a window, often started from a desktop menu whose output ends
// in the session's journal, writes them to kelvarro.log beside the record
// instead (bounded, the previous part kept as kelvarro.log.1); --verbose sends
// them to stderr as well.
#include <filesystem>

#include "core/Log.h"

namespace kelvarro {

inline constexpr const char* kLogFileName = "kelvarro.log";

Log makeGameLog(bool headless, bool verbose, const std::filesystem::path& folder);

}  // namespace kelvarro
