/*
 * Computes sound one sample at a time from pitch, time and filter settings. Envelopes are pure
 * functions of time, while oscillators and filters carry state from call to call. Each of those
 * therefore needs its own object per signal, called once per sample in order. Oscillator draws its
 * sines from a shared table and smooths the jumps of its other waves with polyBlep.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace kelvarro::sound {

double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

std::size_t secondsToSamples(double seconds) {
    // A negative count would turn into a huge one in the unsigned type, so it ends at zero.
    if (seconds <= 0.0)
        return 0;
    return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

namespace {

constexpr int kSineTableSize = 8192;

const std::vector<double>& sineTable() {
    static const std::vector<double> table = [] {
        // One extra entry repeats the start of the cycle, giving the last cell a right-hand
        // neighbour to interpolate towards.
        std::vector<double> t(kSineTableSize + 1);
        for (int i = 0; i <= kSineTableSize; ++i)
            t[i] = std::sin(2.0 * kPi * i / kSineTableSize);
        return t;
    }();
    return table;
}

// polyBLEP residual for a discontinuity at phase 0 (t and dt in cycles).
double polyBlep(double t, double dt) {
    // Only samples within one step of the jump are changed. With dt at 0 neither branch is taken,
    // so nothing is divided by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double pulse(double phase, double dt, double width) {
    double v = phase < width ? 1.0 : -1.0;
    v += polyBlep(phase, dt);
    double shifted = phase - width;
    if (shifted < 0.0)
        shifted += 1.0;
    // The falling edge at `width` is corrected with the opposite sign to the rising edge at 0.
    v -= polyBlep(shifted, dt);
    // Centre the wave so narrow pulses carry no DC offset.
    return v - (2.0 * width - 1.0);
}

}  // namespace

double sineOf(double cycles) {
    const auto& table = sineTable();
    double position = (cycles - std::floor(cycles)) * kSineTableSize;
    const auto index = static_cast<int>(position);
    position -= index;
    return table[index] + (table[index + 1] - table[index]) * position;
}

double Oscillator::next(double hz) {
    // At most half a cycle per sample, so one subtraction is enough to wrap the phase below.
    const double dt = std::clamp(hz / kSampleRate, 0.0, 0.5);
    double v = 0.0;
    switch (wave_) {
        case Wave::Sine:
            v = sineOf(phase_);
            break;
        case Wave::Triangle:
            v = 1.0 - 4.0 * std::abs(phase_ - 0.5);
            break;
        case Wave::Saw:
            // The correction is -1 at phase 0 and nears +1 just before the wrap, so both sides of
            // the jump meet at 0.
            v = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
            break;
        case Wave::Square:
            v = pulse(phase_, dt, 0.5);
            break;
        case Wave::Pulse25:
            // Centring moves a quarter-width pulse to levels 1.5 and -0.5; the division brings its
            // peak back to 1.
            v = pulse(phase_, dt, 0.25) / 1.5;
            break;
    }
    phase_ += dt;
    if (phase_ >= 1.0)
        phase_ -= 1.0;
    return v;
}

double Adsr::at(double t, double gate) const {
    if (t < 0.0)
        return 0.0;
    auto held = [this](double u) {
        // A zero attack or decay fails its comparison, so its division is never reached.
        if (u < attack)
            return u / attack;
        const double d = u - attack;
        if (d < decay) {
            // Smooth (cosine) glide from full level down to the sustain level.
            const double k = 0.5 - 0.5 * std::cos(kPi * d / decay);
            return 1.0 + (sustain - 1.0) * k;
        }
        return sustain;
    };
    if (t < gate)
        return held(t);
    const double r = t - gate;
    if (r >= release)
        return 0.0;
    const double k = 1.0 - r / release;
    // With attack 0.25 and gate 0.1 the release starts from 0.4; halfway through it k is 0.5,
    // giving 0.1.
    return held(gate) * k * k;
}

double percussive(double t, double attack, double halfLife, double length) {
    if (t < 0.0 || t >= length)
        return 0.0;
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    // The fade takes at most a quarter of the sound: 5 ms for a length of 0.02 s, 10 ms from 0.04
    // s up.
    const double fadeSpan = std::min(0.01, length * 0.25);
    const double fade = std::min(1.0, (length - t) / fadeSpan);
    return rise * std::exp2(-t / halfLife) * fade;
}

Svf::Out Svf::process(double x, double cutoffHz, double q) {
    // tan is costly, so coefficients are kept until a setting changes. The initial -1 values make
    // the first call with ordinary settings compute them.
    if (cutoffHz != cutoff_ || q != q_) {
        cutoff_ = cutoffHz;
        q_ = q;
        // The upper limit keeps tan well away from its pole at half the sample rate.
        const double fc = std::clamp(cutoffHz, 10.0, kSampleRate * 0.45);
        const double g = std::tan(kPi * fc / kSampleRate);
        k_ = 1.0 / std::max(q, 0.05);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

double OnePole::lowpass(double x, double cutoffHz) {
    // The factor lies between 0 and 1, so the output moves towards the input without overshooting.
    const double a = 1.0 - std::exp(-2.0 * kPi * std::max(cutoffHz, 1.0) / kSampleRate);
    y_ += a * (x - y_);
    return y_;
}

}  // namespace kelvarro::sound
