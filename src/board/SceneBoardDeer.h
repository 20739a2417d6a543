#pragma once
// The deer machine's board: three rows, thirty paylines, a fire column that holds for two re-spins.
#include "board/SceneBoard.h"

namespace kelvarro {

class SceneBoardDeer : public SceneBoard {
  public:
    static constexpr std::string_view kName = sceneName(MachineId::Deer);
    explicit SceneBoardDeer(Services& services) : SceneBoard(services, kName, boardTable(MachineId::Deer)) {}
};

}  // namespace kelvarro
