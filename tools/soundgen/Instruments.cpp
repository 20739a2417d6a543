/*
 * Synthesises the pitched instruments, each as a function from frequency, gate and velocity to a
 * finished buffer. Calling a Voice creates fresh oscillators and filters, so notes share no state
 * and the same arguments give the same samples. renderFor then asks for the samples in time order,
 * which matters because every call advances those oscillators and filters by one step. Most voices
 * end through an Adsr or struck, whose release must fit into the rendered length; bell and marimba
 * fade against their own length instead.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace kelvarro::sound {

namespace {

// Gate-following amplitude for decaying instruments: the natural decay, cut
// short by a release once the key is let go.
double struck(double t, double gate, double halfLife, double release) {
    const double rise = std::min(1.0, t / 0.002);
    double level = rise * std::exp2(-t / halfLife);
    // Falls in a straight line to zero at gate + release. Callers render exactly that long, so
    // changing one number means changing the other, or the note is clipped or ends in silence.
    if (t > gate)
        level *= std::max(0.0, 1.0 - (t - gate) / release);
    return level;
}

}  // namespace

Voice accordion() {
    return [](double hz, double gate, double velocity) {
        const Adsr env{0.035, 0.12, 0.82, 0.09};
        // Different start phases keep the reeds' jumps from coinciding on the first sample.
        Oscillator reedA(Wave::Saw, 0.0), reedB(Wave::Pulse25, 0.31), reedC(Wave::Saw, 0.67),
            low(Wave::Square, 0.13);
        Svf body, formant;
        return renderFor(env.length(gate), [&](double t) {
            // The bellows push a little harder into each note, then ease.
            const double press = 1.0 + 0.06 * std::sin(2.0 * kPi * 5.2 * t) * std::min(1.0, t * 4.0);
            // At 440 Hz the detuned reeds sit about 1.8 Hz above and 1.7 Hz below the first one,
            // which is heard as slow beating. The fourth oscillator plays an octave down.
            const double raw = reedA.next(hz) + 0.8 * reedB.next(hz * 1.0042) +
                               0.7 * reedC.next(hz * 0.9961) + 0.35 * low.next(hz * 0.5);
            // Harder notes are brighter: the cutoff is 3500 Hz at velocity 1. The second filter
            // boosts a band around 1250 Hz whatever the pitch, so the tone keeps its character
            // across the keyboard.
            const double shaped =
                body.lowpass(raw, 2600.0 + 900.0 * velocity, 0.8) + 0.5 * formant.bandpass(raw, 1250.0, 2.5);
            return 0.16 * velocity * press * env.at(t, gate) * shaped;
        });
    };
}

Voice bell() {
    return [](double hz, double gate, double velocity) {
        static constexpr double kRatio[] = {1.0, 2.756, 5.404, 8.933};
        static constexpr double kLevel[] = {1.0, 0.45, 0.25, 0.12};
        static constexpr double kHalfLife[] = {0.45, 0.22, 0.1, 0.05};
        Oscillator partial[4] = {Oscillator(Wave::Sine, 0.0), Oscillator(Wave::Sine, 0.2),
                                 Oscillator(Wave::Sine, 0.4), Oscillator(Wave::Sine, 0.6)};
        // The ring lasts a second past the gate, up to 2.2 s in all: gate 0.5 gives 1.5 s, and
        // gates above 1.2 s no longer lengthen it.
        const double length = std::min(gate + 1.0, 2.2);
        double level[4], fall[4];
        for (int p = 0; p < 4; ++p) {
            level[p] = kLevel[p];
            // A per-sample factor replaces an exp2 call per partial and sample. For the first
            // partial, 0.45 s is 19845 samples, after which its level has halved.
            fall[p] = std::exp2(-1.0 / (kHalfLife[p] * kSampleRate));
        }
        return renderFor(length, [&](double t) {
            double v = 0.0;
            for (int p = 0; p < 4; ++p) {
                v += level[p] * partial[p].next(hz * kRatio[p]);
                level[p] *= fall[p];
            }
            const double rise = std::min(1.0, t / 0.0015);
            // Some partials are still sounding when the buffer ends, so the last 50 ms are brought
            // down to avoid a click.
            const double fade = std::min(1.0, (length - t) / 0.05);
            return 0.4 * velocity * rise * fade * v;
        });
    };
}

Voice vibraphone() {
    return [](double hz, double gate, double velocity) {
        Oscillator fundamental(Wave::Sine), overtone(Wave::Sine, 0.25), strike(Wave::Sine, 0.5);
        return renderFor(gate + 0.35, [&](double t) {
            // The tremolo only takes away level, swinging between 1 and 0.75.
            const double tremolo = 1.0 - 0.25 * (0.5 + 0.5 * std::sin(2.0 * kPi * 5.5 * t));
            // The upper partials have much shorter half-lives than the note, so they colour the
            // strike and leave an almost pure sine.
            const double v = fundamental.next(hz) + 0.22 * overtone.next(hz * 4.0) * std::exp2(-t / 0.08) +
                             0.1 * strike.next(hz * 10.0) * std::exp2(-t / 0.01);
            return 0.45 * velocity * tremolo * struck(t, gate, 0.9, 0.35) * v;
        });
    };
}

Voice electricPiano() {
    return [](double hz, double gate, double velocity) {
        Oscillator modulator(Wave::Sine), tine(Wave::Sine);
        double carrierPhase = 0.0;
        return renderFor(gate + 0.3, [&](double t) {
            // Modulation depth in radians: at velocity 1 it starts at 2.6, is 1.5 after 0.12 s and
            // settles towards 0.4, so the tone mellows as it rings.
            const double index = (0.4 + 2.2 * velocity * std::exp2(-t / 0.12));
            const double mod = modulator.next(hz) * index;
            // The carrier's phase is kept by hand because Oscillator has no input for a phase
            // offset. The modulation is added only when reading the sine, so it never builds up in
            // the phase.
            carrierPhase += hz / kSampleRate;
            if (carrierPhase >= 1.0)
                carrierPhase -= 1.0;
            // sineOf counts in cycles, hence the division by 2π.
            const double v = sineOf(carrierPhase + mod / (2.0 * kPi)) +
                             0.15 * tine.next(hz * 14.0) * std::exp2(-t / 0.015);
            return 0.35 * velocity * struck(t, gate, 0.9, 0.3) * v;
        });
    };
}

Voice pluck() {
    return [](double hz, double gate, double velocity) {
        const Adsr env{0.003, 0.18, 0.35, 0.07};
        Oscillator saw(Wave::Saw), square(Wave::Square, 0.5);
        Svf filter;
        return renderFor(env.length(gate), [&](double t) {
            // The base follows the pitch, so the fundamental stays below the cutoff on high notes.
            // At 440 Hz and velocity 1 it starts at 6160 Hz and is 3410 Hz after 0.06 s.
            const double cutoff = hz * 1.5 + (2500.0 + 3000.0 * velocity) * std::exp2(-t / 0.06);
            const double raw = saw.next(hz) + 0.4 * square.next(hz * 1.003);
            return 0.25 * velocity * env.at(t, gate) * filter.lowpass(raw, cutoff, 1.2);
        });
    };
}

Voice bass() {
    return [](double hz, double gate, double velocity) {
        const Adsr env{0.004, 0.12, 0.65, 0.05};
        Oscillator sine(Wave::Sine), saw(Wave::Saw);
        Svf filter;
        return renderFor(env.length(gate), [&](double t) {
            const double cutoff = 180.0 + 900.0 * velocity * std::exp2(-t / 0.05);
            // Only the saw is filtered; the sine bypasses the filter and holds up the fundamental
            // as the cutoff sinks towards 180 Hz.
            const double raw = sine.next(hz) + 0.6 * filter.lowpass(saw.next(hz), cutoff, 1.1);
            return 0.5 * velocity * env.at(t, gate) * raw;
        });
    };
}

Voice brass() {
    return [](double hz, double gate, double velocity) {
        const Adsr env{0.025, 0.2, 0.8, 0.14};
        Oscillator a(Wave::Saw, 0.0), b(Wave::Saw, 0.5), c(Wave::Square, 0.25);
        Svf filter;
        return renderFor(env.length(gate), [&](double t) {
            const double breath = std::min(1.0, t / 0.06);
            // Starts at 400 Hz, opens over 60 ms, then eases back; at velocity 1 it settles near
            // 3400 Hz.
            const double cutoff =
                400.0 + (2200.0 + 1800.0 * velocity) * breath * (0.75 + 0.25 * std::exp2(-t / 0.1));
            const double vibrato = 1.0 + 0.004 * std::sin(2.0 * kPi * 5.0 * t) * std::min(1.0, t * 2.5);
            // All three oscillators follow the same wavering pitch, so their tuning against each
            // other stays fixed.
            const double f = hz * vibrato;
            const double raw = a.next(f) + b.next(f * 1.005) + 0.3 * c.next(f * 0.5);
            return 0.22 * velocity * env.at(t, gate) * filter.lowpass(raw, cutoff, 0.9);
        });
    };
}

Voice pad() {
    return [](double hz, double gate, double velocity) {
        // The release lasts 0.45 s past the gate, so chords played back to back overlap.
        const Adsr env{0.25, 0.4, 0.8, 0.45};
        Oscillator saws[4] = {Oscillator(Wave::Saw, 0.0), Oscillator(Wave::Saw, 0.3),
                              Oscillator(Wave::Saw, 0.55), Oscillator(Wave::Triangle, 0.8)};
        // Three saws lie within 0.6 percent of each other; the 2.0 puts the triangle an octave
        // above.
        static constexpr double kDetune[] = {1.0, 1.006, 0.994, 2.0};
        Svf filter;
        return renderFor(env.length(gate), [&](double t) {
            double raw = 0.0;
            for (int i = 0; i < 4; ++i)
                raw += saws[i].next(hz * kDetune[i]);
            return 0.09 * velocity * env.at(t, gate) * filter.lowpass(raw, 1400.0, 0.7);
        });
    };
}

Voice marimba() {
    return [](double hz, double gate, double velocity) {
        Oscillator fundamental(Wave::Sine), overtone(Wave::Sine, 0.1);
        // Holding the key beyond 0.6 s adds nothing: a gate of 1 s still gives 0.85 s.
        const double length = std::min(gate, 0.6) + 0.25;
        return renderFor(length, [&](double t) {
            const double v = fundamental.next(hz) * std::exp2(-t / 0.16) +
                             0.35 * overtone.next(hz * 3.93) * std::exp2(-t / 0.03);
            const double rise = std::min(1.0, t / 0.0015);
            const double fade = std::min(1.0, (length - t) / 0.04);
            return 0.55 * velocity * rise * fade * v;
        });
    };
}

}  // namespace kelvarro::sound
