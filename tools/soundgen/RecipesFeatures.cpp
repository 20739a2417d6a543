// Feature effects: the pirate board's welcome and super-spin sequence
// (concertina, cannon, fuse and gold) and the jaguar's jungle drums.
#include "Cue.h"
#include "Instruments.h"
#include "Recipes.h"

namespace kelvarro::sound {

// Entering the pirate cove: a squeeze-box shanty flourish in D dorian over
// the wash of the sea, closed by two strokes of the ship's bell.
Buffer openChimePirate() {
    constexpr double kBpm = 168.0;
    Cue cue(2.5);
    cue.place(whoosh(2.4, 300.0, 700.0, 0.7, 91), 0.0, 0.25);
    cue.play(accordion(), "A4:1/2 !D5:1/2 D5:1/4 E5:1/4 F5:1/2 E5:1/2 D5:1/2 C5:1/2 !D5+F5+A5:2", kBpm, 0.0,
             0.9);
    cue.play(accordion(), "r:1 D3+A3:1 C3+G3:1 !D3+A3:2", kBpm, 0.0, 0.55);
    cue.play(bell(), "r:4 !A5:1/2 !A5:1", kBpm, 0.0, 0.5);
    cue.addRoom({0.72, 0.5, 0.18, 0.012});
    return cue.take();
}

// The super-spin banner (3 s before the spread): a cannon shot with the
// board's shake, a drum roll and rising wind, then a concertina-and-brass
// sting as the banner starts to fly in (at 1.05 s).
Buffer superSpinPirate() {
    constexpr double kBpm = 120.0;
    Cue cue(2.8);
    cue.place(cannon(1.6, 101), 0.0, 0.9);
    cue.place(whoosh(1.1, 250.0, 3500.0, 1.2, 102), 0.05, 0.45);
    std::vector<Note> roll;
    for (int i = 0; i < 14; ++i)
        roll.push_back({0.45 + i / 8.0, 1.0 / 8.0, 45.0, 0.35 + 0.6 * i / 13.0});
    cue.play(tom(), roll, kBpm, 0.0, 0.35);
    cue.play(accordion(), "r:37/20 A4:1/4 !D5+F5+A5+D6:5/2", kBpm, 0.0, 0.8);
    cue.play(brass(), "r:21/10 !D4+A4+D5:2", kBpm, 0.0, 0.45);
    cue.play(cymbal(103), "r:21/10 C4", kBpm, 0.0, 0.4);
    cue.play(tom(), "r:21/10 !D2", kBpm, 0.0, 0.6);
    cue.addRoom({0.75, 0.5, 0.16, 0.01});
    return cue.take();
}

// One super row spreading (1 s): a lit fuse and a rush of fire running left
// to right, with a gold chime as each cell turns (0.43, 0.57, 0.71, 0.86 s).
Buffer superSpinFirePirate() {
    Cue cue(1.25);
    cue.place(cannon(0.5, 111), 0.0, 0.35);
    cue.place(whoosh(1.05, 350.0, 4500.0, 1.0, 112), 0.0, 0.7);
    cue.place(crackle(1.05, 60.0, 113), 0.0, 0.5);
    const double turns[] = {0.429, 0.571, 0.714, 0.857};
    const char* pitches[] = {"!D6", "!F6", "!A6", "!D7"};
    for (int i = 0; i < 4; ++i) {
        cue.play(bell(), pitches[i], 240.0, turns[i], 0.35);
        cue.place(coin(3000.0 + 400.0 * i, 0.7, 114 + static_cast<std::uint64_t>(i)), turns[i], 0.3);
    }
    cue.addRoom({0.7, 0.5, 0.15, 0.01});
    return cue.take();
}

// Full super columns light up: a deep impact, a golden glissando and a
// shimmering chord, over before the payout a second later.
Buffer superSpinLongSprite() {
    constexpr double kBpm = 150.0;
    Cue cue(1.35);
    cue.play(kick(), "!C4", kBpm, 0.0, 0.8);
    cue.play(tom(), "!D2", kBpm, 0.0, 0.6);
    cue.play(cymbal(121), "C4", kBpm, 0.0, 0.35);
    cue.play(bell(), "D6:1/8 F#6:1/8 A6:1/8 D7:1/8 F#7:1/8 A7:1/8 !D8:2", kBpm, 0.02, 0.4);
    cue.play(pad(), "D4+F#4+A4+D5+E5:2", kBpm, 0.0, 0.8);
    cue.play(brass(), "!D4+A4+D5:3/2", kBpm, 0.0, 0.4);
    cue.addRoom({0.78, 0.4, 0.24, 0.01});
    return cue.take();
}

// The jaguar's split symbols (2 s under the tint): hand drums and log
// drums gathering pace, a big drum and a growl as the second picture fades
// in (0.75 s), shakers to the end.
Buffer superSpinJaguar() {
    constexpr double kBpm = 140.0;  // a sixteenth is 107 ms
    Cue cue(2.05);
    cue.play(tom(), "!A1", kBpm, 0.0, 0.7);
    cue.play(conga(),
             "!D4:1/4 A3:1/4 D4:1/8 D4:1/8 A3:1/4 | r:1 !G3:1/4 D4:1/4 A3:1/4 D4:1/4 !G3:1/4 D4:1/8 D4:1/8",
             kBpm, 0.0, 0.55);
    cue.play(logDrum(), "r:1/2 E4:1/4 G4:1/4 | r:1 A4:1/4 r:1/4 E4:1/2 G4:1/4 A4:1/4 C5:1/2 A4:1/4 !E5:1/4",
             kBpm, 0.0, 0.5);
    cue.play(tom(), "r:7/4 !D2:1 r:3/4 A1:1/4 !D2:1", kBpm, 0.0, 0.7);
    cue.play(shaker(131), parseGrid("oxoxoxoxXoxoxoxoxo", 0.25), kBpm, 0.0, 0.5);
    cue.place(growl(1.0, 132), 0.72, 0.8);
    cue.addRoom({0.7, 0.55, 0.14, 0.012});
    return cue.take();
}

}  // namespace kelvarro::sound
