/*
 * Checks the basic building blocks of sound synthesis: pitch and time conversion, the sine table,
 * oscillators, envelopes, a filter and noise. Exact values are compared where a formula gives
 * them; elsewhere a long run of samples is reduced to a count, a mean, a peak or an energy.
 * Oscillators, filters and noise carry state from one call to the next, so each measurement starts
 * with fresh objects and draws their samples in order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Dsp.h"

namespace kelvarro::sound {
namespace {

TEST(SoundPitch, MidiNotesMapToConcertPitch) {
    EXPECT_DOUBLE_EQ(midiToHz(69), 440.0);
    EXPECT_DOUBLE_EQ(midiToHz(81), 880.0);
    EXPECT_NEAR(midiToHz(60), 261.6256, 1e-4);
    EXPECT_EQ(secondsToSamples(1.5), 66150U);
    EXPECT_EQ(secondsToSamples(-1.0), 0U);
}

TEST(SoundSine, TableMatchesTheLibrarySineEverywhere) {
    // Covers about -4.11 to 4.11 cycles, so negative phases and several wraps of the table are
    // checked too.
    for (int i = -3000; i <= 3000; ++i) {
        const double cycles = i * 0.00137;
        ASSERT_NEAR(sineOf(cycles), std::sin(2.0 * kPi * cycles), 1e-6) << cycles;
    }
}

struct WaveCase {
    Wave wave;
    const char* name;
};

class SoundOscillator : public ::testing::TestWithParam<WaveCase> {};

// One second at 441 Hz: exactly 441 cycles, full swing, no offset.
TEST_P(SoundOscillator, RunsAtItsFrequencyCentredAndBounded) {
    Oscillator osc(GetParam().wave, 0.1);
    double previous = osc.next(441.0);
    int rising = 0;
    double sum = previous, peak = std::abs(previous);
    for (int i = 1; i < kSampleRate; ++i) {
        const double v = osc.next(441.0);
        // At 100 samples a cycle, each cycle crosses zero upwards once; the run may begin or end
        // mid-cycle, hence the tolerance of one.
        if (previous < 0.0 && v >= 0.0)
            ++rising;
        sum += v;
        peak = std::max(peak, std::abs(v));
        previous = v;
    }
    EXPECT_NEAR(rising, 441, 1);
    EXPECT_LT(std::abs(sum / kSampleRate), 0.01);
    EXPECT_GT(peak, 0.6);
    EXPECT_LT(peak, 1.15);
}

INSTANTIATE_TEST_SUITE_P(Waves, SoundOscillator,
                         ::testing::Values(WaveCase{Wave::Sine, "sine"}, WaveCase{Wave::Triangle, "triangle"},
                                           WaveCase{Wave::Saw, "saw"}, WaveCase{Wave::Square, "square"},
                                           WaveCase{Wave::Pulse25, "pulse"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Released from wherever it is, an envelope must never jump: a click.
TEST(SoundAdsr, ReachesItsLevelsAndNeverJumps) {
    // Attack 0.01 s, decay 0.1 s to a level of 0.5, release 0.2 s. With a gate of 1 s the release
    // runs from 1.0 to 1.2.
    const Adsr env{0.01, 0.1, 0.5, 0.2};
    EXPECT_DOUBLE_EQ(env.at(0.0, 1.0), 0.0);
    EXPECT_NEAR(env.at(0.01, 1.0), 1.0, 1e-9);
    EXPECT_NEAR(env.at(0.5, 1.0), 0.5, 1e-9);
    // A straight release would still be at 0.0025 here, so the curve has to flatten out towards
    // its end.
    EXPECT_NEAR(env.at(1.199, 1.0), 0.0, 1e-4);
    EXPECT_DOUBLE_EQ(env.at(1.21, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(env.length(1.0), 1.2);
    // These gates let go during the attack, during the decay and at the held level. The loop runs
    // 0.01 s past the end so that the last value must be exactly zero.
    for (double gate : {0.003, 0.05, 1.0}) {
        double previous = 0.0;
        for (double t = 0.0; t < env.length(gate) + 0.01; t += 1.0 / kSampleRate) {
            const double v = env.at(t, gate);
            ASSERT_LT(std::abs(v - previous), 0.01) << "gate " << gate << " t " << t;
            ASSERT_GE(v, 0.0);
            previous = v;
        }
        EXPECT_DOUBLE_EQ(previous, 0.0);
    }
}

TEST(SoundPercussive, StartsAndEndsSilentAndDecays) {
    EXPECT_DOUBLE_EQ(percussive(0.0, 0.001, 0.1, 0.5), 0.0);
    // The decay counts from time zero, not from the end of the attack: 0.001 s is already a
    // hundredth of the 0.1 s half-life.
    EXPECT_NEAR(percussive(0.001, 0.001, 0.1, 0.5), std::exp2(-0.01), 1e-9);
    EXPECT_NEAR(percussive(0.101, 0.001, 0.1, 0.5), 0.5 * std::exp2(-0.01), 1e-9);
    EXPECT_DOUBLE_EQ(percussive(0.5, 0.001, 0.1, 0.5), 0.0);
    // Decay alone would leave about 0.03 after five half-lives, so this needs a closing fade as
    // well.
    EXPECT_LT(percussive(0.4999, 0.001, 0.1, 0.5), 0.001);
}

// Gain of a filter response at one frequency, measured on a steady sine.
double gainAt(double hz, double cutoff, double q, int response) {
    Svf filter;
    Oscillator osc(Wave::Sine);
    double energyIn = 0.0, energyOut = 0.0;
    for (int i = 0; i < kSampleRate / 2; ++i) {
        const double x = osc.next(hz);
        const auto out = filter.process(x, cutoff, q);
        const double y = response == 0 ? out.low : response == 1 ? out.band : out.high;
        if (i > kSampleRate / 10) {  // skip the settling
            energyIn += x * x;
            energyOut += y * y;
        }
    }
    // The root of the energy ratio is the ratio of RMS levels, which ignores any phase shift the
    // filter adds.
    return std::sqrt(energyOut / energyIn);
}

struct FilterCase {
    int response;  // 0 lowpass, 1 bandpass, 2 highpass
    double cutoff, q, passHz, stopHz;
};

TEST(SoundSvf, EachResponsePassesItsBandAndStopsTheOther) {
    // The bandpass appears twice, because it has to reject both above and below its centre.
    const FilterCase cases[] = {
        {0, 500.0, 0.707, 100.0, 8000.0},
        {2, 2000.0, 0.707, 12000.0, 150.0},
        {1, 1000.0, 2.0, 1000.0, 8000.0},
        {1, 1000.0, 2.0, 1000.0, 100.0},
    };
    for (const auto& c : cases) {
        const double pass = gainAt(c.passHz, c.cutoff, c.q, c.response);
        const double stop = gainAt(c.stopHz, c.cutoff, c.q, c.response);
        EXPECT_GT(pass, 0.85) << "response " << c.response << " at " << c.passHz;
        // Measured relative to the passband, 0.08 is about 22 dB down.
        EXPECT_LT(stop / pass, 0.08) << "response " << c.response << " at " << c.stopHz;
    }
}

TEST(SoundNoise, IsSeededAndInRange) {
    Noise a(7), b(7), c(8);
    bool differs = false;
    double sum = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const double v = a.next();
        ASSERT_EQ(v, b.next());
        // Once a difference is found, c is no longer advanced; one mismatch is enough to tell the
        // seeds apart.
        differs = differs || v != c.next();
        ASSERT_GE(v, -1.0);
        ASSERT_LT(v, 1.0);
        sum += v;
    }
    EXPECT_TRUE(differs);
    EXPECT_LT(std::abs(sum / 10000.0), 0.05);
}

}  // namespace
}  // namespace kelvarro::sound
