// What a board shows and holds, for the driver's dumps.
#include "board/SceneBoard.h"
#include "core/BoardTimers.h"
#include "runtime/SceneManager.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

nlohmann::json timerState(const Scheduler& timers, TimerId id) {
    if (id == 0 || !timers.isPending(id))
        return {{"state", "absent"}};
    return {{"state", timers.isPaused(id) ? "paused" : "pending"}, {"remainingMs", timers.remaining(id)}};
}

template <class List>
std::vector<int> listOf(const List& list) {
    return std::vector<int>(list.begin(), list.end());
}

}  // namespace

std::string SceneBoard::phase() const {
    const Scheduler& timers = services.timers;
    const Scene* overlay = services.scenes.overlay();
    if (overlay && overlay->parentScene() == this)
        return "overlay";
    if (sequence_->jackpotStepRunning() || timers.isPending(jackpotTimerId))
        return "jackpot";
    if (reelsMoving_ || payoutPending_)
        return "spinning";
    for (TimerId id : {autospinTimerId, freespinTimerId, superSpinTimerId_, enableButtonTimerId}) {
        if (timers.isPending(id))
            return "follow-up";
    }
    return isSpinPressed_ ? "pressing" : "idle";
}

nlohmann::json SceneBoard::state() const {
    const SlotRule& rule = machine_->slotRule;
    const SpinSetting& s = machine_->spinSetting;
    const Grid& grid = rule.endingFrameIndex;
    nlohmann::json rows = nlohmann::json::array();
    for (int row = 1; row <= grid.rows(); ++row) {
        std::vector<int> cells;
        for (int column = 1; column <= kColumns; ++column)
            cells.push_back(grid.at(column, row));
        rows.push_back(cells);
    }
    nlohmann::json cells = nlohmann::json::array();
    for (std::size_t row = 0; row < spinObject_.front().size(); ++row) {
        std::vector<int> frames;
        for (const auto& column : spinObject_)
            frames.push_back(column[row]->sheetFrame());
        cells.push_back(frames);
    }
    const Scheduler& timers = services.timers;
    return {
        {"machine", shortName(table_.machine)},
        {"phase", phase()},
        {"grid", rows},
        {"cells", cells},
        {"lastWin", machine_->spinRuntime.lastWin},
        {"useBoostNumber", rule.useBoostNumber},
        {"drawerOpen", boostPanel_->isOpen()},
        {"isAutospin", s.isAutospin},
        {"isFreespin", s.isFreespin},
        {"freespinLeft", s.freespinLeft},
        {"freeSpinTotalWin", machine_->spinRuntime.freeSpinTotalWin},
        {"isSuperSpin", s.isSuperSpin},
        {"SuperSpinLeft", s.SuperSpinLeft},
        {"winningLineIndex", listOf(rule.winningLineIndex)},
        {"winningLineNumber", listOf(rule.winningLineNumber)},
        {"level", machine_->level},
        {"spinsPlayed", sequence_->spinsPlayed()},
        {"shown", presentationState()},
        {"timers",
         {{"autospinTimerId", timerState(timers, autospinTimerId)},
          {"freespinTimerId", timerState(timers, freespinTimerId)},
          {"showReviewPageTimerId", timerState(timers, showReviewPageTimerId)},
          {"enableButtonTimerId", timerState(timers, enableButtonTimerId)},
          {"jackpotTimerId", timerState(timers, jackpotTimerId)},
          {"SuperSpinTimerId", timerState(timers, superSpinTimerId_)}}},
    };
}

}  // namespace kelvarro
