#pragma once
// The jaguar machine's board: four rows, fifty paylines, split symbols that count twice.
#include "board/SceneBoard.h"

namespace kelvarro {

class SceneBoardJaguar : public SceneBoard {
  public:
    static constexpr std::string_view kName = sceneName(MachineId::Jaguar);
    explicit SceneBoardJaguar(Services& services)
        : SceneBoard(services, kName, boardTable(MachineId::Jaguar)) {}
};

}  // namespace kelvarro
