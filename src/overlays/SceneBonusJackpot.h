#pragma once
// The title machine's jackpot: its amount. It only hides when it closes; the
// board's jackpot step resumes the board's timers itself later.
#include "overlays/BonusLooks.h"
#include "overlays/SceneBonus.h"

namespace kelvarro {

class SceneBonusJackpot : public SceneBonus {
  public:
    static constexpr const char* kName = "SceneBonusJackpot";
    explicit SceneBonusJackpot(Services& services) : SceneBonus(services, kName, BonusLooks::jackpot) {}
};

}  // namespace kelvarro
