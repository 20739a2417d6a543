/*
 * Turns note texts and step grids into lists of notes timed in beats, and renders such lists
 * through voices into one sample buffer. Both parsers keep a running beat that each token or step
 * moves on, so its place in the text alone decides when a note starts. Beats become seconds and
 * samples only in renderParts, which leaves the lists independent of the tempo. A malformed token
 * or step throws std::invalid_argument instead of being skipped.
 */
#include "Sequencer.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Mix.h"

namespace kelvarro::sound {

namespace {

[[noreturn]] void fail(std::string_view token, const char* why) {
    throw std::invalid_argument("bad note token '" + std::string(token) + "': " + why);
}

// Reads "2", "0.5" or "3/2" (1.5). strtod has to stop exactly at the end of the text, so "1x" is
// rejected rather than read as 1; `token` serves only the error message.
double parseLength(std::string_view token, std::string_view text) {
    const std::string s(text);
    char* end = nullptr;
    const auto slash = s.find('/');
    double value = 0.0;
    if (slash == std::string::npos) {
        value = std::strtod(s.c_str(), &end);
        if (s.empty() || end != s.c_str() + s.size())
            fail(token, "length is not a number");
    } else {
        const std::string num = s.substr(0, slash);
        const std::string den = s.substr(slash + 1);
        const double n = std::strtod(num.c_str(), &end);
        if (num.empty() || end != num.c_str() + num.size())
            fail(token, "length is not a fraction");
        const double d = std::strtod(den.c_str(), &end);
        if (den.empty() || end != den.c_str() + den.size() || d == 0.0)
            fail(token, "length is not a fraction");
        value = n / d;
    }
    // The negated comparison also rejects NaN, which strtod accepts as a word; the upper bound
    // catches infinity.
    if (!(value > 0.0) || value > 1000.0)
        fail(token, "length must be positive");
    return value;
}

double parsePitch(std::string_view token, std::string_view text) {
    // Semitones above C, because the octave number changes at C and not at A: A4 lies 9 above C4.
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2)
        fail(token, "a pitch is a letter and an octave");
    const char letter = text[0];
    if (letter < 'A' || letter > 'G')
        fail(token, "pitch letter must be A to G");
    int semitone = kSemitones[letter - 'A'];
    std::size_t pos = 1;
    if (text[pos] == '#') {
        ++semitone;
        ++pos;
    } else if (text[pos] == 'b') {
        --semitone;
        ++pos;
    }
    const std::string octaveText(text.substr(pos));
    char* end = nullptr;
    const long octave = std::strtol(octaveText.c_str(), &end, 10);
    if (octaveText.empty() || end != octaveText.c_str() + octaveText.size())
        fail(token, "octave missing");
    if (octave < 0 || octave > 9)
        fail(token, "octave must be 0 to 9");
    // An accidental may carry the semitone outside 0 to 11, and the sum still comes out right: Bb3
    // is 48 + 10 = 58, and Cb4 is 60 - 1 = 59, the same as B3.
    return 12.0 * static_cast<double>(octave + 1) + semitone;
}

bool isSeparator(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '|';
}

// Calls `each` for every token; blanks and bar lines separate tokens.
template <typename Each>
void forEachToken(std::string_view text, Each&& each) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && isSeparator(text[pos]))
            ++pos;
        std::size_t end = pos;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        // Separators at the end of the text leave an empty token, which is not passed on;
        // parseNotes relies on this when it looks at front().
        if (end > pos)
            each(text.substr(pos, end - pos));
        pos = end;
    }
}

}  // namespace

std::vector<Note> parseNotes(std::string_view text, double startBeat) {
    std::vector<Note> notes;
    double beat = startBeat;
    forEachToken(text, [&](std::string_view token) {
        std::string_view body = token;
        double velocity = 0.75;
        if (body.front() == '!') {
            velocity = 1.0;
            body.remove_prefix(1);
        } else if (body.front() == '~') {
            velocity = 0.45;
            body.remove_prefix(1);
        }
        double length = 1.0;
        // The length is cut off before the pitches are read, so one length holds for the whole
        // chord.
        if (const auto colon = body.find(':'); colon != std::string_view::npos) {
            length = parseLength(token, body.substr(colon + 1));
            body = body.substr(0, colon);
        }
        // A lone "!" or ":2" ends up here with nothing left to play.
        if (body.empty())
            fail(token, "no pitch");
        if (body != "r") {
            std::size_t from = 0;
            // The comparison includes the end so that "C4+" still yields an empty last piece,
            // which parsePitch rejects; with < the stray plus would pass unnoticed.
            while (from <= body.size()) {
                const auto plus = body.find('+', from);
                const auto piece =
                    body.substr(from, plus == std::string_view::npos ? body.size() - from : plus - from);
                notes.push_back({beat, length, parsePitch(token, piece), velocity});
                if (plus == std::string_view::npos)
                    break;
                from = plus + 1;
            }
        }
        // Moves on once per token, after all notes of a chord: "C4+E4:2 G4" starts its notes at
        // beats 0, 0 and 2.
        beat += length;
    });
    return notes;
}

double spanBeats(std::string_view text) {
    double beats = 0.0;
    forEachToken(text, [&](std::string_view token) {
        const auto colon = token.find(':');
        // Only the lengths are read and checked here; pitches are left to parseNotes.
        beats += colon == std::string_view::npos ? 1.0 : parseLength(token, token.substr(colon + 1));
    });
    return beats;
}

std::vector<Note> parseGrid(std::string_view grid, double stepBeats, double startBeat, double pitch) {
    std::vector<Note> notes;
    double beat = startBeat;
    for (char c : grid) {
        double velocity = 0.0;
        switch (c) {
            case 'X':
                velocity = 1.0;
                break;
            case 'x':
                velocity = 0.7;
                break;
            case 'o':
                velocity = 0.4;
                break;
            case '-':
            case '.':
                break;
            case ' ':
            case '|':
                // This continues the loop and so skips the advance below: spacing takes no time,
                // while a rest does. With steps of 0.25, "X- x" hits at beats 0 and 0.5.
                continue;
            default:
                throw std::invalid_argument(std::string("bad drum step '") + c + "' in grid '" +
                                            std::string(grid) + "'");
        }
        if (velocity > 0.0)
            notes.push_back({beat, stepBeats, pitch, velocity});
        beat += stepBeats;
    }
    return notes;
}

std::vector<Note> shifted(const std::vector<Note>& notes, double beats, double semitones) {
    std::vector<Note> out = notes;
    for (auto& note : out) {
        note.beat += beats;
        note.pitch += semitones;
    }
    return out;
}

std::vector<Note> repeated(const std::vector<Note>& notes, int times, double spanBeats) {
    std::vector<Note> out;
    for (int i = 0; i < times; ++i) {
        // Each shift is computed from the original notes, so rounding does not build up from copy
        // to copy. Copy 0 is unshifted, and a count of zero or less gives an empty list.
        const auto copy = shifted(notes, spanBeats * i);
        out.insert(out.end(), copy.begin(), copy.end());
    }
    return out;
}

Buffer renderParts(const std::vector<Part>& parts, double bpm, std::size_t length, bool wrap) {
    Buffer out(length, 0.0);
    const double beatSeconds = 60.0 / bpm;
    for (const auto& part : parts) {
        for (const auto& note : part.notes) {
            const Buffer voice = part.voice(midiToHz(note.pitch), note.beats * beatSeconds, note.velocity);
            // Rounded from the note's absolute beat rather than from the note before, so rounding
            // errors cannot add up over a long track. At 120 bpm a beat is 0.5 s, which puts beat
            // 3 at 1.5 s.
            const auto start =
                static_cast<std::ptrdiff_t>(std::llround(note.beat * beatSeconds * kSampleRate));
            mixAt(out, voice, start, part.gain, wrap);
        }
    }
    return out;
}

std::size_t barsToSamples(double bars, double beatsPerBar, double bpm) {
    return secondsToSamples(bars * beatsPerBar * 60.0 / bpm);
}

}  // namespace kelvarro::sound
