/*
 * Logs the scene's event plain and again with the level's ten appended, then requests an
 * interstitial after a delay.
 */
#include "lobby/SceneBonusLevelClear.h"

#include <string>

#include "monetization/UtilityAds.h"
#include "runtime/OutsideServices.h"

namespace kelvarro {

void SceneBonusLevelClear::enter() {
    SceneBonus::enter();
    if (services.outside) {
        auto& analytics = *services.outside->analytics;
        analytics.logEvent(kEvent);
        // Integer division drops the units: level 27 logs the suffix 20, level 7 logs 0.
        analytics.logEvent(kEvent + std::to_string(numbers().level / 10 * 10));
    }
    timer(kInterstitialMs, [this] { UtilityAds::createInterstitial(services, kEvent); });
}

}  // namespace kelvarro
