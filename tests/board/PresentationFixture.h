#pragma once
// Helpers for the presentation tests: playing up to a chosen spin's payout
// and reaching the board's cells and what it shows.
#include <fmt/format.h>

#include <vector>

#include "BoardFixture.h"
#include "runtime/Sprite.h"

namespace kelvarro::test {

// The generated pictures and sounds when the build made them (they are not
// made in every build); "." otherwise, where every picture is a stand-in.
inline std::filesystem::path generatedAssets() {
    const std::filesystem::path root = KELVARRO_ASSET_ROOT;
    return std::filesystem::exists(root / "assets/pirate/slotGraphics.png") ? root : ".";
}

// Plays spins 1 to n - 1 to the end, then spin n up to the frame of its
// payout; returns the clock at that frame (less than a frame after the payout).
inline double playToPayout(BoardWorld& w, int n) {
    for (int i = 1; i < n; ++i) {
        w.tap("Spin");
        w.until("idle", 60000);
        w.wait(500);
        w.until("idle", 60000);
    }
    w.tap("Spin");
    while (w.phase() == "spinning")
        w.app->step();
    return w.app->now();
}

inline nlohmann::json shown(BoardWorld& w) {
    return w.board()["shown"];
}
inline nlohmann::json line(BoardWorld& w) {
    return shown(w)["line"];
}

inline Sprite* cell(BoardWorld& w, int column, int row) {
    return static_cast<Sprite*>(w.object(fmt::format("cell{}.{}", column, row)));
}
inline Sprite* border(BoardWorld& w, int column, int row) {
    return static_cast<Sprite*>(w.object(fmt::format("border{}.{}", column, row)));
}
// Every reel cell, the hidden row included.
inline std::vector<Sprite*> cells(BoardWorld& w) {
    std::vector<Sprite*> all;
    for (int c = 1; c <= 5; ++c) {
        for (int r = 1; Sprite* s = cell(w, c, r); ++r)
            all.push_back(s);
    }
    return all;
}

}  // namespace kelvarro::test
