#include "monetization/UtilityAds.h"

#include <string>

#include "runtime/Services.h"

namespace kelvarro::UtilityAds {

void createInterstitial(Services& services, std::string_view prefix) {
    services.log.line("interstitial requested: " + std::string(prefix) + " (nothing to show)");
}

}  // namespace kelvarro::UtilityAds
