#pragma once
// The end of free spins: the coins they won.
#include "overlays/BonusLooks.h"
#include "overlays/SceneBonus.h"

namespace kelvarro {

class SceneBonusFreeSpinTotalWin : public SceneBonus {
  public:
    static constexpr const char* kName = "SceneBonusFreeSpinTotalWin";
    explicit SceneBonusFreeSpinTotalWin(Services& services)
        : SceneBonus(services, kName, BonusLooks::freeSpinTotalWin) {}
};

}  // namespace kelvarro
