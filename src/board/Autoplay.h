#pragma once
// Autoplay with limits: the player's choices on the autoplay panel, and the
// run they start. The run counts its paid spins down, adds up what they won
// and lost, and after every payout says whether a limit is reached; the board
// then stops autospin as a tap on its picture would. Both live in the record
// as one member of their own, so a run killed mid-way goes on at the next
// start with the spins it had left; a record without it reads as the
// defaults, and autospin from a long press keeps no run at all.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Settings.h"

namespace kelvarro {

struct AutoplayChoice {
    int spins = 25;          // 0: until stopped
    int winTimes = 0;        // stop on a single win of at least this many bets; 0: never
    bool onFeature = false;  // stop on free spins, a super spin, a split symbol, fire or a jackpot
    int lossTimes = 0;       // stop once the balance fell by this many bets since the start; 0: never
};

// What the panel offers, in the order it shows them.
inline constexpr std::array<int, 5> kAutoplaySpins{10, 25, 50, 100, 0};
inline constexpr std::array<int, 5> kAutoplayWinTimes{0, 10, 25, 50, 100};
inline constexpr std::array<int, 5> kAutoplayLossTimes{0, 25, 50, 100, 250};

// One payout of a run, as the limits see it.
struct AutoplaySpin {
    bool paid = false;  // the bet was taken (not a free spin or a re-spin)
    std::int64_t bet = 0;
    std::int64_t win = 0;
    bool feature = false;
};

struct AutoplayRun {
    bool on = false;
    std::string machine;         // the board it plays on
    int left = -1;               // paid spins still to start; -1: until stopped
    std::int64_t lossLimit = 0;  // coins; 0: none
    std::int64_t net = 0;        // won less bet since the start
    std::int64_t winLimitTimes = 0;
    bool onFeature = false;
    std::optional<std::string> stopReason;  // a limit was reached: the run ends at the next chance

    static AutoplayRun begin(const AutoplayChoice& choice, std::string machine, std::int64_t totalBet);
    // Whether another paid spin may start (the count not yet used up).
    bool mayStartSpin() const { return on && left != 0; }
    void spinStarted() {
        if (left > 0)
            --left;
    }
    void paidOut(const AutoplaySpin& spin);
};

struct Autoplay {
    AutoplayChoice choice;
    AutoplayRun run;
    bool startAsked = false;  // the panel's Start: the board begins the run when the panel closes
};

Autoplay loadAutoplay(const GameSettings& settings);
void keepAutoplay(GameSettings& settings, const Autoplay& autoplay);

}  // namespace kelvarro
