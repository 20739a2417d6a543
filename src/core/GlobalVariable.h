#pragma once
// Game-wide tuning: the machines' outcome steering, the economy, overlay
// timings, the board layout, the look, the advertiser catalogue and the shop.
// Everything here is read-only. Link targets are configuration (see Links).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/MachineId.h"

namespace kelvarro::GlobalVariable {

// --- Machine outcome tuning -------------------------------------------------
inline constexpr int framePerSecond = 30;
inline constexpr int pirateBigWinIncrease = 2;
inline constexpr int pirateBigWinMaxFrequency = 40;
inline constexpr std::array<int, 3> pirateBigWinDistribution{0, 60, 40};
inline constexpr std::array<int, 4> pirateBigWinChange{35, 50, 10, 5};
inline constexpr std::array<int, 4> pirateLargeBigWinChange{30, 60, 10, 0};
inline constexpr int pirateJackpotFrequency = 4;
inline constexpr std::array<int, 10> pirateJackpotDistribution{15, 30, 20, 15, 10, 5, 2, 1, 1, 1};
inline constexpr int pirateJackpotAmountChange = 50;
inline constexpr int jaguarBigWinIncrease = 1;
inline constexpr int jaguarBigWinMaxFrequency = 50;
inline constexpr std::array<int, 4> jaguarBigWinDistribution{45, 45, 10, 0};
inline constexpr std::array<int, 10> jaguarBigWinChange{0, 5, 20, 25, 25, 15, 4, 3, 2, 1};
inline constexpr int deerBigWinIncrease = 4;
inline constexpr int deerBigWinMaxFrequency = 60;

// --- Economy ----------------------------------------------------------------
inline constexpr std::int64_t MinLineMultiplier = 100;
inline constexpr std::int64_t MaxLineMultiplier = 10000000;
inline constexpr std::array<int, 3> LineMultiplierGrid{1, 2, 5};
inline constexpr double scoreToLevelRatio = 100;
inline constexpr std::int64_t levelUpBonusMultiplier = 10000;
inline constexpr std::int64_t levelUpMaxBonus = 300000;
constexpr int stageUnlock(MachineId id) {
    return id == MachineId::Deer ? 20 : 0;
}
constexpr int gemNumberToUnlock(MachineId id) {
    return id == MachineId::Deer ? 20 : 0;
}
inline constexpr std::int64_t bonusInterval = 1800;  // seconds
inline constexpr std::int64_t freeBonusMultiplier = 1000;
inline constexpr std::int64_t freeBonusMaxMultiplier = 10;
inline constexpr std::int64_t menuBonusInterval = 3600;  // seconds
inline constexpr std::int64_t menuBonusBase = 2000;
inline constexpr std::int64_t menuBonusMultiplier = 500;
inline constexpr std::int64_t menuBonusMax = 30000;
inline constexpr std::int64_t vungleMenupageBonusAmount = 3000;
inline constexpr std::int64_t newGameBonus = 3000;

// --- Prompts and timing -------------------------------------------------------
inline constexpr int reviewFrequencyIncrease = 5;
inline constexpr int maxReviewFrequency = 20;
inline constexpr double popOutTime = 2000;            // ms
inline constexpr double megaWinPopOutTime = 3000;     // ms
inline constexpr double levelClearPopOutTime = 4000;  // ms
inline constexpr std::int64_t showAdTime = 60;        // seconds
inline constexpr double newGameRotateTime = 5000;     // ms

// --- Layout -------------------------------------------------------------------
inline constexpr double boardBackgroundWidth = 640;
inline constexpr double boardBackgroundHeight = 360;
inline constexpr double contentWidth = 480;  // the logical content area, landscape
inline constexpr double contentHeight = 320;

// Where the board lands on the logical content area. A board point (x, y) is
// drawn at (xCenter + x * xScale, yCenter + y * yScale).
struct BoardSpace {
    double xCenter = contentWidth / 2;
    double yCenter = contentHeight / 2;
    double xScale = 0.75;
    double yScale = 0.75;
    double mScale = 0.75;
};

// From the part of the content area the screen shows (480 x 270 on 16:9).
BoardSpace boardSpaceForVisible(double visibleWidth, double visibleHeight);
// From a screen (window) size: the content area is scaled uniformly to fill it
// and the overflow is cropped.
BoardSpace boardSpaceForScreen(double screenWidth, double screenHeight);

// --- Look -----------------------------------------------------------------------
struct Color {
    double r, g, b, a;
};
inline constexpr std::string_view font = "Caribbean";
inline constexpr Color RouletteGold{218.0 / 255, 166.0 / 255, 0, 1};
inline constexpr Color RouletteRed{217.0 / 255, 17.0 / 255, 27.0 / 255, 1};
inline constexpr Color RouletteBlack{0, 0, 0, 1};
inline constexpr Color RouletteWhite{1, 1, 1, 1};
inline constexpr Color RoulettePurple{80.0 / 255, 0, 80.0 / 255, 1};
inline constexpr Color RouletteTransparent{0, 0, 0, 0.01};
inline constexpr std::array<Color, 4> lineColors{Color{0, 1, 0, 1}, Color{1, 1, 0, 1}, Color{0, 1, 1, 1},
                                                 Color{1, 0, 1, 1}};

// --- Other games of the maker ---------------------------------------------------
inline constexpr std::array<int, 9> newGameDistribution{0, 0, 0, 0, 0, 0, 50, 0, 50};
inline constexpr std::array<int, 9> newGameRightDistribution{0, 30, 5, 55, 5, 5, 0, 0, 0};

// --- Shop tables (row 1 is the largest package) -----------------------------------
inline constexpr std::array<std::int64_t, 7> coinsBuyAmount{4000000000, 200000000, 64000000, 12500000,
                                                            4000000,    1200000,   220000};
inline constexpr std::array<double, 7> coinsBuyPrice{189.99, 99.99, 49.99, 19.99, 9.99, 4.99, 1.99};
inline constexpr std::array<std::int64_t, 7> gemsBuyAmount{7500, 750, 350, 130, 60, 28, 10};
inline constexpr std::array<double, 7> gemsBuyPrice{189.99, 99.99, 49.99, 19.99, 9.99, 4.99, 1.99};

// --- Advertiser catalogue -----------------------------------------------------------
struct AdPicture {
    std::string_view picture;
    std::string_view linkKey;  // the tracking link, looked up in the link configuration
};
struct MenuIcon {
    std::string_view picture;
    std::string_view linkKey;
    std::int64_t bonusAmount;
};
struct Advertiser {
    std::string_view id;
    MenuIcon menuIcon;
    AdPicture fullPage;
    std::span<const std::string_view> country;  // codes and names in capitals
    bool show;
    bool showInterstital;
    int percent;
};

extern const std::array<Advertiser, 5> advertising;
const Advertiser* findAdvertiser(std::string_view id);

}  // namespace kelvarro::GlobalVariable
