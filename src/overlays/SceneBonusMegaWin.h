#pragma once
// A big win: the picture and the sparkles, without the amount.
#include "overlays/BonusLooks.h"
#include "overlays/SceneBonus.h"

namespace kelvarro {

class SceneBonusMegaWin : public SceneBonus {
  public:
    static constexpr const char* kName = "SceneBonusMegaWin";
    explicit SceneBonusMegaWin(Services& services) : SceneBonus(services, kName, BonusLooks::megaWin) {}
};

}  // namespace kelvarro
