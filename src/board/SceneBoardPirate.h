#pragma once
// The title machine's board: three rows, forty paylines, super symbols and the jackpot.
#include "board/SceneBoard.h"

namespace kelvarro {

class SceneBoardPirate : public SceneBoard {
  public:
    static constexpr std::string_view kName = sceneName(MachineId::Pirate);
    explicit SceneBoardPirate(Services& services)
        : SceneBoard(services, kName, boardTable(MachineId::Pirate)) {}
};

}  // namespace kelvarro
