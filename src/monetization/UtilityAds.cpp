#include "monetization/UtilityAds.h"

#include <string>

#include "core/GlobalVariable.h"
#include "rules/Accounting.h"
#include "runtime/Services.h"

namespace kelvarro::UtilityAds {

void createInterstitial(Services& services, std::string_view prefix) {
    services.log.line("interstitial requested: " + std::string(prefix) + " (nothing to show)");
}

void createRewardedVideo(Services& services, std::string_view prefix) {
    services.log.line("rewarded video requested: " + std::string(prefix) + " (nothing to show)");
}

void addVungleBonus(Services& services) {
    if (services.rules)
        updateScore(*services.rules, GlobalVariable::vungleMenupageBonusAmount);
}

bool isVideoAdAvailable(Services&) {
    return false;
}

}  // namespace kelvarro::UtilityAds
