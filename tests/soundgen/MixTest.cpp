#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Mix.h"

namespace kelvarro::sound {
namespace {

TEST(SoundMixAt, WrapsOrDropsWhatRunsPastTheEnd) {
    Buffer wrapped(4, 0.0), dropped(4, 0.0);
    const Buffer src{1.0, 2.0, 3.0};
    mixAt(wrapped, src, 3, 2.0, true);
    mixAt(dropped, src, 3, 2.0, false);
    EXPECT_EQ(wrapped, (Buffer{4.0, 6.0, 0.0, 2.0}));
    EXPECT_EQ(dropped, (Buffer{0.0, 0.0, 0.0, 2.0}));
    mixAt(dropped, src, -2, 1.0, false);
    EXPECT_EQ(dropped, (Buffer{3.0, 0.0, 0.0, 2.0}));
}

TEST(SoundSoftLimit, IsTransparentBelowTheKneeAndNeverReachesTheCeiling) {
    const double ceiling = 0.85, knee = 0.75;
    EXPECT_DOUBLE_EQ(softLimit(0.3, ceiling, knee), 0.3);
    EXPECT_DOUBLE_EQ(softLimit(-0.6, ceiling, knee), -0.6);
    double previous = 0.0;
    for (double x = 0.001; x < 50.0; x += 0.001) {
        const double y = softLimit(x, ceiling, knee);
        ASSERT_LE(y, ceiling);
        ASSERT_GE(y, previous) << x;      // monotonic: no fold-over distortion
        ASSERT_LT(y - previous, 0.0011);  // no step at the knee
        ASSERT_DOUBLE_EQ(softLimit(-x, ceiling, knee), -y);
        previous = y;
    }
}

TEST(SoundMaster, BringsAnyLevelJustBelowTheCeiling) {
    for (double level : {0.01, 0.5, 3.0, 40.0}) {
        Buffer b(1000);
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = level * std::sin(0.05 * static_cast<double>(i));
        master(b, 0.85);
        const double peak = std::abs(*std::max_element(
            b.begin(), b.end(), [](double a, double c) { return std::abs(a) < std::abs(c); }));
        EXPECT_LE(peak, 0.85) << level;
        EXPECT_GT(peak, 0.8) << level;
    }
}

// Circular processing must give exactly the steady state a repeating loop
// reaches: the second of three back-to-back copies processed in one run.
TEST(SoundEffects, CircularRunsMatchTheSteadyStateOfTheRepeatedLoop) {
    Buffer loop(20000, 0.0);
    for (std::size_t i = 0; i < loop.size(); i += 5000)
        loop[i] = 1.0;
    Buffer three;
    for (int i = 0; i < 3; ++i)
        three.insert(three.end(), loop.begin(), loop.end());
    const ReverbSettings room{0.8, 0.4, 0.3, 0.01};
    const Buffer circular = reverb(loop, room, true);
    const Buffer long3 = reverb(three, room, false);
    const Buffer echoed = echo(loop, 0.1, 0.5, 0.5, true);
    const Buffer echoed3 = echo(three, 0.1, 0.5, 0.5, false);
    for (std::size_t i = 0; i < loop.size(); ++i) {
        ASSERT_DOUBLE_EQ(circular[i], long3[loop.size() + i]) << i;
        ASSERT_DOUBLE_EQ(echoed[i], echoed3[loop.size() + i]) << i;
    }
    // And the room does ring: the tail of the last click reaches the start.
    EXPECT_NE(circular[1000], 0.0);
}

TEST(SoundRotateToQuietStart, StartsAtAZeroCrossingOfTheSameCycle) {
    // 100 Hz cosine: the loop starts at its peak; zero crossings are 2.5 ms
    // away. A slight swell makes every sample value unique.
    Buffer loop(4410);
    for (std::size_t i = 0; i < loop.size(); ++i) {
        loop[i] = std::cos(2.0 * kPi * 100.0 * static_cast<double>(i) / kSampleRate) * (1.0 + 1e-4 * i);
    }
    const Buffer original = loop;
    rotateToQuietStart(loop, 0.004);
    EXPECT_LT(std::abs(loop.front()), 0.02);
    // The same cycle, only turned: find the original first sample's new place.
    const auto shift =
        static_cast<std::size_t>(std::find(loop.begin(), loop.end(), original[0]) - loop.begin());
    ASSERT_LT(shift, loop.size());
    for (std::size_t i = 0; i < loop.size(); ++i)
        ASSERT_EQ(loop[(i + shift) % loop.size()], original[i]);
    // Nothing to gain within a window too short for a crossing: left alone.
    Buffer untouched = original;
    rotateToQuietStart(untouched, 0.001);
    EXPECT_EQ(untouched, original);
}

TEST(SoundFades, EdgesAndTailEndInSilence) {
    Buffer b(44100, 1.0);
    fadeEdges(b, 0.01, 0.02);
    EXPECT_DOUBLE_EQ(b.front(), 0.0);
    EXPECT_NEAR(b[441], 1.0, 1e-12);
    EXPECT_LT(b.back(), 0.001);
    Buffer t(44100, 1.0);
    fadeTail(t, 0.5);
    EXPECT_DOUBLE_EQ(t.back(), 0.0);
    EXPECT_NEAR(t[t.size() - 11025], 0.5, 1e-3);
    EXPECT_DOUBLE_EQ(t[22049], 1.0);
}

TEST(SoundPcm, RoundsClampsAndMeasures) {
    const auto pcm = toPcm16({0.0, 0.5, -0.5, 1.5, -1.5, 0.25});
    EXPECT_EQ(pcm, (std::vector<std::int16_t>{0, 16384, -16384, 32767, -32767, 8192}));
    const auto m = measure({1000, -2000, 16384, 500});
    EXPECT_NEAR(m.peakDb, 20.0 * std::log10(0.5), 1e-9);
    EXPECT_EQ(m.seamStep, 500);
    EXPECT_EQ(m.maxStep, 18384);
    EXPECT_EQ(m.firstSample, 1000);
    EXPECT_EQ(m.lastSample, 500);
}

}  // namespace
}  // namespace kelvarro::sound
