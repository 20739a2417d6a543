/*
 * Checks the shared helpers for weighted draws, number and time text, clamping, the line
 * multiplier ladder and board scaling against worked values. The random tests seed their own
 * generator, so a run can be repeated, and they judge many draws by the set of results or by their
 * share. The tests share no state, so they can run in any order.
 */
#include "core/UtilityBasic.h"

#include <gtest/gtest.h>

#include <limits>

#include <array>
#include <set>
#include <vector>

#include "core/GlobalVariable.h"
#include "core/Settings.h"

namespace kelvarro {
namespace {

using namespace UtilityBasic;
namespace GV = GlobalVariable;

// Results count from 1. Comparing the whole set checks both sides: entries with weight turn up
// within 2000 draws, and those without it don't.
TEST(SkewedRandom, NeverReturnsAZeroWeightEntry) {
    Rng rng(5);
    std::set<int> seen;
    std::set<int> seenPromo;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(skewedRandom(rng, GV::pirateBigWinDistribution));
        seenPromo.insert(skewedRandom(rng, GV::newGameDistribution));
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3}));
    EXPECT_EQ(seenPromo, (std::set<int>{7, 9}));
}

TEST(SkewedRandom, BandsFollowTheRunningSumAndFallBackToOne) {
    // A draw of r picks the first entry whose running sum reaches r.
    const std::array<int, 4> weights{35, 50, 10, 5};
    // Five slots for four weights, because results start at 1 and slot 0 stays unused. The running
    // sums are 35, 85, 95 and 100, so a draw of 36 gives 2 and a draw of 96 gives 4.
    std::array<int, 5> counts{};
    Rng rng(11);
    for (int i = 0; i < 100000; ++i)
        ++counts[skewedRandom(rng, weights)];
    // Dividing 100000 draws by 1000 turns a count into a percentage that can be compared with the
    // weight.
    EXPECT_NEAR(counts[1] / 1000.0, 35, 1.5);
    EXPECT_NEAR(counts[2] / 1000.0, 50, 1.5);
    EXPECT_NEAR(counts[4] / 1000.0, 5, 0.7);
    // No running sum reaches the draw here, so the result is the fallback 1.
    const std::array<int, 2> tooLight{0, 0};
    EXPECT_EQ(skewedRandom(rng, tooLight), 1);
}

// A table that summed to less than 100 would send the draws above its sum to the fallback entry 1
// and quietly make that entry more likely.
TEST(UtilityBasic, TablesOfTheGameSumToOneHundred) {
    auto sum = [](auto list) {
        int total = 0;
        for (int w : list)
            total += w;
        return total;
    };
    for (int total :
         {sum(GV::pirateBigWinDistribution), sum(GV::pirateBigWinChange), sum(GV::pirateLargeBigWinChange),
          sum(GV::pirateJackpotDistribution), sum(GV::jaguarBigWinDistribution), sum(GV::jaguarBigWinChange),
          sum(GV::newGameDistribution), sum(GV::newGameRightDistribution)}) {
        EXPECT_EQ(total, 100);
    }
}

// Fourteen digits are still written in full, but 1e14 needs fifteen and turns to exponent form.
// Its leading run of digits is then just "1", so no comma is added. Decimals after the point are
// left ungrouped.
TEST(UtilityBasic, CommaGroupsTheLeadingDigits) {
    const std::vector<std::pair<double, std::string>> cases{{1234567, "1,234,567"},
                                                            {-1234, "-1,234"},
                                                            {12345.5, "12,345.5"},
                                                            {999, "999"},
                                                            {0, "0"},
                                                            {100, "100"},
                                                            {4000000000, "4,000,000,000"},
                                                            {1e14, "1e+14"},
                                                            {1000, "1,000"},
                                                            {-999, "-999"},
                                                            {99999999999999, "99,999,999,999,999"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(comma(value), text) << value;
}

// Takes whole numbers, so 100000000000000 keeps all its digits where comma would give an exponent.
// The smallest value is a case of its own: its magnitude doesn't fit in the signed type, so it
// can't simply be negated.
TEST(UtilityBasic, CommaWholeWritesEveryDigitOfAnyBalance) {
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-1234, "-1,234"},
        {300000, "300,000"},
        {100000000000000, "100,000,000,000,000"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(commaWhole(value), text) << value;
}

TEST(UtilityBasic, PrintTimeAndFillRatio) {
    EXPECT_EQ(printTime(0), "00:00:00");
    EXPECT_EQ(printTime(1800), "00:30:00");
    EXPECT_EQ(printTime(3599), "00:59:59");
    EXPECT_EQ(printTime(3600), "01:00:00");
    // Hours don't wrap into days and may take more than two digits.
    EXPECT_EQ(printTime(360000), "100:00:00");
    // The results fit 0.1 plus 0.9 times the filled part. With 1 as second argument, 1 out of 100
    // gives 0.1 + 0.009 = 0.109, 0 gives the floor of 0.1 and 100 gives 1.0.
    EXPECT_DOUBLE_EQ(setFillRatio(150, 2), 0.55);
    EXPECT_DOUBLE_EQ(setFillRatio(0, 1), 0.1);
    EXPECT_NEAR(setFillRatio(1, 1), 0.109, 1e-12);
    EXPECT_DOUBLE_EQ(setFillRatio(100, 1), 1.0);
}

TEST(UtilityBasic, NumericHelpers) {
    const std::vector<double> values{3, 7, 7, 2};
    EXPECT_EQ(UtilityBasic::max(values), 7);
    // Both ends belong to the range: 5 and 9 stay, 1 is raised to 5 and 12 is lowered to 9.
    EXPECT_EQ(bound(5, 5, 9), 5);
    EXPECT_EQ(bound(9, 5, 9), 9);
    EXPECT_EQ(bound(1, 5, 9), 5);
    EXPECT_EQ(bound(12, 5, 9), 9);
    EXPECT_DOUBLE_EQ(distBetween(0, 0, 3, 4), 5);
    EXPECT_EQ(getSign(-0.5), -1);
    EXPECT_EQ(getSign(0), 0);
    EXPECT_EQ(getSign(2), 1);
}

TEST(LineMultiplier, LadderClimbsToTheTopExactlyAndBackDown) {
    std::vector<std::int64_t> up{100};
    // Ends only if each step climbs. A step past the maximum would also end the loop, but would
    // then differ from the expected list.
    while (up.back() < GV::MaxLineMultiplier)
        up.push_back(increaseLineMultiplier(up.back()));
    const std::vector<std::int64_t> expected{100,     200,     500,     1000,    2000,   5000,
                                             10000,   20000,   50000,   100000,  200000, 500000,
                                             1000000, 2000000, 5000000, 10000000};
    EXPECT_EQ(up, expected);
    std::vector<std::int64_t> down{GV::MaxLineMultiplier};
    while (down.back() > GV::MinLineMultiplier)
        down.push_back(decreaseLineMultiplier(down.back()));
    // The way down is read backwards, so both directions must visit the same 1, 2, 5 steps.
    EXPECT_EQ(std::vector<std::int64_t>(down.rbegin(), down.rend()), expected);
    // A value off the ladder (only a hand-edited file has one) steps to its neighbours.
    EXPECT_EQ(increaseLineMultiplier(300), 500);
    EXPECT_EQ(decreaseLineMultiplier(300), 200);
}

TEST(UtilityBasic, CheckSubStringIsContainment) {
    const std::array<std::string_view, 2> list{"AU", "US"};
    // The list entry is looked for inside the text, not the other way round, so AUS matches both
    // entries. An empty list matches nothing.
    EXPECT_TRUE(checkSubString("AUS", list));
    EXPECT_TRUE(checkSubString("UNITED STATES OF AMERICA", std::array<std::string_view, 1>{"UNITED STATES"}));
    EXPECT_FALSE(checkSubString("FR", list));
    EXPECT_FALSE(checkSubString("US", std::span<const std::string_view>{}));
}

TEST(UtilityBasic, RandomSelectAdWeighsTheEligibleOnly) {
    GameSettings settings = createDefaultSettings(0);
    Rng rng(3);
    const Log log = Log::silent();
    // The catalogue offers no advertiser for full pages, so nobody is chosen.
    EXPECT_FALSE(randomSelectAd(rng, settings, log).has_value());
    settings.showAd.set("slotomania", false);
    EXPECT_FALSE(randomSelectAd(rng, settings, log).has_value());
}

TEST(GlobalVariable, BoardSpaceFollowsTheVisibleArea) {
    const GV::BoardSpace wide = GV::boardSpaceForScreen(1920, 1080);
    EXPECT_DOUBLE_EQ(wide.xScale, 0.75);
    EXPECT_DOUBLE_EQ(wide.yScale, 0.75);
    EXPECT_DOUBLE_EQ(wide.mScale, 0.75);
    EXPECT_DOUBLE_EQ(wide.xCenter, 240);
    EXPECT_DOUBLE_EQ(wide.yCenter, 160);
    const GV::BoardSpace square = GV::boardSpaceForScreen(1024, 768);
    // The expected scales are rounded to four places, hence the tolerance. Here x has the smaller
    // scale and mScale must equal it; in the wide case the two agree.
    EXPECT_NEAR(square.xScale, 0.6667, 1e-4);
    EXPECT_NEAR(square.yScale, 0.8889, 1e-4);
    EXPECT_DOUBLE_EQ(square.mScale, square.xScale);
}

}  // namespace
}  // namespace kelvarro
