/*
 * Defines the shared timer ids, each 0 until a timer is scheduled.
 */
#include "core/BoardTimers.h"

namespace kelvarro {

TimerId autospinTimerId = 0;
TimerId freespinTimerId = 0;
TimerId showReviewPageTimerId = 0;
TimerId enableButtonTimerId = 0;
TimerId jackpotTimerId = 0;

}  // namespace kelvarro
