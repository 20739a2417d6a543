#pragma once
// The instruments of the game's music and effects. Each factory returns a
// Voice for the sequencer; percussion ignores the pitch unless it is tuned.
// Noise-based voices take a seed so every hit differs, yet every run of the
// generator gives the same file.
#include <cstdint>

#include "Sequencer.h"

namespace kelvarro::sound {

// A buffer of `seconds`, each sample taken from sample(time in seconds).
template <typename Sample>
Buffer renderFor(double seconds, Sample&& sample) {
    Buffer out(secondsToSamples(seconds));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = sample(static_cast<double>(i) / kSampleRate);
    return out;
}

// --- pitched ---------------------------------------------------------------
Voice accordion();      // three reeds tuned a little apart, bellows swell
Voice bell();           // glockenspiel-like inharmonic partials, long ring
Voice vibraphone();     // soft mallet with tremolo
Voice electricPiano();  // FM tine piano with a bright attack
Voice pluck();          // filtered saw lead for fast figures
Voice bass();           // round synth bass with a short filter snap
Voice brass();          // fanfare brass: the filter opens with the breath
Voice pad();            // slow, wide chord bed
Voice marimba();        // wooden mallet, quick decay

// --- percussion --------------------------------------------------------------
Voice kick();
Voice snare(std::uint64_t seed);
Voice hat(std::uint64_t seed, bool open);
Voice clap(std::uint64_t seed);
Voice shaker(std::uint64_t seed);
Voice conga();                     // tuned hand drum (uses the note's pitch)
Voice logDrum();                   // hollow wooden slit drum (tuned)
Voice tom();                       // deep tom / timpani-like drum (tuned)
Voice cymbal(std::uint64_t seed);  // crash with a long shimmer

// --- effects -----------------------------------------------------------------
// A coin landing: a bright ping and a quieter bounce.
Buffer coin(double hz, double velocity, std::uint64_t seed);
// Filtered noise swept from one centre frequency to another.
Buffer whoosh(double seconds, double fromHz, double toHz, double q, std::uint64_t seed);
// A cannon shot: pitch-dropping thump, blast of noise and a rolling rumble.
Buffer cannon(double seconds, std::uint64_t seed);
// A big cat's low growl: rough, pulsing, formant-swept noise.
Buffer growl(double seconds, std::uint64_t seed);
// Fire: hiss and sparse crackles.
Buffer crackle(double seconds, double density, std::uint64_t seed);

}  // namespace kelvarro::sound
