/*
 * Runs the shared announcement's entry first, then adds two log events and one timer; level 37,
 * for example, logs LevelUp and LevelUp30.
 */
#include "overlays/SceneBonusLevelClear.h"

#include <string>

#include "monetization/UtilityAds.h"
#include "outside/OutsideServices.h"

namespace kelvarro {

void SceneBonusLevelClear::enter() {
    SceneBonus::enter();
    logEvent(services, kEvent);
    logEvent(services, kEvent + std::to_string(numbers().level / 10 * 10));
    timer(kInterstitialMs, [this] { UtilityAds::createInterstitial(services, kEvent); });
}

}  // namespace kelvarro
