// kelvarro-paytable: draws a machine's three paytable pages from the rule tables the game plays by,
// with the symbol pictures cut from the machine's symbol sheet.
#include <SDL.h>
#include <SDL_image.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

#include "PaytablePages.h"
#include "Raster.h"
#include "Sheet.h"
#include "core/MachineId.h"
#include "rules/SlotRule.h"

namespace fs = std::filesystem;
using namespace kelvarro;
using namespace kelvarro::assetgen;

namespace {

struct Geometry {
    int width;
    int height;
};

// Frame size of each machine's symbol sheet, in logical px.
Geometry symbolFrame(MachineId machine) {
    // Pirate leaves the switch and takes the size returned at the end, which also gives the
    // function a result for a value outside the enum.
    switch (machine) {
        case MachineId::Jaguar:
            return {170, 144};
        case MachineId::Deer:
            return {171, 171};
        case MachineId::Pirate:
            break;
    }
    return {173, 173};
}

// Saves each symbol as its own picture, sym01.png and up, in the work folder. The page SVGs
// written there later refer to these names without a path.
void cutSymbols(const fs::path& sheetFile, const SlotRule& rule, const fs::path& work) {
    Surface sheet = loadImage(sheetFile);
    const Geometry g = symbolFrame(rule.machine);
    const int cw = g.width * kDensity;
    const int ch = g.height * kDensity;
    const int columns = sheet->w / cw;
    // Rounds the number of rows up before comparing heights: 10 symbols in 4 columns need (10 + 3)
    // / 4 = 3 rows. Testing columns first avoids a division by zero when the sheet is narrower
    // than one frame.
    if (columns < 1 || (rule.symbolCount + columns - 1) / columns * ch > sheet->h) {
        throw AssetError(sheetFile.string() + ": too small for " + std::to_string(rule.symbolCount) +
                         " symbols");
    }
    for (int id = 1; id <= rule.symbolCount; ++id) {
        Surface frame = makeSurface(cw, ch);
        // Ids start at 1 and cells at 0, so with 4 columns id 6 is cut from column 1 of row 1.
        SDL_Rect cell{((id - 1) % columns) * cw, ((id - 1) / columns) * ch, cw, ch};
        // Without blending, the blit copies the pixels with their alpha, so soft edges are not
        // mixed with the empty frame.
        SDL_SetSurfaceBlendMode(sheet.get(), SDL_BLENDMODE_NONE);
        SDL_BlitSurface(sheet.get(), &cell, frame.get(), nullptr);
        char name[32];
        std::snprintf(name, sizeof name, "sym%02d.png", id);
        savePng(frame.get(), work / name);
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws the paytable pages of one machine from its rule tables"};
    std::string machineName;
    fs::path sheet, outDir, work;
    app.add_option("--machine", machineName, "pirate, jaguar or deer")
        ->required()
        ->check(CLI::IsMember({"pirate", "jaguar", "deer"}));
    app.add_option("--sheet", sheet, "the machine's symbol sheet")->required()->check(CLI::ExistingFile);
    app.add_option("--out-dir", outDir, "where paytable1.png .. paytable3.png go")->required();
    app.add_option("--work", work, "folder for the page SVGs and symbol cut-outs")->required();
    CLI11_PARSE(app, argc, argv);

    MachineId machine = MachineId::Pirate;
    // Maps the option text back to its id. The option check has already limited it to the three
    // listed names.
    for (MachineId id : kAllMachines) {
        if (shortName(id) == machineName) {
            machine = id;
        }
    }
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "kelvarro-paytable: cannot start SDL_image: %s\n", SDL_GetError());
        return 3;
    }
    int status = 0;
    try {
        const SlotRule rule = makeSlotRule(machine);
        // The order matters: the folder must exist before the symbols are saved, and the symbols
        // before a page that refers to them is rasterized.
        fs::create_directories(work);
        cutSymbols(sheet, rule, work);
        const std::vector<std::string> pages = paytablePages(rule);
        for (size_t i = 0; i < pages.size(); ++i) {
            const std::string name = "paytable" + std::to_string(i + 1);
            const fs::path svg = work / (name + ".svg");
            // The SVG goes to disk first because rasterizeSvg reads it by path.
            writeIfChanged(svg, pages[i]);
            savePng(rasterizeSvg(svg, kDensity).get(), outDir / (name + ".png"));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvarro-paytable: %s\n", e.what());
        // Sets the status instead of returning, so failure and success share the shutdown below.
        status = 2;
    }
    IMG_Quit();
    SDL_Quit();
    return status;
}
