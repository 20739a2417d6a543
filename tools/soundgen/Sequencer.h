#pragma once
// A tiny sequencer: melodies, chords and bass lines written as short note
// texts, drum parts as step grids, rendered through voices into one track.
//
// Note text: tokens separated by blanks; `|` marks a bar and is ignored.
//   C4  F#5  Bb3     a note (MIDI octave numbering, C4 = 60), one beat long
//   E4:0.5  G4:3/2   with a length in beats (decimal or fraction)
//   C4+E4+G4:4       a chord, all notes sharing the length
//   r:2              a rest
//   !A4  ~A4         accented (velocity 1.0) or soft (0.45); plain is 0.75
// Drum grid: one character per step: X accent, x hit, o ghost, - or . rest.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "Dsp.h"

namespace kelvarro::sound {

struct Note {
    double beat = 0.0;       // start, in beats from the start of the track
    double beats = 1.0;      // held length
    double pitch = 60.0;     // MIDI note number
    double velocity = 0.75;  // 0..1
};

// Parses a note text starting at `startBeat`; throws std::invalid_argument
// naming the bad token.
std::vector<Note> parseNotes(std::string_view text, double startBeat = 0.0);

// Parses a drum grid of steps `stepBeats` long; every hit gets `pitch`.
std::vector<Note> parseGrid(std::string_view grid, double stepBeats, double startBeat = 0.0,
                            double pitch = 60.0);

// Total length in beats of a parsed text (end of its last note or rest).
double spanBeats(std::string_view text);

// Copies of `notes` shifted by `beats` and `semitones`.
std::vector<Note> shifted(const std::vector<Note>& notes, double beats, double semitones = 0.0);
// `notes` followed by `times − 1` copies, each `spanBeats` later.
std::vector<Note> repeated(const std::vector<Note>& notes, int times, double spanBeats);

// A voice renders one note: frequency (Hz), gate (seconds), velocity → samples.
using Voice = std::function<Buffer(double hz, double gate, double velocity)>;

struct Part {
    Voice voice;
    std::vector<Note> notes;
    double gain = 1.0;
};

// Renders the parts into a track of `length` samples at `bpm`. With `wrap`
// the track is a loop: whatever sounds past its end is folded onto its start.
Buffer renderParts(const std::vector<Part>& parts, double bpm, std::size_t length, bool wrap);

// Samples in `bars` bars of `beatsPerBar` beats at `bpm`.
std::size_t barsToSamples(double bars, double beatsPerBar, double bpm);

}  // namespace kelvarro::sound
