#pragma once
// Signal building blocks of the sound generator: pitch helpers, oscillators,
// envelopes, filters and seeded noise. Everything works on doubles at one
// fixed sample rate; the output stage turns the result into 16-bit PCM.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Random.h"

namespace kelvarro::sound {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

// Frequency of a MIDI note number (69 = A4 = 440 Hz); fractional notes bend.
double midiToHz(double note);
// Number of whole samples in a span of seconds (rounded to the nearest).
std::size_t secondsToSamples(double seconds);

// sin(2π · cycles), from a fine table with linear interpolation (error
// below 1e-6, far under one 16-bit step) — the synthesiser's hottest call.
double sineOf(double cycles);

enum class Wave { Sine, Triangle, Saw, Square, Pulse25 };

// Phase-accumulating oscillator. Saw and pulse waves are band-limited with
// polyBLEP corrections so high notes do not alias into hiss.
class Oscillator {
  public:
    explicit Oscillator(Wave wave = Wave::Sine, double phase = 0.0) : wave_(wave), phase_(phase) {}
    // One sample at the given frequency, then advance the phase.
    double next(double hz);
    double phase() const { return phase_; }

  private:
    Wave wave_;
    double phase_;
};

// Attack-decay-sustain-release envelope. The gate is held for `gate`
// seconds; the release starts from wherever the envelope was at that moment,
// so a note shorter than its attack still closes without a jump.
struct Adsr {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.1;

    double at(double t, double gate) const;
    // Total audible length of a note held for `gate` seconds.
    double length(double gate) const { return gate + release; }
};

// Exponential percussive decay with a short linear attack (in seconds);
// reaches exactly zero at `length`, with a short fade to avoid a step.
double percussive(double t, double attack, double halfLife, double length);

// Topology-preserving state-variable filter (stable under fast cutoff
// sweeps). One call gives all three responses of the same state.
class Svf {
  public:
    struct Out {
        double low, band, high;
    };
    Out process(double x, double cutoffHz, double q);
    double lowpass(double x, double cutoffHz, double q = 0.707) { return process(x, cutoffHz, q).low; }
    double highpass(double x, double cutoffHz, double q = 0.707) { return process(x, cutoffHz, q).high; }
    double bandpass(double x, double cutoffHz, double q = 2.0) { return process(x, cutoffHz, q).band; }

  private:
    double ic1_ = 0.0, ic2_ = 0.0;
    double cutoff_ = -1.0, q_ = -1.0;  // the coefficients below belong to these
    double a1_ = 0.0, a2_ = 0.0, a3_ = 0.0, k_ = 0.0;
};

// First-order smoothing lowpass.
class OnePole {
  public:
    double lowpass(double x, double cutoffHz);

  private:
    double y_ = 0.0;
};

// White noise in [-1, 1) drawn from a seeded generator, so a recipe gives
// the same noise on every run.
class Noise {
  public:
    explicit Noise(std::uint64_t seed) : rng_(seed) {}
    double next() { return rng_.unit() * 2.0 - 1.0; }
    double unit() { return rng_.unit(); }
    int uniform(int lo, int hi) { return rng_.uniform(lo, hi); }

  private:
    Rng rng_;
};

}  // namespace kelvarro::sound
