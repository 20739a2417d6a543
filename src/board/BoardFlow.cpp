/*
 * Decides which input a board answers in each phase, from one constant table, and pauses, resumes,
 * cancels and reports a spin's named timers. A phase finds its table row by its numeric value, and
 * accepts searches that row's inputs. The timers are held only as ids; the Scheduler passed to
 * each call does the work and must be the one that issued them.
 */
#include "board/BoardFlow.h"
#include <nlohmann/json.hpp>

#include <array>
#include <initializer_list>
#include <utility>

namespace kelvarro {

namespace {

using In = BoardInput;

struct PhaseRow {
    BoardPhase phase;
    const char* name;
    // May be empty, and accepts then refuses every input, as for Overlay and Leaving.
    std::initializer_list<BoardInput> takes;
};

// Which input each phase takes; anything else does nothing. In a spin and
// its chain only the autospin picture answers, to stop autospin, and while
// the reels turn a press that lands them at once.
const std::array<PhaseRow, 8> kPhases{{
    {BoardPhase::Idle,
     "idle",
     {In::Spin, In::Autoplay, In::Menu, In::Bet, In::Boost, In::PayTable, In::Option, In::Buy, In::Buy2,
      In::FreeCoins, In::Vungle, In::Recall}},
    {BoardPhase::Drawer, "drawer", {In::Boost, In::BoostSwitch, In::DrawerBuy}},
    {BoardPhase::Pressing, "pressing", {In::Spin}},
    {BoardPhase::Spinning, "spinning", {In::QuickStop, In::SpinAuto}},
    {BoardPhase::FollowUp, "follow-up", {In::SpinAuto}},
    {BoardPhase::Jackpot, "jackpot", {In::SpinAuto}},
    {BoardPhase::Overlay, "overlay", {}},
    {BoardPhase::Leaving, "leaving", {}},
}};

const PhaseRow& rowOf(BoardPhase phase) {
    // The enum value is the index, so rows must stand in the order of BoardPhase: Drawer, value 1,
    // is the second row.
    return kPhases[static_cast<std::size_t>(phase)];
}

// Drops the result of each call, and passes an id of 0 on like the others.
void forEach(std::initializer_list<TimerId> ids, Scheduler& timers, bool (Scheduler::*act)(TimerId)) {
    for (TimerId id : ids)
        (timers.*act)(id);
}

nlohmann::json timerState(const Scheduler& timers, TimerId id) {
    // A timer that was never set and one no longer pending look alike here, and neither has a
    // remainingMs.
    if (id == 0 || !timers.isPending(id))
        return {{"state", "absent"}};
    return {{"state", timers.isPaused(id) ? "paused" : "pending"}, {"remainingMs", timers.remaining(id)}};
}

}  // namespace

std::string_view phaseName(BoardPhase phase) {
    return rowOf(phase).name;
}

bool accepts(BoardPhase phase, BoardInput input) {
    for (BoardInput taken : rowOf(phase).takes) {
        if (taken == input)
            return true;
    }
    return false;
}

// superSpinTimerId is not touched, whichever board it is.
void BoardTimers::pauseForAnnouncement(Scheduler& timers, bool titleBoard) const {
    timers.pause(showReviewPageTimerId);
    if (titleBoard)
        timers.pause(jackpotTimerId);
    timers.pause(autospinTimerId);
    timers.pause(freespinTimerId);
    if (titleBoard)
        timers.pause(enableButtonTimerId);
}

void BoardTimers::resumeAll(Scheduler& timers) const {
    forEach({showReviewPageTimerId, autospinTimerId, freespinTimerId, jackpotTimerId, enableButtonTimerId},
            timers, &Scheduler::resume);
}

void BoardTimers::resumeAfterJackpot(Scheduler& timers) const {
    forEach({showReviewPageTimerId, autospinTimerId, freespinTimerId, enableButtonTimerId}, timers,
            &Scheduler::resume);
}

// The ids are wiped only after the cancels, which need them. With zeros, state reports each timer
// as absent.
void BoardTimers::cancelAll(Scheduler& timers) {
    forEach({autospinTimerId, freespinTimerId, showReviewPageTimerId, enableButtonTimerId, jackpotTimerId,
             superSpinTimerId},
            timers, &Scheduler::cancel);
    *this = BoardTimers{};
}

// The last key starts with a capital, unlike its field, so a reader of the dump must match it
// exactly.
nlohmann::json BoardTimers::state(const Scheduler& timers) const {
    return {{"autospinTimerId", timerState(timers, autospinTimerId)},
            {"freespinTimerId", timerState(timers, freespinTimerId)},
            {"showReviewPageTimerId", timerState(timers, showReviewPageTimerId)},
            {"enableButtonTimerId", timerState(timers, enableButtonTimerId)},
            {"jackpotTimerId", timerState(timers, jackpotTimerId)},
            {"SuperSpinTimerId", timerState(timers, superSpinTimerId)}};
}

}  // namespace kelvarro
