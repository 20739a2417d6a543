// Bright casino effects: the board welcome, the line ding, the win fanfares,
// the big announcement and the jackpot's coin shower.
#include <cmath>

#include "Cue.h"
#include "Instruments.h"
#include "Recipes.h"

namespace kelvarro::sound {

namespace {

// A spray of coins between `from` and `to` seconds; density falls off
// towards the end so the shower thins out instead of stopping dead.
void coinShower(Cue& cue, double from, double to, int count, double gain, std::uint64_t seed) {
    Noise noise(seed);
    for (int i = 0; i < count; ++i) {
        const double u = static_cast<double>(i) / count;
        const double at = from + (to - from) * std::pow(u, 1.4) + 0.02 * noise.unit();
        const double hz = 2600.0 + 2400.0 * noise.unit();
        const double velocity = 0.55 + 0.45 * noise.unit();
        cue.place(coin(hz, velocity, seed + 1000 + static_cast<std::uint64_t>(i)), at,
                  gain * (1.0 - 0.5 * u));
    }
}

}  // namespace

// Entering a board (and the small win): a quick rising C-major sparkle.
Buffer openChime() {
    Cue cue(1.3);
    cue.play(bell(), "C6:1/4 E6:1/4 G6:1/4 !C7:2", 240.0, 0.0, 0.8);
    cue.play(vibraphone(), "C5+E5+G5:1/2", 120.0, 0.19, 0.45);
    cue.play(electricPiano(), "C4+G4:1/2", 120.0, 0.19, 0.3);
    cue.addEcho(0.19, 0.3, 0.3);
    cue.addRoom({0.75, 0.4, 0.2, 0.01});
    return cue.take();
}

// A bet press or one winning line: a short two-tone coin "bling".
Buffer lineWinDing() {
    Cue cue(0.32);
    cue.place(coin(2637.0, 1.0, 41), 0.0, 0.8);  // E7
    cue.play(marimba(), "B5:1/8 !E6:1/4", 240.0, 0.0, 0.7);
    cue.place(coin(3951.0, 0.8, 42), 0.045, 0.6);  // B7
    return cue.take();
}

// A good win: a fast G-major run up into a brass chord, with coins.
Buffer bigWinFanfare() {
    Cue cue(1.9);
    cue.play(pluck(), "G5:1/4 B5:1/4 D6:1/4 G6:1/4 B6:1/4", 160.0, 0.0, 0.6);
    cue.play(bell(), "G5:1/4 B5:1/4 D6:1/4 G6:1/4 !B6:3", 160.0, 0.0, 0.5);
    cue.play(brass(), "G4+B4+D5+G5:2", 160.0, 0.47, 0.55);
    cue.play(tom(), "G2", 160.0, 0.47, 0.5);
    cue.play(cymbal(51), "C4", 160.0, 0.47, 0.35);
    coinShower(cue, 0.2, 1.35, 14, 0.45, 52);
    cue.addRoom({0.78, 0.4, 0.2, 0.01});
    return cue.take();
}

// A huge win: "ta-ta-ta-taaa" brass over timpani, a crash and a coin cascade.
Buffer hugeWinFanfare() {
    constexpr double kBpm = 150.0;
    Cue cue(2.8);
    cue.play(brass(), "!G4:1/3 G4:1/3 G4:1/3 !C5+E5+G5:1 | B4+D5+G5:1/2 !C5+E5+G5+C6:5/2", kBpm, 0.0, 0.7);
    cue.play(bell(), "r:1 G6:1/4 C7:1/4 E7:1/4 G7:1/4 r:1/2 !C7:1 E7:2", kBpm, 0.0, 0.4);
    cue.play(tom(), "G2:1/3 G2:1/3 G2:1/3 !C2:3/2 G2:1/2 !C2:2", kBpm, 0.0, 0.55);
    cue.play(kick(), "r:1 !C4:1 r:1/2 !C4:1", kBpm, 0.0, 0.6);
    cue.play(cymbal(61), "r:1 C4:1 r:1/2 C4:1", kBpm, 0.0, 0.4);
    coinShower(cue, 0.4, 2.1, 24, 0.4, 62);
    cue.addRoom({0.8, 0.4, 0.22, 0.01});
    return cue.take();
}

// Big announcements (2 to 4 s): a snare roll into brass hits and a held,
// ringing chord; the high point comes by 2 s so the shortest overlay gets it.
Buffer megaWinFanfare() {
    constexpr double kBpm = 120.0;
    Cue cue(3.1);
    // The roll: thirty-second notes growing louder over the first beat.
    std::vector<Note> roll;
    for (int i = 0; i < 16; ++i)
        roll.push_back({i / 8.0, 1.0 / 8.0, 60.0, 0.3 + 0.7 * i / 15.0});
    cue.play(snare(71), roll, kBpm, 0.0, 0.5);
    cue.play(brass(), "r:1 !C5+E5+G5:1/2 C5+E5+G5:1/4 C5+E5+G5:1/4 F5+A5+C6:1/2 G5+B5+D6:1/2 !E5+G5+C6+E6:3",
             kBpm, 0.0, 0.7);
    cue.play(bass(), "r:1 C2:1/2 C2:1/4 C2:1/4 F2:1/2 G2:1/2 !C2:3", kBpm, 0.0, 0.6);
    cue.play(bell(), "r:3 C7:1/4 E7:1/4 G7:1/4 C8:3/4 G7:1/4 E7:1/4 C7:1", kBpm, 0.0, 0.35);
    cue.play(kick(), "r:1 !C4:1/2 r:1/2 C4:1/2 C4:1/2 !C4:3", kBpm, 0.0, 0.7);
    cue.play(cymbal(72), "r:1 C4:2 C4:3", kBpm, 0.0, 0.45);
    coinShower(cue, 1.5, 2.6, 12, 0.3, 73);
    cue.addRoom({0.82, 0.4, 0.22, 0.01});
    return cue.take();
}

// The jackpot (3 s coin shower): a ringing alarm bell, a rising fanfare and
// a torrent of coins that thins out at the end.
Buffer jackpotShower() {
    constexpr double kBpm = 140.0;
    Cue cue(3.4);
    std::vector<Note> ringing;
    for (int i = 0; i < 24; ++i) {
        ringing.push_back({i / 4.0, 1.0 / 4.0, i % 2 == 0 ? 88.0 : 91.0, 0.9 - 0.5 * i / 23.0});
    }
    cue.play(bell(), ringing, kBpm, 0.0, 0.45);
    cue.play(brass(),
             "!G4:1/2 C5:1/2 E5:1/2 G5:1/2 | !C5+E5+G5+C6:1 A4+C5+F5+A5:1 B4+D5+G5+B5:1 !C5+E5+G5+C6:3", kBpm,
             0.0, 0.55);
    cue.play(bass(), "C2:2 | C2:1 F2:1 G2:1 !C2:3", kBpm, 0.0, 0.55);
    cue.play(kick(), "!C4:2 !C4:1 C4:1 C4:1 !C4:2", kBpm, 0.0, 0.6);
    cue.play(cymbal(81), "r:2 C4:3 C4:2", kBpm, 0.0, 0.4);
    coinShower(cue, 0.0, 2.9, 60, 0.5, 82);
    cue.addRoom({0.8, 0.4, 0.2, 0.01});
    return cue.take();
}

}  // namespace kelvarro::sound
