// What a board shows and holds, for the driver's dumps.
#include <nlohmann/json.hpp>
#include "board/SceneBoard.h"
#include "outside/OutsideServices.h"
#include "runtime/Alerts.h"
#include "runtime/SceneManager.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

template <class List>
std::vector<int> listOf(const List& list) {
    return std::vector<int>(list.begin(), list.end());
}

}  // namespace

// Leaving outranks an overlay, and an overlay outranks the stored phase. A scene overlay counts
// only when this board is its parent; the board's own overlays are counted in overlaysOpen_.
// phase_ itself stays untouched, so the phase beneath shows again once the overlay closes.
BoardPhase SceneBoard::phaseNow() const {
    if (leaving_)
        return BoardPhase::Leaving;
    const Scene* overlay = services.scenes.overlay();
    if (overlaysOpen_ > 0 || (overlay && overlay->parentScene() == this))
        return BoardPhase::Overlay;
    return phase_;
}

// The phase is stored first because refreshButtons reads phase_.
void SceneBoard::enterPhase(BoardPhase phase) {
    phase_ = phase;
    refreshButtons();
}

// Under an overlay the bar keeps the look of the phase beneath it.
void SceneBoard::refreshButtons() {
    const BoardPhase shown = leaving_ ? BoardPhase::Leaving : phase_;
    for (auto& [name, button] : boardButton_) {
        const auto found = buttonInput_.find(name);
        // A button with no input on record can never be answered, so it stays disabled in every
        // phase.
        if (found == buttonInput_.end()) {
            button->setEnabled(false);
            continue;
        }
        const BoardInput input = found->second;
        // The spin button also stays enabled in a phase that answers QuickStop, since the same
        // button then stops the reels.
        const bool stops = input == BoardInput::Spin && answers(shown, BoardInput::QuickStop);
        button->setEnabled(answers(shown, input) || stops);
    }
}

// Wider than the Overlay phase: an open alert, a scene overlay of any parent, or something
// reported from outside the board counts too. onScreen is tested before it is called, as it may be
// unset.
bool SceneBoard::covered() const {
    if (services.alerts.isOpen() || services.scenes.overlay())
        return true;
    const OutsideServices& outside = *services.outside;
    return outside.onScreen && !outside.onScreen().is_null();
}

nlohmann::json SceneBoard::state() const {
    const SlotRule& rule = machine_->slotRule;
    const SpinSetting& s = machine_->spinSetting;
    const Grid& grid = rule.endingFrameIndex;
    nlohmann::json rows = nlohmann::json::array();
    // Grid rows and columns count from 1, and the dump lists them row by row.
    for (int row = 1; row <= grid.rows(); ++row) {
        std::vector<int> cells;
        for (int column = 1; column <= kColumns; ++column)
            cells.push_back(grid.at(column, row));
        rows.push_back(cells);
    }
    nlohmann::json cells = nlohmann::json::array();
    // spinObject_ is held column by column from 0, so this turns it into rows. Row 0 is the hidden
    // cell above the window, and the first column's length stands for all of them.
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
        {"reelsTurning", reelsMoving_},
        {"shown", presentationState()},
        {"spinDue", due_.has_value()},
        {"settled", sequence_->isSettled()},
        {"timers", boardTimers_.state(timers)},
    };
}

}  // namespace kelvarro
