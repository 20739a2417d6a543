// What the board shows of a spin beyond the reels: the winning cells and
// lines, the features, and the jackpot step's moments.
#include "board/SceneBoard.h"

namespace kelvarro {

void SceneBoard::clearWinDisplay() {}

void SceneBoard::showWinEffects() {}

void SceneBoard::showWinningLines(const PayoutReport&) {}

void SceneBoard::presentStep(SpinStep) {}

void SceneBoard::showRespinCovers() {}

void SceneBoard::endFireSequence() {}

void SceneBoard::stopPresentation() {}

nlohmann::json SceneBoard::presentationState() const {
    return nlohmann::json::object();
}

void SceneBoard::jackpotSymbolsCounted(int) {}

void SceneBoard::jackpotSymbolsFly(int) {}

void SceneBoard::jackpotAwarded(std::int64_t) {
    play(4, sounds_.jackpot);
}

void SceneBoard::jackpotCredited(std::int64_t) {}

}  // namespace kelvarro
