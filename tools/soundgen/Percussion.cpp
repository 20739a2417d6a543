// Drums and noise-made effects of the instrument set.
#include <algorithm>
#include <cmath>
#include <memory>

#include "Instruments.h"

namespace kelvarro::sound {

namespace {

// A noise source shared by every hit of one voice: hits differ from each
// other but the sequence is fixed by the seed.
std::shared_ptr<Noise> sharedNoise(std::uint64_t seed) {
    // Each voice's lambda holds this pointer, so copies of the voice draw from one running
    // sequence, and the order in which hits are rendered decides which noise each one gets.
    return std::make_shared<Noise>(seed);
}

}  // namespace

Voice kick() {
    // Pitch and gate are ignored; only velocity changes the hit.
    return [](double, double, double velocity) {
        double phase = 0.0;
        const double length = 0.42;
        return renderFor(length, [&](double t) {
            // The pitch drops from 155 Hz towards 45 Hz, the excess halving every 25 ms: 100 Hz at
            // 0.025 s.
            const double hz = 45.0 + 110.0 * std::exp2(-t / 0.025);
            // Because the frequency moves, the phase is summed sample by sample, in cycles;
            // multiplying the current frequency by t would bend the pitch wrongly.
            phase += hz / kSampleRate;
            const double click = t < 0.004 ? (1.0 - t / 0.004) * 0.3 : 0.0;
            return 0.9 * velocity * (sineOf(phase) + click) * percussive(t, 0.001, 0.09, length);
        });
    };
}

Voice snare(std::uint64_t seed) {
    return [noise = sharedNoise(seed)](double, double, double velocity) {
        // Oscillator and filter are made anew for each hit, so no ringing carries over from the
        // last one; only the noise runs on.
        Oscillator body(Wave::Triangle);
        Svf filter;
        const double length = 0.3;
        return renderFor(length, [&](double t) {
            const double tone =
                body.next(185.0 + 40.0 * std::exp2(-t / 0.01)) * percussive(t, 0.001, 0.035, length);
            const double rattle =
                filter.highpass(noise->next(), 1800.0, 0.7) * percussive(t, 0.001, 0.06, length);
            return 0.5 * velocity * (0.6 * tone + rattle);
        });
    };
}

Voice hat(std::uint64_t seed, bool open) {
    return [noise = sharedNoise(seed), open](double, double, double velocity) {
        Svf filter;
        // Open and closed hats differ only in length and decay; level and filter settings are the
        // same.
        const double length = open ? 0.35 : 0.08;
        const double halfLife = open ? 0.08 : 0.014;
        return renderFor(length, [&](double t) {
            return 0.3 * velocity * filter.highpass(noise->next(), 7500.0, 0.9) *
                   percussive(t, 0.0005, halfLife, length);
        });
    };
}

Voice clap(std::uint64_t seed) {
    return [noise = sharedNoise(seed)](double, double, double velocity) {
        Svf filter;
        const double length = 0.25;
        return renderFor(length, [&](double t) {
            // Three quick slaps, then the room's short tail.
            double level = 0.0;
            // Taking the maximum rather than the sum restarts each slap at exactly 1. When the
            // second arrives at 0.011 s, the first has fallen to about 0.15.
            for (double at : {0.0, 0.011, 0.022}) {
                if (t >= at)
                    level = std::max(level, std::exp2(-(t - at) / 0.004));
            }
            // The tail starts at 0.45 and takes over about 5 ms after the third slap. Without the
            // time test its exponent would be positive earlier on, filling the gaps between the
            // slaps.
            level = std::max(level, 0.45 * std::exp2(-(t - 0.022) / 0.05) * (t > 0.022 ? 1.0 : 0.0));
            return 0.55 * velocity * filter.bandpass(noise->next(), 1300.0, 1.4) * level *
                   percussive(t, 0.0005, 1.0, length);
        });
    };
}

Voice shaker(std::uint64_t seed) {
    return [noise = sharedNoise(seed)](double, double gate, double velocity) {
        Svf filter;
        // The note's gate sets the length within limits: 0.02 s becomes 0.06 and 0.5 s becomes
        // 0.2.
        const double length = std::clamp(gate, 0.06, 0.2);
        return renderFor(length, [&](double t) {
            // Squared below, this rises from zero to its peak at mid-length and returns to zero,
            // so no separate envelope is needed.
            const double swell = std::sin(kPi * t / length);
            return 0.22 * velocity * filter.bandpass(noise->next(), 6000.0, 1.5) * swell * swell;
        });
    };
}

Voice conga() {
    return [](double hz, double, double velocity) {
        double phase = 0.0;
        const double length = 0.35;
        return renderFor(length, [&](double t) {
            // The strike starts 35 percent sharp and settles quickly: a 200 Hz note begins at 270
            // Hz and is at 235 Hz after 8 ms.
            const double f = hz * (1.0 + 0.35 * std::exp2(-t / 0.008));
            phase += f / kSampleRate;
            // The overtone shares the falling phase. That phase must not be wrapped at 1, because
            // 2.7 is not a whole number and the overtone would jump at each wrap.
            const double slap = sineOf(phase * 2.7) * std::exp2(-t / 0.006);
            return 0.6 * velocity * (sineOf(phase) + 0.3 * slap) * percussive(t, 0.001, 0.06, length);
        });
    };
}

Voice logDrum() {
    return [](double hz, double, double velocity) {
        Oscillator a(Wave::Sine), b(Wave::Sine);
        const double length = 0.45;
        return renderFor(length, [&](double t) {
            // The overtone sits just off the octave, 404 Hz over a 200 Hz note, and fades much
            // sooner than the fundamental.
            const double v = a.next(hz) + 0.5 * b.next(hz * 2.02) * std::exp2(-t / 0.03);
            return 0.55 * velocity * v * percussive(t, 0.001, 0.08, length);
        });
    };
}

Voice tom() {
    return [](double hz, double, double velocity) {
        double phase = 0.0;
        const double length = 0.9;
        return renderFor(length, [&](double t) {
            // The drop is deeper and slower than the conga's: 100 Hz starts at 160 Hz and is at
            // 130 Hz after 20 ms.
            const double f = hz * (1.0 + 0.6 * std::exp2(-t / 0.02));
            phase += f / kSampleRate;
            return 0.8 * velocity * sineOf(phase) * percussive(t, 0.001, 0.16, length);
        });
    };
}

Voice cymbal(std::uint64_t seed) {
    return [noise = sharedNoise(seed)](double, double, double velocity) {
        Svf bright, body;
        Oscillator ring1(Wave::Square), ring2(Wave::Square, 0.3);
        const double length = 2.2;
        return renderFor(length, [&](double t) {
            // Multiplying the two squares yields sums and differences of their partials, such as
            // 1211 and 7451 Hz from the fundamentals, which gives an inharmonic clang.
            const double metal = 0.15 * (ring1.next(3120.0) * ring2.next(4331.0));
            const double hiss = bright.highpass(noise->next() + metal, 5000.0, 0.7);
            // This draws a second noise value per sample, so adding, dropping or reordering draws
            // changes the sound for a given seed.
            const double low = body.bandpass(noise->next(), 3000.0, 0.8) * std::exp2(-t / 0.05);
            return 0.35 * velocity * (hiss * percussive(t, 0.001, 0.45, length) + 0.5 * low);
        });
    };
}

Buffer coin(double hz, double velocity, std::uint64_t seed) {
    Noise noise(seed);
    // The first draw sets when the second strike comes, so the seed changes the rhythm of the
    // coin. Noise is not used after this.
    const double bounce = 0.05 + 0.03 * noise.unit();
    const double length = 0.45;
    Oscillator a(Wave::Sine), b(Wave::Sine, 0.3), c(Wave::Sine, 0.6);
    return renderFor(length, [&](double t) {
        double level = std::exp2(-t / 0.05);
        // The bounce adds to what is left of the first strike: for a bounce at 0.06 s, about 0.44
        // + 0.55 brings the level back near 1.
        if (t >= bounce)
            level += 0.55 * std::exp2(-(t - bounce) / 0.06);
        const double rise = std::min(1.0, t / 0.001);
        // Reaches zero at the end of the buffer, as the decay alone would still be audible when
        // cut off.
        const double fade = std::min(1.0, (length - t) / 0.03);
        const double v = a.next(hz) + 0.6 * b.next(hz * 2.41) + 0.3 * c.next(hz * 3.77);
        return 0.3 * velocity * rise * fade * level * v;
    });
}

Buffer whoosh(double seconds, double fromHz, double toHz, double q, std::uint64_t seed) {
    Noise noise(seed);
    Svf filter;
    return renderFor(seconds, [&](double t) {
        const double u = t / seconds;
        // The sweep moves by equal ratios, so it sounds even: from 300 to 700 Hz the midpoint is
        // about 458 Hz. Both ends must be above zero.
        const double hz = fromHz * std::pow(toHz / fromHz, u);
        const double swell = std::sin(kPi * u);
        return 0.8 * swell * swell * filter.bandpass(noise.next(), hz, q);
    });
}

Buffer cannon(double seconds, std::uint64_t seed) {
    Noise noise(seed);
    Svf blast, rumble;
    double phase = 0.0;
    return renderFor(seconds, [&](double t) {
        const double hz = 32.0 + 85.0 * std::exp2(-t / 0.05);
        phase += hz / kSampleRate;
        const double thump = sineOf(phase) * percussive(t, 0.002, 0.16, seconds);
        // The cutoff closes with the blast, from 2400 Hz at the start to 1300 Hz at 80 ms and on
        // towards 200 Hz.
        const double crack = blast.lowpass(noise.next(), 2200.0 * std::exp2(-t / 0.08) + 200.0, 0.7) *
                             percussive(t, 0.001, 0.07, seconds);
        const double roll =
            rumble.lowpass(noise.next(), 120.0, 0.9) * 3.0 * percussive(t, 0.03, 0.45, seconds);
        return thump + 0.9 * crack + roll;
    });
}

Buffer growl(double seconds, std::uint64_t seed) {
    Noise noise(seed);
    Svf source, formant1, formant2;
    OnePole flutterSmooth;
    double flutter = 0.0;
    double throatPhase = 0.0;
    return renderFor(seconds, [&](double t) {
        const double u = t / seconds;
        // Irregular throat pulses, about thirty a second.
        if (noise.unit() < 0.002)
            flutter = noise.unit();
        // Smoothing turns the random jumps in flutter into a drift; a flutter of 0 gives 26 pulses
        // a second and 1 gives 36.
        const double rate = 26.0 + 10.0 * flutterSmooth.lowpass(flutter, 3.0);
        throatPhase += rate / kSampleRate;
        if (throatPhase >= 1.0)
            throatPhase -= 1.0;
        // Cubing narrows the pulses: a half-height 0.5 drops to 0.125, leaving clear gaps between
        // them.
        const double pulse = std::pow(0.5 + 0.5 * std::sin(2.0 * kPi * throatPhase), 3.0);
        const double raw = source.lowpass(noise.next(), 900.0, 0.7) * pulse;
        // The first resonance rises from 350 to 800 Hz at the middle and falls back; the second
        // follows at 2.6 times that.
        const double open = 350.0 + 450.0 * std::sin(kPi * u);
        const double voiced =
            formant1.bandpass(raw, open, 3.0) + 0.6 * formant2.bandpass(raw, open * 2.6, 4.0);
        // The swell ends early: u × 1.15 reaches 1 at about 87 percent of the length, and the rest
        // is practically silent.
        const double shape = std::sin(kPi * std::min(1.0, u * 1.15));
        return 1.6 * voiced * std::max(0.0, shape);
    });
}

Buffer crackle(double seconds, double density, std::uint64_t seed) {
    Noise noise(seed);
    Svf hiss, pop;
    double popLevel = 0.0;
    return renderFor(seconds, [&](double t) {
        const double u = t / seconds;
        // Dividing by the sample rate makes density the average number of pops per second. A new
        // pop replaces the level left by the last one rather than adding to it.
        if (noise.unit() < density / kSampleRate)
            popLevel = 0.5 + 0.5 * noise.unit();
        // Applied per sample, this halves a pop in about 99 samples.
        popLevel *= 0.993;
        const double crack = pop.bandpass(noise.next(), 3000.0, 1.0) * popLevel;
        const double air = hiss.highpass(noise.next(), 4000.0, 0.7) * 0.25;
        const double shape = std::sin(kPi * u);
        return shape * (crack + air);
    });
}

}  // namespace kelvarro::sound
