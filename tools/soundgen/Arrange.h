#pragma once
// Arranging helpers shared by the music recipes: chord progressions written
// as note text, and the parts derived from them (arpeggios, bass lines,
// repeated drum bars).
#include <string_view>
#include <vector>

#include "Sequencer.h"

namespace kelvarro::sound {

struct Chord {
    double beat = 0.0;
    double beats = 0.0;
    std::vector<double> pitches;  // lowest first; the lowest is the root
};

// Groups a note text of chords ("A3+C4+E4:4 F3+A3+C4:4") by start.
std::vector<Chord> chordsOf(std::string_view text);

// The chords held as written (a pad or comping part).
std::vector<Note> held(const std::vector<Chord>& chords, double velocity);

// Cycles through each chord's tones (plus the root an octave up) in steps of
// `step` beats, following `pattern` (indices into those tones), `octaves` up.
std::vector<Note> arpeggio(const std::vector<Chord>& chords, double step, const std::vector<int>& pattern,
                           int octaves, double velocity);

struct BassStep {
    double offset;    // beats from the chord's start
    double beats;     // length
    double interval;  // semitones above the root
    double velocity;
};

// Plays `pattern` under every chord (steps past the chord's end are left
// out), on the chord's root moved into the bass octave (C2 to B2).
std::vector<Note> bassLine(const std::vector<Chord>& chords, const std::vector<BassStep>& pattern);

// Rhythm placed at the given beats within each chord (e.g. off-beat stabs).
std::vector<Note> stabs(const std::vector<Chord>& chords, const std::vector<double>& offsets, double beats,
                        double velocity, int octaves);

// One drum bar (a grid of sixteenths) for each of `bars` bars of 4 beats,
// with `lastBar` (when not empty) replacing the final one as a fill.
std::vector<Note> drumBars(std::string_view bar, int bars, std::string_view lastBar = {},
                           double pitch = 60.0);

}  // namespace kelvarro::sound
