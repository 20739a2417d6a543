// kelvarro-assetgen: turns the SVG sources under art/ into the pictures under assets/.
//
//   picture --in a.svg --out a.png        one picture at the stored density (a .jpg output is a JPEG)
//   picture --in a.svg --out a.png --size 640x960   stretched to exactly that many stored pixels
//   frames  --dir n.frames --out n.png     hand-drawn sheet: 01.svg, 02.svg, ... in reading order
//   sheet   --plan n.sheet.json --out n.png --work dir --depfile n.d   generated sheet
//   density --out assets/density.json
#include <SDL.h>
#include <SDL_image.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include <unistd.h>

#include "Raster.h"
#include "Sheet.h"
#include "SheetPlan.h"
#include "Titles.h"

namespace fs = std::filesystem;
using namespace kelvarro::assetgen;

namespace {

// The extension is lowercased first, so .JPG and .Jpeg count as JPEG too; writePicture saves any
// other extension as PNG.
bool isJpeg(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    return ext == ".jpg" || ext == ".jpeg";
}

// A source that names a machine's title is drawn from a copy with the title written in.
Surface rasterizeSource(const fs::path& in, double zoom, int width = 0, int height = 0) {
    const std::string text = readText(in);
    // A source without a mark is drawn straight from its own file, so no temporary copy is made
    // for it.
    if (text.find(kTitleMark) == std::string::npos)
        return rasterizeSvg(in, zoom, width, height);
    std::string expanded;
    // expandMachineTitles sees only text and cannot say where it came from, so the path is added
    // to the message here.
    try {
        expanded = expandMachineTitles(text);
    } catch (const AssetError& e) {
        throw AssetError(in.string() + ": " + e.what());
    }
    // The process id keeps runs working side by side, as under a parallel make, from overwriting
    // each other's copy. The source's file name comes last, which preserves the extension.
    const fs::path copy =
        fs::temp_directory_path() / ("kelvarro-" + std::to_string(::getpid()) + "-" + in.filename().string());
    writeIfChanged(copy, expanded);
    // Deletes the copy on every way out of the function, including an exception from rasterizeSvg.
    // The returned picture is already built when this destructor runs. It uses the error_code form
    // of remove because an exception thrown while another is unwinding would end the program.
    struct Remove {
        fs::path file;
        ~Remove() {
            std::error_code ec;
            fs::remove(file, ec);
        }
    } removed{copy};
    return rasterizeSvg(copy, zoom, width, height);
}

void writePicture(const fs::path& in, const fs::path& out, const std::string& size) {
    Surface picture;
    if (size.empty()) {
        picture = rasterizeSource(in, kDensity);
    } else {
        std::smatch m;
        static const std::regex wxh(R"((\d+)x(\d+))");
        // regex_match must cover the whole string, so "640x960px" or a bare "640" is refused.
        if (!std::regex_match(size, m, wxh)) {
            throw AssetError("--size must look like 640x960, not \"" + size + "\"");
        }
        // With an exact size the zoom is passed as 0 and the width and height decide, the reverse
        // of the call above, which leaves both sizes at their default 0.
        picture = rasterizeSource(in, 0, std::stoi(m[1].str()), std::stoi(m[2].str()));
    }
    isJpeg(out) ? saveJpg(picture.get(), out) : savePng(picture.get(), out);
}

void writeFramesSheet(const fs::path& dir, const fs::path& out) {
    std::vector<fs::path> svgs;
    if (!fs::is_directory(dir)) {
        throw AssetError(dir.string() + ": not a folder of frames");
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".svg") {
            svgs.push_back(entry.path());
        }
    }
    // directory_iterator gives entries in no particular order, and the frames' order on the sheet
    // comes from this sort. Names compare as text, so the two-digit numbering holds up to 99:
    // "100.svg" would sort before "11.svg" and fail the check below.
    std::sort(svgs.begin(), svgs.end());
    if (svgs.empty()) {
        throw AssetError(dir.string() + ": no frames (01.svg, 02.svg, ...)");
    }
    // Numbers must run from 01 without gaps. With 01.svg and 03.svg only, the second frame is
    // expected to be 02.svg and the error names both.
    for (size_t i = 0; i < svgs.size(); ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%02zu.svg", i + 1);
        if (svgs[i].filename() != expected) {
            throw AssetError(dir.string() + ": frame " + std::to_string(i + 1) + " should be " + expected +
                             ", found " + svgs[i].filename().string());
        }
    }
    // The first frame's logical size is used for all frames, so that they fill equal cells.
    const SvgSize first = svgSize(svgs.front());
    std::vector<Surface> frames = rasterizeFrames(svgs, first.width, first.height);
    // The cell size is taken from the drawn surface, in stored pixels, and not from the logical
    // size passed to rasterizeFrames.
    savePng(composeSheet(frames, frames.front()->w, frames.front()->h).get(), out);
}

std::string depfileEscape(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#') {
            out += '\\';
        } else if (c == '$') {
            out += '$';
        }
        out += c;
    }
    return out;
}

void writeGeneratedSheet(const fs::path& planFile, const fs::path& out, const fs::path& work,
                         const fs::path& depfile) {
    const SheetPlan plan = buildSheetPlan(planFile);
    // Must come before the drawing, because frames.front() further down needs at least one frame.
    if (plan.frames.empty()) {
        throw AssetError(planFile.string() + ": no frames");
    }
    fs::create_directories(work);
    std::vector<fs::path> svgs;
    for (size_t i = 0; i < plan.frames.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%02zu.svg", i + 1);
        svgs.push_back(work / name);
        writeIfChanged(svgs.back(), plan.frames[i].text);
    }
    // Frames left over from an earlier, longer version of the sheet would only confuse a reader.
    for (size_t i = plan.frames.size() + 1;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%02zu.svg", i);
        // remove returns false when there is nothing to delete, which ends the loop. This relies
        // on frames being numbered without gaps: going from eight frames to five deletes 06, 07
        // and 08 and stops at the absent 09.
        if (!fs::remove(work / name)) {
            break;
        }
    }
    std::vector<Surface> frames = rasterizeFrames(svgs, plan.frameWidth, plan.frameHeight);
    savePng(composeSheet(frames, frames.front()->w, frames.front()->h).get(), out);
    // The option may be omitted, which leaves the path empty. The list is written only after the
    // sheet has been saved, so a run that fails earlier does not replace it.
    if (!depfile.empty()) {
        // Builds one make rule with the sheet as target, followed by the plan and then every
        // source, each on its own continued line. Make matches targets by name, so the rule that
        // uses this list must refer to the sheet by its absolute path.
        std::string deps = depfileEscape(fs::absolute(out).string()) + ":";
        deps += " \\\n  " + depfileEscape(fs::absolute(planFile).string());
        for (const fs::path& source : plan.sources) {
            deps += " \\\n  " + depfileEscape(source.string());
        }
        writeIfChanged(depfile, deps + "\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Rasterises the game's SVG sources into pictures and sprite sheets"};
    // Exactly one subcommand must be given, which is why the options below can share variables
    // such as out between subcommands.
    app.require_subcommand(1);

    fs::path in, out, dir, plan, work, depfile;
    std::string size;
    CLI::App* picture = app.add_subcommand("picture", "one SVG to one PNG or JPEG");
    picture->add_option("--in", in, "source SVG")->required()->check(CLI::ExistingFile);
    picture->add_option("--out", out, "output .png or .jpg")->required();
    picture->add_option("--size", size, "exact stored size WxH instead of the density");

    CLI::App* frames = app.add_subcommand("frames", "a folder of frame SVGs to one sprite sheet");
    frames->add_option("--dir", dir, "folder with 01.svg, 02.svg, ...")
        ->required()
        ->check(CLI::ExistingDirectory);
    frames->add_option("--out", out, "output sheet .png")->required();

    CLI::App* sheet = app.add_subcommand("sheet", "a sheet description to one generated sprite sheet");
    sheet->add_option("--plan", plan, "the .sheet.json")->required()->check(CLI::ExistingFile);
    sheet->add_option("--out", out, "output sheet .png")->required();
    sheet->add_option("--work", work, "folder for the generated frame SVGs")->required();
    sheet->add_option("--depfile", depfile, "make-style list of the files the sheet was made from");

    CLI::App* density = app.add_subcommand("density", "writes the density record the game reads");
    density->add_option("--out", out, "output density.json")->required();

    // On bad arguments or --help this macro returns from main, before SDL has been started and
    // with nothing to shut down.
    CLI11_PARSE(app, argc, argv);

    // IMG_Init reports the formats it has ready, and zero means neither PNG nor JPEG.
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) == 0) {
        std::fprintf(stderr, "kelvarro-assetgen: cannot start SDL_image: %s\n", SDL_GetError());
        return 3;
    }
    int status = 0;
    try {
        // A subcommand converts to true when it was the one named on the command line.
        if (*picture) {
            writePicture(in, out, size);
        } else if (*frames) {
            writeFramesSheet(dir, out);
        } else if (*sheet) {
            writeGeneratedSheet(plan, out, work, depfile);
        } else if (*density) {
            // A bare file name such as density.json has an empty parent path, which
            // create_directories cannot work with.
            if (out.has_parent_path()) {
                fs::create_directories(out.parent_path());
            }
            // Always rewritten, so that its time tells make it is up to date.
            std::ofstream(out, std::ios::trunc) << "{\"density\": " << kDensity << "}\n";
            // A stream that fails to open does not throw by itself, so a missing file is turned
            // into an error here.
            if (!fs::exists(out)) {
                throw AssetError("cannot write " + out.string());
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvarro-assetgen: %s\n", e.what());
        std::error_code ec;
        // The density record is exempt, so a failed density run leaves an existing file in place.
        // Errors from the removal go into ec, since an exception thrown inside this handler would
        // escape main.
        if (!out.empty() && !*density) {
            fs::remove(out, ec);  // never leave a half-made output behind for make to trust
        }
        status = 2;
    }
    IMG_Quit();
    SDL_Quit();
    return status;
}
