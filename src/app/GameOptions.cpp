/*
 * Turns the command line into GameOptions, locates and checks the asset folder, and translates
 * between the window's state and what is remembered of it. Some options are bound straight to
 * fields of GameOptions; others land in locals and are copied after the parse, once they are known
 * to be given or valid. The validators run inside the parse, so a bad value ends there.
 * applyWindowMemory reads sizeGiven and headless, so it has to come after parseGameOptions.
 */
#include "app/GameOptions.h"

#include <SDL.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <random>

#include "core/NumberText.h"

namespace kelvarro {

namespace {

bool holdsAssets(const std::filesystem::path& folder) {
    // With an error code the test does not throw: a folder that cannot be looked into counts as
    // one without assets.
    std::error_code ec;
    return std::filesystem::exists(folder / kAssetManifest, ec);
}

}  // namespace

const char* gameVersion() {
    return KELVARRO_VERSION;
}

std::string findAssetRoot() {
    namespace fs = std::filesystem;
    char* base = SDL_GetBasePath();
    if (!base)
        return ".";
    // SDL ends the base path with a separator, so this parent_path just strips it: "/usr/bin/"
    // becomes "/usr/bin". The parent taken further down is then the prefix, "/usr". The path holds
    // its own copy, so SDL's string can be freed next.
    const fs::path beside = fs::path(base).parent_path();
    SDL_free(base);
    // A build folder: the program beside the assets/ the build made.
    if (holdsAssets(beside))
        return beside.string();
    // Installed: the program in PREFIX/bin, its pictures and sounds in PREFIX/share/kelvarro.
    const fs::path installed = beside.parent_path() / KELVARRO_DATA_FROM_PREFIX;
    return holdsAssets(installed) ? installed.string() : beside.string();
}

std::string assetTreeProblem(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::ifstream in(root / kAssetManifest);
    if (!in)
        return "no pictures and sounds in " + root.string() + " (" + kAssetManifest + " is missing)";
    std::size_t listed = 0, missing = 0;
    std::string first, line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        ++listed;
        std::error_code ec;
        // A folder in a file's place, or a path that cannot be examined, counts as missing too.
        // The counter goes up for each missing file, but its old value is 0 just once, so first
        // keeps the earliest name in the list.
        if (!fs::is_regular_file(root / line, ec) && missing++ == 0)
            first = line;
    }
    // Blank lines were not counted, so a manifest of nothing but blank lines ends here as well
    // instead of passing as complete.
    if (listed == 0)
        return "the list of pictures and sounds in " + root.string() + " is empty";
    if (missing > 0)
        return "the pictures and sounds in " + root.string() + " are incomplete: " + std::to_string(missing) +
               " of " + std::to_string(listed) + " files missing, " + first + " the first";
    return {};
}

void applyWindowMemory(GameOptions& o, const WindowMemory& m) {
    // The memory is taken whole or not at all: --fullscreen alone also keeps the remembered width
    // and height out, and --size alone the maximised and fullscreen states.
    if (o.sizeGiven || o.app.headless)
        return;
    o.app.width = m.width;
    o.app.height = m.height;
    o.app.maximised = m.maximised;
    o.app.fullscreen = m.fullscreen;
}

WindowMemory windowMemoryOf(const Graphics::WindowState& s) {
    WindowMemory m;
    m.width = std::clamp(s.width, WindowMemory::kMinSize, WindowMemory::kMaxSize);
    m.height = std::clamp(s.height, WindowMemory::kMinSize, WindowMemory::kMaxSize);
    m.maximised = s.maximised;
    m.fullscreen = s.fullscreen;
    return m;
}

namespace {

// The latest wall clock the game takes: the last second of the year 9999.
constexpr std::int64_t kLatestWallClock = 253'402'300'799;

CLI::Validator wallClockCheck() {
    // To CLI11 an empty string from a validator means the value is accepted; any other text is the
    // error shown to the player.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (wholeNumberIn<std::int64_t>(text, 0, kLatestWallClock))
                return {};
            return "Value " + text + " is not a time from 0 to " + std::to_string(kLatestWallClock) +
                   " seconds";
        },
        "SECONDS");
}

// A country as the locale names it: two letters (ISO 3166), upper-cased.
CLI::Validator countryCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // The size counts bytes and the ranges are plain ASCII, so a single accented letter
            // that takes two bytes in UTF-8 is refused, whatever the locale.
            const bool letters = text.size() == 2 && std::all_of(text.begin(), text.end(), [](char c) {
                                     return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                                 });
            if (!letters)
                return "expected a country's two letters, such as US or DE, got \"" + text + "\"";
            for (char& c : text)
                c = static_cast<char>(c & ~0x20);
            return {};
        },
        "CC");
}

CLI::Validator seedCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // The range is all of 64 bits, so any seed the parser draws by itself can also be
            // given by hand to replay a run.
            if (wholeNumberIn<std::uint64_t>(text, 0, std::numeric_limits<std::uint64_t>::max()))
                return {};
            return "Value " + text + " is not a whole number from 0 to " +
                   std::to_string(std::numeric_limits<std::uint64_t>::max());
        },
        "SEED");
}

}  // namespace

// Flags and bound options are written during the parse, so after an exit code the options may be
// partly filled in and should not be used.
std::optional<int> parseGameOptions(int argc, char** argv, GameOptions& o) {
    CLI::App cli{"Kelvarro, a slot machine game"};
    cli.footer(
        "The player's record (gamesettings.json), the last spins (gamerecall.json), the window's size, "
        "the desktop's stand-ins for the outside services (services.json), the analytics events and, "
        "in a window, the log (kelvarro.log) live in the data folder: --data-dir, else "
        "$XDG_DATA_HOME/Qorvanta/Kelvarro (by default ~/.local/share/Qorvanta/Kelvarro).\n"
        "Keys: F1 lists them; Ctrl+Q quits, paying what a credit under way still owes.");
    cli.set_version_flag("--version", std::string("kelvarro ") + gameVersion(), "print the version and exit");
    std::string size;
    std::string dataDir, country, assets, trace;
    std::int64_t wallClock = 0;
    cli.add_flag("--headless", o.app.headless, "run without a window on a virtual clock");
    auto* script = cli.add_option("--script", o.script, "the headless driver's script");
    auto* seed =
        cli.add_option("--seed", o.app.seed,
                       "seed of the gameplay draws (and, apart, of the cosmetic ones): runs replay exactly")
            ->check(seedCheck());
    auto* data = cli.add_option("--data-dir", dataDir, "folder of the settings file");
    auto* countryOpt = cli.add_option("--country", country, "the locale country in two letters, e.g. US")
                           ->check(countryCheck());
    cli.add_flag("--simulator", o.app.device.simulator, "run as the development environment");
    cli.add_option("--scene", o.scene, "start in this scene");
    auto* fullscreen = cli.add_flag("--fullscreen", o.app.fullscreen, "fill the screen");
    cli.add_flag("--software", o.app.software, "draw with the software renderer");
    auto* sizeOpt = cli.add_option(
        "--size", size, "window size WIDTHxHEIGHT (default: as the last run left it, else 1280x720)");
    auto* clock = cli.add_option("--wall-clock", wallClock, "wall clock at start, in seconds since 1970")
                      ->check(wallClockCheck());
    auto* assetOpt = cli.add_option("--assets", assets, "folder that holds assets/");
    auto* traceOpt = cli.add_option("--trace", trace, "write one JSON line per spin to this file");
    cli.add_flag("--verbose", o.verbose, "in a window, print the log on stderr as well as into kelvarro.log");
    cli.add_flag("--exit-after-first-frame", o.app.exitAfterFirstFrame, "quit once the first frame is shown");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 prints the help, the version or the error here and returns 0 for the first two.
        // Its separate codes for the kinds of error are all folded into 2 below.
        const int code = cli.exit(e);
        // Standard output is buffered, so a failed write may not show until the flush.
        if (code == 0 && !std::cout.flush()) {  // --help or --version into a full disk or a closed pipe
            std::fprintf(stderr, "kelvarro: cannot write the output\n");
            return 1;
        }
        return code == 0 ? 0 : 2;
    }
    o.sizeGiven = sizeOpt->count() > 0 || fullscreen->count() > 0;
    o.seedGiven = seed->count() > 0;
    if (!o.seedGiven) {
        std::random_device entropy;
        // Each draw gives 32 bits. The first is widened before the shift, since shifting a 32-bit
        // value by 32 is undefined; draws of 1 and 2 give 0x100000002.
        o.app.seed = (std::uint64_t{entropy()} << 32) ^ entropy();
    }
    // Tested after the parse, so --script and --headless may come in either order.
    if (script->count() && !o.app.headless) {
        std::fprintf(stderr, "--script needs --headless\n");
        return 2;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        // All three parts must be read before they are looked at: "800x600" gives 800, 'x' and
        // 600, while "1280x" gives two parts and is refused. Each side must lie from 16 to 16384.
        if (std::sscanf(size.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 16 ||
            h < 16 || w > 16384 || h > 16384) {
            std::fprintf(stderr, "--size: expected WIDTHxHEIGHT, got %s\n", size.c_str());
            return 2;
        }
        o.app.width = w;
        o.app.height = h;
    }
    std::string error;
    // Opening empties the file, so this comes after the other checks: a run refused for its
    // --script or --size leaves an earlier trace as it was.
    if (traceOpt->count() && !o.trace.open(trace, error)) {
        std::fprintf(stderr, "--trace: %s\n", error.c_str());
        return 2;
    }
    if (data->count())
        o.app.device.dataDir = dataDir;
    if (countryOpt->count())
        o.app.device.country = country;
    // 0 is a valid start time, so the count, not the value, tells whether the option was given;
    // without it the device's own default stays.
    if (clock->count())
        o.app.device.wallClockStart = wallClock;
    o.app.assetRoot = assetOpt->count() ? assets : findAssetRoot();
    return std::nullopt;
}

}  // namespace kelvarro
