#pragma once
// A board's flow: the phase its cycle is in, which input each phase takes,
// and the named timers a spin runs on. The board keeps one phase at a time
// and changes it in one place; a press that its phase does not take does
// nothing, so a second spin can never start while one is under way.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "core/Scheduler.h"

namespace kelvarro {

enum class BoardPhase {
    Idle,      // at rest: every button answers
    Drawer,    // the boost drawer is open: only it and Boost answer
    Pressing,  // Spin is held and may turn into autospin
    Spinning,  // a spin is drawn and its reels and steps run
    FollowUp,  // its payout is made; its credits, the next spin or the buttons follow
    Jackpot,   // the title machine's jackpot step runs
    Overlay,   // something the board opened covers it
    Leaving,   // on the way back to the lobby
};
std::string_view phaseName(BoardPhase phase);

// What a player can ask of a board: its buttons, and the keys that stand for them.
enum class BoardInput {
    Spin,
    QuickStop,  // Spin, S or a tap on the reels while they turn: they land at once
    SpinAuto,   // the autospin picture, which stops autospin
    Autoplay,   // the autoplay panel's button by Spin
    Menu,
    Bet,  // PlusBet and MinusBet
    Boost,
    BoostSwitch,  // the drawer's switches
    DrawerBuy,    // the drawer's gem shop
    PayTable,
    Option,
    Buy,
    Buy2,
    FreeCoins,
    Vungle,
    Recall,  // H: the last spins
};

// The one table of which input each phase takes.
bool accepts(BoardPhase phase, BoardInput input);

// The board's named timers. Each holds the last timer scheduled under its
// name (0: none); pausing or resuming one that already fired does nothing.
struct BoardTimers {
    TimerId autospinTimerId = 0;
    TimerId freespinTimerId = 0;
    TimerId showReviewPageTimerId = 0;
    TimerId enableButtonTimerId = 0;
    TimerId jackpotTimerId = 0;
    TimerId superSpinTimerId = 0;  // deer: the next re-spin

    // Before an announcement: the review, autospin and free-spin timers, and
    // on the title board the jackpot and enable timers as well.
    void pauseForAnnouncement(Scheduler& timers, bool titleBoard) const;
    // When it closes: all five go on with the time they had left.
    void resumeAll(Scheduler& timers) const;
    // The end of the jackpot step: all but the jackpot timer.
    void resumeAfterJackpot(Scheduler& timers) const;
    // A new spin: whatever an earlier spin left is cancelled, never resumed into it.
    void cancelAll(Scheduler& timers);

    nlohmann::json state(const Scheduler& timers) const;
};

}  // namespace kelvarro
