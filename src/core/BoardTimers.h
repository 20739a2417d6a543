#pragma once
// The five timers that the boards, the bonus announcements and the prompts
// share by name. Each holds the last timer scheduled under that name (0: none);
// pausing or resuming one that already fired or was never scheduled does
// nothing, since the scheduler ignores ids it no longer knows.
#include "core/Scheduler.h"

namespace kelvarro {

extern TimerId autospinTimerId;
extern TimerId freespinTimerId;
extern TimerId showReviewPageTimerId;
extern TimerId enableButtonTimerId;
extern TimerId jackpotTimerId;

namespace BoardTimers {

// What an announcement resumes when it closes, in this order.
inline void resumeAll(Scheduler& timers) {
    for (TimerId id :
         {showReviewPageTimerId, autospinTimerId, freespinTimerId, jackpotTimerId, enableButtonTimerId})
        timers.resume(id);
}

// A board being built forgets the three timers of the last board's play.
inline void clearForNewBoard() {
    autospinTimerId = 0;
    freespinTimerId = 0;
    showReviewPageTimerId = 0;
}

}  // namespace BoardTimers
}  // namespace kelvarro
