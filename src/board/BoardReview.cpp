// The review prompt a board may offer after a spin's payout. The title board
// counts eligible spins and asks on a good win once enough have passed; the
// jaguar and deer boards ask by chance, less often each time they have asked.
// The chance comes from the cosmetic stream, so a prompt never changes what
// a seed plays.
#include <algorithm>

#include "board/SceneBoard.h"
#include "core/GlobalVariable.h"
#include "core/Settings.h"
#include "overlays/UtilityPopup.h"
#include "rules/RuleContext.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {
constexpr std::int64_t kGoodWinFactor = 3;  // wins of at least 3 x the total bet
constexpr std::int64_t kSpinsBeforeChance = 10;
}  // namespace

void SceneBoard::offerReview() {
    if (reviewDue())
        boardTimers_.showReviewPageTimerId = timer(kReviewDelay, [this] { showReviewPopup(); });
}

bool SceneBoard::reviewDue() {
    const PayoutReport& report = sequence_->report();
    const SpinSetting& spin = machine_->spinSetting;
    if (spin.isFreespin || spin.isAutospin || spin.isSuperSpin || sequence_->started().kind != SpinKind::Paid)
        return false;
    GameSettings& s = gameSettings;
    if (table_.review == ReviewPrompt::GoodWinAtSteadyLevel) {
        if (report.level < 2 || report.level != report.levelBefore)
            return false;
        ++spinTimeSinceLastPopup_;
        if (spinTimeSinceLastPopup_ < GlobalVariable::maxReviewFrequency ||
            report.win < kGoodWinFactor * report.totalBet || !s.showReview)
            return false;
        spinTimeSinceLastPopup_ = 0;
        return true;
    }
    if (!s.showReview || report.win <= 0 || s.totalSpinTimes.of(table_.machine) <= kSpinsBeforeChance)
        return false;
    const auto frequency = static_cast<int>(std::clamp<std::int64_t>(s.reviewFrequency, 1, 1'000'000));
    if (services.cosmetic.uniform(1, frequency) != 1)
        return false;
    s.reviewFrequency = std::min<std::int64_t>(s.reviewFrequency + GlobalVariable::reviewFrequencyIncrease,
                                               GlobalVariable::maxReviewFrequency);
    services.rules->saveSettings();
    return true;
}

void SceneBoard::showReviewPopup() {
    // Only the prompt of good wins logs its analytics events.
    UtilityPopup::generateReviewPopup(services,
                                      table_.review == ReviewPrompt::GoodWinAtSteadyLevel
                                          ? UtilityPopup::Events::Logged
                                          : UtilityPopup::Events::Silent,
                                      [this] {
                                          services.timers.pause(boardTimers_.autospinTimerId);
                                          services.timers.pause(boardTimers_.freespinTimerId);
                                      });
}

}  // namespace kelvarro
