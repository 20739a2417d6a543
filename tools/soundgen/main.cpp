// kelvarro-soundgen: synthesises every sound of the game into WAV files.
//
//   kelvarro-soundgen [--out DIR] [--only NAME]... [--report] [--list]
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Mix.h"
#include "Recipes.h"
#include "Wav.h"

namespace {

using namespace kelvarro::sound;

// The column widths match those in printReportLine, so the two formats have to change together.
void printReportHeader() {
    std::printf("%-26s %-6s %7s %8s %8s %7s %7s %6s %6s %8s\n", "file", "kind", "seconds", "peak dB",
                "rms dB", "first", "last", "seam", "maxjmp", "jump rms");
}

void printReportLine(const Recipe& recipe, const Measurements& m) {
    std::printf("%-26s %-6s %7.3f %8.2f %8.2f %7d %7d %6d %6d %8.1f\n", std::string(recipe.name).c_str(),
                recipe.kind == Kind::Loop ? "loop" : "effect", m.seconds, m.peakDb, m.rmsDb, m.firstSample,
                m.lastSample, m.seamStep, m.maxStep, m.stepRms);
}

}  // namespace

// Returns 0 on success or after --list, 1 when the folder or a sound fails, and 2 for an unknown
// name.
int main(int argc, char** argv) {
    CLI::App app{"Synthesises the game's sounds (44.1 kHz, 16-bit mono WAV)"};
    std::string out = "assets/sound";
    std::vector<std::string> only;
    bool report = false;
    bool list = false;
    app.add_option("-o,--out", out, "folder the WAV files are written to (created if missing)");
    app.add_option("--only", only, "write only the named sounds (file name without .wav)");
    app.add_flag("--report", report, "print duration, peak, RMS and loop-seam figures of each file");
    app.add_flag("--list", list, "list the sounds and where the game plays them, then stop");
    // The macro returns from main by itself for --help or a bad option.
    CLI11_PARSE(app, argc, argv);

    if (list) {
        for (const auto& recipe : recipes()) {
            std::printf("%-26s %-6s %s\n", std::string(recipe.name).c_str(),
                        recipe.kind == Kind::Loop ? "loop" : "effect", std::string(recipe.moment).c_str());
        }
        return 0;
    }

    // Pointers into the list are used long after the loop that collects them, so recipes() has to
    // return a lasting list, not a temporary.
    std::vector<const Recipe*> chosen;
    if (only.empty()) {
        for (const auto& recipe : recipes())
            chosen.push_back(&recipe);
    } else {
        // All names are looked up before the folder is made or a file is written, so a mistyped
        // name leaves nothing behind. The order given is kept, and a repeated name is rendered
        // again.
        for (const auto& name : only) {
            const Recipe* recipe = findRecipe(name);
            if (recipe == nullptr) {
                std::fprintf(stderr, "kelvarro-soundgen: no sound named '%s' (see --list)\n", name.c_str());
                return 2;
            }
            chosen.push_back(recipe);
        }
    }

    const std::filesystem::path folder(out);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that already exists is no error; the second test makes sure that the path really is
    // a folder.
    if (error || !std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "kelvarro-soundgen: cannot create the folder %s\n", folder.string().c_str());
        return 1;
    }

    const auto started = std::chrono::steady_clock::now();
    if (report)
        printReportHeader();
    for (const Recipe* recipe : chosen) {
        // The try sits inside the loop so that the message can name the sound. The first failure
        // ends the run, and files written before it stay.
        try {
            const auto pcm = renderSound(*recipe);
            writeWav(folder / (std::string(recipe->name) + ".wav"), pcm, 1, kSampleRate);
            // Measured on the very samples that went into the file, after their conversion to 16
            // bits.
            if (report)
                printReportLine(*recipe, measure(pcm));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kelvarro-soundgen: %s: %s\n", std::string(recipe->name).c_str(), e.what());
            return 1;
        }
    }
    if (report) {
        const auto elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("%zu files, 44100 Hz 16-bit mono, in %.2f s\n", chosen.size(), elapsed);
    }
    return 0;
}
