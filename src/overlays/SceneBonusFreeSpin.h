#pragma once
// Free spins won: their number.
#include "overlays/BonusLooks.h"
#include "overlays/SceneBonus.h"

namespace kelvarro {

class SceneBonusFreeSpin : public SceneBonus {
  public:
    static constexpr const char* kName = "SceneBonusFreeSpin";
    explicit SceneBonusFreeSpin(Services& services) : SceneBonus(services, kName, BonusLooks::freeSpin) {}
};

}  // namespace kelvarro
