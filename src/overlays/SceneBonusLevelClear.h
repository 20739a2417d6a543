#pragma once
// A new level: the level just reached and the bonus it paid. On entry it logs
// "LevelUp" and "LevelUp" with the level rounded down to tens; at 65 % of its
// stay it asks for an interstitial and stays on until its time is up.
#include "overlays/BonusLooks.h"
#include "overlays/SceneBonus.h"

namespace kelvarro {

class SceneBonusLevelClear : public SceneBonus {
  public:
    static constexpr const char* kName = "SceneBonusLevelClear";
    static constexpr const char* kEvent = "LevelUp";
    static constexpr double kInterstitialMs = GlobalVariable::levelClearPopOutTime * 0.65;

    explicit SceneBonusLevelClear(Services& services) : SceneBonus(services, kName, BonusLooks::levelClear) {}

    void enter() override;
};

}  // namespace kelvarro
