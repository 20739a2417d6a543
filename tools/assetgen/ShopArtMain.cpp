// kelvarro-shopart: draws a shop's picture from the shops' table the game sells by: each row's
// amount, caption and price go into the picture's template (@AMOUNTn@, @LABELn@, @PRICEn@ for
// rows 1 to 7), which is then drawn like any other picture.
#include <SDL.h>
#include <SDL_image.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Raster.h"
#include "Sheet.h"
#include "core/ShopTable.h"
#include "core/UtilityBasic.h"

namespace fs = std::filesystem;
using namespace kelvarro;
using namespace kelvarro::assetgen;

namespace {

// Replaces the one placeholder; it must be there exactly once.
void putIn(std::string& text, const std::string& placeholder, std::string_view value) {
    // The closing @ is part of the placeholder, so a search for @AMOUNT1@ cannot match inside
    // @AMOUNT10@.
    const auto at = text.find(placeholder);
    // The second search starts one character after the first hit, so a repeated placeholder is
    // refused instead of being left half filled.
    if (at == std::string::npos || text.find(placeholder, at + 1) != std::string::npos)
        throw AssetError("the template must hold " + placeholder + " exactly once");
    text.replace(at, placeholder.size(), value);
}

std::string filled(std::string text, const ShopRows& rows) {
    for (int row = 1; row <= kShopRows; ++row) {
        // Placeholders count rows from 1 while the table is indexed from 0: @PRICE3@ takes its
        // text from rows[2].
        const ShopPackage& p = rows[static_cast<std::size_t>(row - 1)];
        const std::string n = std::to_string(row);
        putIn(text, "@AMOUNT" + n + "@", UtilityBasic::commaWhole(p.amount));
        putIn(text, "@LABEL" + n + "@", p.label);
        putIn(text, "@PRICE" + n + "@", p.priceText);
    }
    // By now each @AMOUNTn@ of a row in the table has been replaced, so one still standing, such
    // as @AMOUNT8@ with seven rows, belongs to a row past the table's end.
    if (const auto left = text.find("@AMOUNT"); left != std::string::npos)
        throw AssetError("the template names a row the table does not have: " + text.substr(left, 12));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws a shop's picture from the shops' table"};
    std::string currency;
    fs::path templ, out, work;
    app.add_option("--currency", currency, "coins or gems")
        ->required()
        ->check(CLI::IsMember({"coins", "gems"}));
    app.add_option("--template", templ, "the picture's SVG template")->required()->check(CLI::ExistingFile);
    app.add_option("--out", out, "the picture (PNG)")->required();
    app.add_option("--work", work, "where the filled SVG goes")->required();
    CLI11_PARSE(app, argc, argv);
    // IMG_Init returns the formats it has ready, so zero means PNG is not available. Status 3 sets
    // a failed start apart from status 1, a failed picture.
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "kelvarro-shopart: cannot start SDL_image: %s\n", SDL_GetError());
        return 3;
    }
    int status = 0;
    try {
        std::ifstream in(templ, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const ShopRows& rows = shopPackages(currency == "coins" ? ShopCurrency::Coins : ShopCurrency::Gems);
        fs::create_directories(work);
        // The filled SVG takes its name from the output: an --out of shop.png gives shop.svg in
        // the work folder.
        const fs::path svg = work / (out.stem().string() + ".svg");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file. That has to happen before rasterizeSvg opens it by path on the next line.
        std::ofstream(svg, std::ios::binary) << filled(text.str(), rows);
        // The picture lives inside the try block, so it is gone before IMG_Quit and SDL_Quit run,
        // on the failing path too.
        Surface picture = rasterizeSvg(svg, kDensity);
        savePng(picture.get(), out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvarro-shopart: %s\n", e.what());
        status = 1;
    }
    IMG_Quit();
    SDL_Quit();
    return status;
}
