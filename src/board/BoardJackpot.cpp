// The jackpot step as the rules play it, on the board: the step holds the
// board's timers and phase, its symbols start their win, a paid jackpot goes
// to the autoplay run and its announcement opens; what the step shows beyond
// that is the features' (the title board's jackpot meter).
#include "board/SceneBoard.h"
#include "rules/Jackpot.h"
#include "runtime/Services.h"

namespace kelvarro {

void SceneBoard::forEachJackpotPresenter(const std::function<void(JackpotPresenter&)>& moment) {
    for (const auto& feature : features_) {
        if (JackpotPresenter* presenter = feature->jackpotPresenter())
            moment(*presenter);
    }
}

void SceneBoard::jackpotStepStarted() {
    services.timers.pause(boardTimers_.enableButtonTimerId);
    services.timers.pause(boardTimers_.autospinTimerId);
    forEachJackpotPresenter([](JackpotPresenter& p) { p.jackpotStepStarted(); });
}

void SceneBoard::jackpotSymbolsCounted(int count) {
    const SlotRule& rule = machine_->slotRule;
    const Grid& grid = rule.endingFrameIndex;
    for (int row = 2; row <= grid.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (grid.at(column, row) == rule.jackpotIndex)
                playWinEffect(column, row, rule.jackpotIndex);
        }
    }
    forEachJackpotPresenter([count](JackpotPresenter& p) { p.jackpotSymbolsCounted(count); });
}

void SceneBoard::jackpotSymbolsFly(int count) {
    forEachJackpotPresenter([count](JackpotPresenter& p) { p.jackpotSymbolsFly(count); });
}

void SceneBoard::jackpotAwarded(std::int64_t win) {
    autoplayPaidOut(sequence_->report(), win);
    forEachJackpotPresenter([win](JackpotPresenter& p) { p.jackpotAwarded(win); });
}

void SceneBoard::jackpotCredited(std::int64_t win) {
    forEachJackpotPresenter([win](JackpotPresenter& p) { p.jackpotCredited(win); });
}

void SceneBoard::jackpotStepEnded() {
    boardTimers_.resumeAfterJackpot(services.timers);
    enterPhase(BoardPhase::FollowUp);
    forEachJackpotPresenter([](JackpotPresenter& p) { p.jackpotStepEnded(); });
}

}  // namespace kelvarro
