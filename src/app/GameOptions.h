#pragma once
// The game's command line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/WindowMemory.h"
#include "runtime/App.h"
#include "runtime/TraceFile.h"

namespace kelvarro {

struct GameOptions {
    AppOptions app;
    std::optional<std::string> script;
    std::optional<std::string> scene;  // start here instead of the loading page
    TraceFile trace;                   // --trace FILE, opened (emptied) by the parse; for services.spinTrace
    bool sizeGiven = false;            // --size or --fullscreen came on the command line
    bool verbose = false;              // a window's log lines to stderr too, not only to the log file
    bool seedGiven = false;            // --seed: a run that replays exactly, else one seeded from entropy
};

// The version --version prints.
const char* gameVersion();

// The window as the last run left it, unless the command line says otherwise.
void applyWindowMemory(GameOptions& options, const WindowMemory& memory);
// What to remember of the window at the end of a run.
WindowMemory windowMemoryOf(const Graphics::WindowState& state);

// Parses argv; on --help or a bad argument returns an exit code (0 or 2)
// after printing to out / err. A --trace file that cannot be written is a bad argument.
std::optional<int> parseGameOptions(int argc, char** argv, GameOptions& options);

// The list of every picture and sound a complete asset tree holds, relative
// to its root; the build writes it once the last of them is made.
inline constexpr const char* kAssetManifest = "assets/manifest.txt";

// Where the pictures and sounds are when --assets names no folder: the
// program's own folder when it holds them (a build folder), else the
// installed data folder beside the program's (bin/../share/kelvarro), else
// the program's folder (which then lacks them).
std::string findAssetRoot();
// What is wrong with the asset tree at root, for the player: empty when every
// file the manifest lists is there.
std::string assetTreeProblem(const std::filesystem::path& root);

}  // namespace kelvarro
