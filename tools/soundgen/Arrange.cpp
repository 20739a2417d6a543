/*
 * Turns chord text and small rhythm patterns into flat lists of timed notes. chordsOf produces the
 * chords, and held, arpeggio, bassLine and stabs each walk that list to derive one part, with
 * times counted in beats. They rely on every chord having at least one pitch and on the lowest
 * coming first, which chordsOf ensures. drumBars stands apart and repeats a grid instead.
 */
#include "Arrange.h"

#include <algorithm>
#include <cmath>

namespace kelvarro::sound {

std::vector<Chord> chordsOf(std::string_view text) {
    std::vector<Chord> chords;
    for (const auto& note : parseNotes(text)) {
        // Only the latest chord is compared, so notes that start together must be neighbours in
        // the parsed list. The chord takes its length from its first note.
        if (chords.empty() || std::abs(chords.back().beat - note.beat) > 1e-9) {
            chords.push_back({note.beat, note.beats, {}});
        }
        chords.back().pitches.push_back(note.pitch);
    }
    for (auto& chord : chords)
        std::sort(chord.pitches.begin(), chord.pitches.end());
    return chords;
}

std::vector<Note> held(const std::vector<Chord>& chords, double velocity) {
    std::vector<Note> notes;
    for (const auto& chord : chords) {
        for (double pitch : chord.pitches)
            notes.push_back({chord.beat, chord.beats, pitch, velocity});
    }
    return notes;
}

std::vector<Note> arpeggio(const std::vector<Chord>& chords, double step, const std::vector<int>& pattern,
                           int octaves, double velocity) {
    std::vector<Note> notes;
    if (pattern.empty())
        return notes;
    for (const auto& chord : chords) {
        auto tones = chord.pitches;
        tones.push_back(chord.pitches.front() + 12.0);
        // The small addition rescues quotients that land just under a whole number: 0.3 / 0.1
        // gives 2.999..., which would otherwise lose the third step. `step` must be above zero.
        const int steps = static_cast<int>(std::floor(chord.beats / step + 1e-9));
        for (int i = 0; i < steps; ++i) {
            const int index = pattern[static_cast<std::size_t>(i) % pattern.size()];
            // Indices wrap around the tones: for A3+C4+E4 the tones are 57, 60, 64 and 69, so
            // index 3 is the upper root and index 4 is 57 again.
            const double pitch = tones[static_cast<std::size_t>(index) % tones.size()] + 12.0 * octaves;
            // A gentle accent on every beat keeps fast figures in time.
            const bool onBeat = std::abs(std::fmod(i * step, 1.0)) < 1e-9;
            notes.push_back({chord.beat + i * step, step * 0.9, pitch, velocity * (onBeat ? 1.0 : 0.8)});
        }
    }
    return notes;
}

std::vector<Note> bassLine(const std::vector<Chord>& chords, const std::vector<BassStep>& pattern) {
    std::vector<Note> notes;
    for (const auto& chord : chords) {
        double root = chord.pitches.front();
        // Folds the root into 36 to 47 by octaves, so A3 (57) becomes 45. The pattern's interval
        // is added afterwards and may leave that range.
        while (root >= 48.0)
            root -= 12.0;
        while (root < 36.0)
            root += 12.0;
        for (const auto& s : pattern) {
            if (s.offset >= chord.beats - 1e-9)
                continue;
            // A step that starts inside the chord is cut at its end: offset 3.5 with length 1 in a
            // 4-beat chord lasts 0.5.
            const double beats = std::min(s.beats, chord.beats - s.offset);
            notes.push_back({chord.beat + s.offset, beats, root + s.interval, s.velocity});
        }
    }
    return notes;
}

std::vector<Note> stabs(const std::vector<Chord>& chords, const std::vector<double>& offsets, double beats,
                        double velocity, int octaves) {
    std::vector<Note> notes;
    for (const auto& chord : chords) {
        for (double offset : offsets) {
            if (offset >= chord.beats - 1e-9)
                continue;
            for (double pitch : chord.pitches) {
                // Unlike in bassLine, the length isn't cut, so a late stab can ring into the next
                // chord.
                notes.push_back({chord.beat + offset, beats, pitch + 12.0 * octaves, velocity});
            }
        }
    }
    return notes;
}

std::vector<Note> drumBars(std::string_view bar, int bars, std::string_view lastBar, double pitch) {
    std::vector<Note> notes;
    for (int i = 0; i < bars; ++i) {
        // With a single bar and a non-empty `lastBar`, only the fill is played.
        const bool fill = i == bars - 1 && !lastBar.empty();
        const auto hits = parseGrid(fill ? lastBar : bar, 0.25, 4.0 * i, pitch);
        notes.insert(notes.end(), hits.begin(), hits.end());
    }
    return notes;
}

}  // namespace kelvarro::sound
