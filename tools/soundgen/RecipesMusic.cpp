// The three music loops. Each is a whole number of bars; every part is
// rendered with wrap-around and the room is circular, so the last bar runs
// into the first without a seam.
#include "Arrange.h"
#include "Instruments.h"
#include "Mix.h"
#include "Recipes.h"

namespace kelvarro::sound {

namespace {

Buffer finishLoop(const std::vector<Part>& parts, double bpm, int bars, const ReverbSettings& room) {
    const Buffer dry = renderParts(parts, bpm, barsToSamples(bars, 4, bpm), true);
    Buffer loop = reverb(dry, room, true);
    rotateToQuietStart(loop, 0.004);
    return loop;
}

}  // namespace

// Reels turning: a driving A-minor groove at 150 bpm with a spinning
// sixteenth-note arpeggio, octave-pumping bass and a bright bell hook.
Buffer spinMusic() {
    constexpr double kBpm = 150.0;
    constexpr int kBars = 8;
    const auto harmony = chordsOf(
        "A3+C4+E4:4 | F3+A3+C4:4 | C4+E4+G4:4 | G3+B3+D4:4 |"
        "A3+C4+E4:4 | F3+A3+C4:4 | D4+F4+A4:2 E4+G#4+B4:2 | E4+G#4+B4:4");
    const auto hook = parseNotes(
        "!E5:3/2 A5:1/2 G5:1/2 E5:1/2 C5:1 | D5:1/2 C5:1/2 A4:1 C5:1 F5:1 |"
        "!E5:3/2 G5:1/2 C6:1 B5:1/2 G5:1/2 | D5:1 B4:1 D5:1/2 G5:3/2 |"
        "!A5:3/2 G5:1/2 E5:1/2 A5:1/2 C6:1 | A5:1 F5:1 C5:1/2 F5:1/2 A5:1 |"
        "!F5:1 D5:1 E5:1 G#5:1 | !B5:3/2 G#5:1/2 E5:1 r:1");
    const std::vector<BassStep> pump{{0.0, 0.45, 0, 1.0},  {0.5, 0.45, 12, 0.7}, {1.0, 0.45, 0, 0.9},
                                     {1.5, 0.45, 12, 0.7}, {2.0, 0.45, 0, 1.0},  {2.5, 0.45, 12, 0.7},
                                     {3.0, 0.45, 7, 0.9},  {3.5, 0.45, 12, 0.7}};
    const std::vector<Part> parts{
        {bell(), hook, 0.55},
        {pluck(), shifted(hook, 0.0, -12.0), 0.25},
        {pluck(), arpeggio(harmony, 0.25, {0, 1, 2, 3, 2, 1, 0, 2}, 1, 0.5), 0.45},
        {bass(), bassLine(harmony, pump), 0.65},
        {pad(), held(harmony, 0.6), 0.5},
        {kick(), drumBars("X---x---X---x---", kBars), 0.8},
        {clap(11), drumBars("----X-------X---", kBars, "----X-------X-xX"), 0.5},
        {snare(12), drumBars("----------------", kBars, "--------o-x-xxXX"), 0.45},
        {hat(13, false), drumBars("o-x-o-x-o-x-o-xo", kBars), 0.7},
        {hat(14, true), drumBars("--------------x-", kBars), 0.35},
    };
    return finishLoop(parts, kBpm, kBars, {0.78, 0.45, 0.16, 0.01});
}

// Free spins: a festive D-major romp at 140 bpm, glockenspiel tune over
// off-beat brass, walking bass, claps and a tambourine shaker.
Buffer freeSpinMusic() {
    constexpr double kBpm = 140.0;
    constexpr int kBars = 8;
    const auto harmony = chordsOf(
        "D4+F#4+A4:4 | G3+B3+D4:4 | A3+C#4+E4:4 | D4+F#4+A4:4 |"
        "B3+D4+F#4:4 | G3+B3+D4:4 | E4+G#4+B4+D5:4 | A3+C#4+E4+G4:4");
    const auto tune = parseNotes(
        "!F#5:1/2 A5:1/2 D6:1 A5:1/2 F#5:1/2 A5:1 | !B5:1/2 D6:1/2 G6:1 D6:1 B5:1 |"
        "!C#6:1 E6:1/2 C#6:1/2 A5:1 E5:1 | !F#5:1/2 G5:1/2 A5:1/2 B5:1/2 A5:2 |"
        "!D6:1 B5:1/2 D6:1/2 F#6:1 D6:1 | !E6:1/2 D6:1/2 B5:1 G5:1 B5:1 |"
        "!G#5:1/2 B5:1/2 E6:1 D6:1 B5:1 | !C#6:1 E6:1 G6:1 r:1");
    const std::vector<BassStep> walk{
        {0.0, 0.9, 0, 1.0}, {1.0, 0.9, 7, 0.8}, {2.0, 0.9, 12, 0.9}, {3.0, 0.9, 7, 0.8}};
    const std::vector<Part> parts{
        {bell(), tune, 0.6},
        {marimba(), shifted(tune, 0.0, -12.0), 0.35},
        {brass(), stabs(harmony, {0.5, 1.5, 2.5, 3.5}, 0.3, 0.7, 0), 0.45},
        {bass(), bassLine(harmony, walk), 0.85},
        {kick(), drumBars("X-------X-------", kBars, "X-------X---X-X-"), 0.75},
        {clap(21), drumBars("----X-------X---", kBars), 0.45},
        {snare(22), drumBars("----------------", kBars, "------------oxxX"), 0.4},
        {shaker(23), drumBars("xoxoxoxoxoxoxoxo", kBars), 0.85},
        {hat(24, true), drumBars("--x---x---x---x-", kBars), 0.18},
    };
    return finishLoop(parts, kBpm, kBars, {0.8, 0.4, 0.18, 0.01});
}

// The lobby: a relaxed F-major lounge groove at 124 bpm, electric piano
// comping in a bossa rhythm, vibraphone tune, upright-style bass, brushes.
Buffer menuMusic() {
    constexpr double kBpm = 124.0;
    constexpr int kBars = 8;
    const auto harmony = chordsOf(
        "F3+A3+C4+E4:4 | D3+F3+A3+C4:4 | G3+Bb3+D4+F4:4 | C3+E3+G3+Bb3:4 |"
        "F3+A3+C4+E4:4 | Bb2+D3+F3+A3:4 | G3+Bb3+D4+F4:2 C3+E3+G3+Bb3:2 | C3+F3+G3+Bb3:2 C3+E3+G3+Bb3:2");
    const auto tune = parseNotes(
        "A5:3/2 G5:1/2 A5:1 C6:1 | F5:2 E5:1/2 D5:1/2 F5:1 |"
        "D6:3/2 C6:1/2 Bb5:1 G5:1 | A5:1 G5:1 E5:1 C5:1 |"
        "C5:1/2 F5:1/2 A5:1 G5:1/2 A5:1/2 C6:1 | D6:2 C6:1/2 A5:1/2 F5:1 |"
        "Bb5:1 A5:1 G5:1 E5:1 | F5:3/2 E5:1/2 r:2");
    const std::vector<BassStep> bossa{
        {0.0, 1.4, 0, 1.0}, {1.5, 0.45, 7, 0.7}, {2.0, 1.4, 7, 0.9}, {3.5, 0.45, 0, 0.7}};
    const std::vector<Part> parts{
        {vibraphone(), tune, 0.7},
        {electricPiano(), stabs(harmony, {0.0, 1.5, 3.0}, 0.9, 0.55, 0), 0.4},
        {bass(), bassLine(harmony, bossa), 0.8},
        {pad(), held(harmony, 0.4), 0.35},
        {kick(), drumBars("X-----x-X-----x-", kBars), 0.45},
        {snare(31), drumBars("---o--o----o--o-", kBars), 0.25},
        {shaker(32), drumBars("xoooxoooxoooxooo", kBars), 0.45},
        {hat(33, false), drumBars("--x---x---x---x-", kBars), 0.25},
    };
    return finishLoop(parts, kBpm, kBars, {0.84, 0.35, 0.24, 0.015});
}

}  // namespace kelvarro::sound
