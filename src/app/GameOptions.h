#pragma once
// The game's command line.
#include <optional>
#include <string>
#include <vector>

#include "runtime/App.h"
#include "runtime/TraceFile.h"

namespace kelvarro {

struct GameOptions {
    AppOptions app;
    std::optional<std::string> script;
    std::optional<std::string> scene;  // start here instead of the loading page
    TraceFile trace;                   // --trace FILE, opened (emptied) by the parse; for services.spinTrace
};

// Parses argv; on --help or a bad argument returns an exit code (0 or 2)
// after printing to out / err. A --trace file that cannot be written is a bad argument.
std::optional<int> parseGameOptions(int argc, char** argv, GameOptions& options);

// Where the pictures and sounds are: the working folder when it holds
// assets/ or the launch picture, else the folder above the program's.
std::string findAssetRoot();

}  // namespace kelvarro
