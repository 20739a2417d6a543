// After the build every delivered file must be there, decode, and have the geometry the game
// cuts it by. The list of files is the table in assets.table.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

#include "AssetTable.h"

namespace fs = std::filesystem;
using kelvarro::assetgen::AssetEntry;
using kelvarro::assetgen::readAssetTable;

namespace {

const fs::path kTable = KELVARRO_ASSET_TABLE;

// SDL starts once for the whole suite: audio for the sounds, the image library for the pictures,
// which are only read in memory.
class AssetsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), 0) << IMG_GetError();
    }
    static void TearDownTestSuite() {
        IMG_Quit();
        SDL_Quit();
    }
    static int density() {
        std::ifstream in("assets/density.json");
        if (!in) {
            return 0;
        }
        // With exceptions turned off, bad JSON parses to a discarded value, which is no object and
        // so gives 0 like a missing file. Callers that divide by the density must rule out 0
        // first.
        const nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
        return record.is_object() && record.contains("density") && record["density"].is_number_integer()
                   ? record["density"].get<int>()
                   : 0;
    }
};

// Counts the pixels of one frame that are not fully transparent.
int visiblePixels(SDL_Surface* sheet, const SDL_Rect& cell) {
    int count = 0;
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
        // pitch is in bytes and may exceed the width of the row's pixels, so the row is found on a
        // byte pointer before it is read as 32-bit pixels.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sheet->pixels) + y * sheet->pitch);
        for (int x = cell.x; x < cell.x + cell.w; ++x) {
            // Alpha is the top byte because checkPicture has converted the surface to ARGB8888.
            count += (row[x] >> 24) != 0;
        }
    }
    return count;
}

// Checks one table entry by its kind: stored files have exact pixel sizes, pictures are logical
// sizes times the density d, and anything else is taken as a sheet of equal frames. A failed
// ASSERT leaves only this function, so the caller goes on to the next file.
void checkPicture(const AssetEntry& e, int d) {
    SCOPED_TRACE(e.path);
    ASSERT_TRUE(fs::exists(e.path)) << e.path << " is missing";
    SDL_Surface* loaded = IMG_Load(e.path.c_str());
    ASSERT_NE(loaded, nullptr) << e.path << " does not decode: " << IMG_GetError();
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    const int w = image->w;
    const int h = image->h;
    if (e.kind == "stored") {
        EXPECT_EQ(w, e.width);
        EXPECT_EQ(h, e.height);
    } else if (e.kind == "picture") {
        EXPECT_EQ(w % d, 0) << "stored width " << w << " is not a whole number of logical pixels";
        EXPECT_EQ(h % d, 0) << "stored height " << h << " is not a whole number of logical pixels";
        // A logical size of 0 leaves that side open; only the whole multiple of d is then
        // required.
        if (e.width > 0) {
            EXPECT_EQ(w, e.width * d) << "logical width";
        }
        if (e.height > 0) {
            EXPECT_EQ(h, e.height * d) << "logical height";
        }
    } else {
        const int cw = e.width * d;
        const int ch = e.height * d;
        ASSERT_EQ(w % cw, 0) << "sheet width " << w << " is not a whole number of " << cw << "-pixel frames";
        ASSERT_EQ(h % ch, 0) << "sheet height " << h << " is not a whole number of " << ch << "-pixel frames";
        EXPECT_LE(w, 4096) << "sheet wider than a phone's texture limit";
        const int columns = w / cw;
        const int rows = h / ch;
        EXPECT_GE(columns * rows, e.frames) << "too few cells";
        // Together with the check above this pins the row count: 36 frames in 11 columns pass with
        // 4 rows, since 44 cells hold them and 33 do not, but 5 rows fail.
        EXPECT_LT((rows - 1) * columns, e.frames) << "a whole row of cells beyond the last frame";
        const std::set<int> blank(e.blankFrames.begin(), e.blankFrames.end());
        // Frames count from 1. The smaller bound keeps the loop inside the surface when there are
        // too few cells, since a failed EXPECT does not stop the function.
        for (int f = 1; f <= std::min(e.frames, columns * rows); ++f) {
            // With 12 columns, frame 13 lands at column 0 of row 1.
            const SDL_Rect cell{((f - 1) % columns) * cw, ((f - 1) / columns) * ch, cw, ch};
            const int visible = visiblePixels(image, cell);
            if (blank.count(f) != 0) {
                EXPECT_EQ(visible, 0) << "frame " << f << " must be fully transparent";
            } else {
                EXPECT_GT(visible, 0) << "frame " << f << " is empty";
            }
        }
    }
    SDL_FreeSurface(image);
}

}  // namespace

TEST_F(AssetsTest, TableListsEachDeliveredFileOnce) {
    const std::vector<AssetEntry> table = readAssetTable(kTable);
    std::set<std::string> paths;
    int sounds = 0;
    for (const AssetEntry& e : table) {
        EXPECT_TRUE(paths.insert(e.path).second) << e.path << " is listed twice";
        sounds += e.kind == "sound";
        if (e.kind == "sheet") {
            EXPECT_GT(e.frames, 0) << e.path;
            EXPECT_GT(e.width, 0) << e.path;
            EXPECT_GT(e.height, 0) << e.path;
        }
    }
    // Fixed totals: adding or removing a delivered file means changing them here too.
    EXPECT_EQ(table.size(), 157u);
    EXPECT_EQ(sounds, 14);
}

TEST_F(AssetsTest, DensityIsRecordedForTheRuntime) {
    EXPECT_EQ(density(), 2);
}

TEST_F(AssetsTest, EveryPictureDecodesWithItsGeometry) {
    const int d = density();
    ASSERT_GT(d, 0) << "assets/density.json is missing or has no whole-number density";
    for (const AssetEntry& e : readAssetTable(kTable)) {
        if (e.kind != "sound") {
            checkPicture(e, d);
        }
    }
}

TEST_F(AssetsTest, EverySoundDecodes) {
    for (const AssetEntry& e : readAssetTable(kTable)) {
        if (e.kind != "sound") {
            continue;
        }
        SCOPED_TRACE(e.path);
        SDL_AudioSpec wav;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        // Unlike the picture check, a failure here ends the test at the first bad sound, because
        // the ASSERT sits in the test body. SDL allocates the buffer, and SDL_FreeWAV releases it.
        ASSERT_NE(SDL_LoadWAV(e.path.c_str(), &wav, &buffer, &length), nullptr) << SDL_GetError();
        EXPECT_GT(length, 0u);
        EXPECT_GT(wav.freq, 0);
        SDL_FreeWAV(buffer);
    }
}
