// The shops' pictures are drawn from the shops' table: every row's amount, caption and price
// appear in them, and a template that lacks a row's place is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/ShopTable.h"
#include "core/UtilityBasic.h"

namespace fs = std::filesystem;
using namespace kelvarro;

namespace {

struct ShopArt : ::testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kelvarro-shopart-test-" + std::to_string(getpid()));
        // A folder left by an earlier process with the same id must not lend its files to this
        // test.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs the drawing tool through the shell and returns its exit code. Each run overwrites
    // err.txt and uses the same names for the picture and the work folder.
    int draw(const fs::path& templ, const std::string& currency = "coins") {
        const std::string command = std::string(KELVARRO_SHOPART) + " --currency " + currency +
                                    " --template " + templ.string() + " --out " + (dir / "buy.png").string() +
                                    " --work " + (dir / "work").string() + " 2>" + (dir / "err.txt").string();
        return WEXITSTATUS(std::system(command.c_str()));
    }
    // A file that does not open reads as empty text, so a search in it finds nothing.
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path dir;
};

struct Shop {
    const char* currency;
    const char* templ;
    const ShopRows& rows;
    const char* unit;
};

TEST_F(ShopArt, EveryRowOfTheTableIsDrawnIntoEachShop) {
    const Shop shops[] = {{"coins", "buyCoins.svg.in", kCoinPackages, "Coins"},
                          {"gems", "buyGems.svg.in", kGemPackages, "Gems"}};
    for (const Shop& shop : shops) {
        SCOPED_TRACE(shop.currency);
        // Both shops write buy.svg to the same work folder; clearing it keeps the second check
        // from reading the first shop's drawing.
        fs::remove_all(dir / "work");
        ASSERT_EQ(draw(fs::path(KELVARRO_SHOP_TEMPLATES) / shop.templ, shop.currency), 0)
            << read(dir / "err.txt");
        const std::string svg = read(dir / "work" / "buy.svg");
        EXPECT_EQ(svg.find('@'), std::string::npos) << "a place of the template was left unfilled";
        for (const ShopPackage& p : shop.rows) {
            SCOPED_TRACE(std::string(p.name));
            // The leading bracket fixes the match to the start of the text, so a longer number
            // ending in the same digits does not count.
            EXPECT_NE(svg.find('>' + UtilityBasic::commaWhole(p.amount) +
                               " <tspan font-size=\"14\" fill=\"#fff\">" + shop.unit + "</tspan>"),
                      std::string::npos);
            EXPECT_NE(svg.find('>' + std::string(p.label) + "</text>"), std::string::npos);
            EXPECT_NE(svg.find('>' + std::string(p.priceText) + "</text>"), std::string::npos);
        }
        EXPECT_GT(fs::file_size(dir / "buy.png"), 1000u);
    }
}

TEST_F(ShopArt, ATemplateWithoutARowsPlaceIsRefused) {
    std::string text = read(fs::path(KELVARRO_SHOP_TEMPLATES) / "buyCoins.svg.in");
    // The mark is 8 characters long. A plain price in its place would still draw, but no longer
    // follow the table, which is why the tool must refuse it. replace throws if the mark is not
    // found.
    text.replace(text.find("@PRICE3@"), 8, "$49.99");
    std::ofstream(dir / "broken.svg.in") << text;
    EXPECT_EQ(draw(dir / "broken.svg.in"), 1);
    EXPECT_NE(read(dir / "err.txt").find("@PRICE3@ exactly once"), std::string::npos)
        << read(dir / "err.txt");
    // The folder began without a picture, so one found here could only come from the refused run.
    EXPECT_FALSE(fs::exists(dir / "buy.png"));
}

}  // namespace
