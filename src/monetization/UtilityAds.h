#pragma once
// Interstitials and rewarded videos. Every request for an interstitial goes
// through createInterstitial with the caller's prefix, every rewarded video
// through createRewardedVideo; until the ad networks are wired in there is
// never anything to show, so a request only notes itself in the log.
#include <string_view>

namespace kelvarro {

struct Services;

namespace UtilityAds {

void createInterstitial(Services& services, std::string_view prefix);
void createRewardedVideo(Services& services, std::string_view prefix);
// Credits the video reward (3,000 coins) gradually.
void addVungleBonus(Services& services);
bool isVideoAdAvailable(Services& services);

}  // namespace UtilityAds
}  // namespace kelvarro
