#pragma once
// Interstitials and rewarded videos: which one to show, where a video comes
// from, its reward, and the analytics name of what was shown. Every request
// for an interstitial goes through createInterstitial with the caller's
// prefix, every rewarded video through createRewardedVideo.
//
//   createInterstitial   the network's cached interstitial; else the mediation
//                        zone or an advertiser's full page (SceneAd); else the
//                        video offer prompt; else nothing
//   createRewardedVideo  the video network's video, else the interstitial
//                        network's cached video; 3,000 coins 1000 ms after it starts
//   isVideoAdAvailable   false in the development simulator, where the callers
//                        credit addVungleBonus directly instead
#include <optional>
#include <string>
#include <string_view>

#include "core/Random.h"

namespace kelvarro {

struct Services;

namespace UtilityAds {

inline constexpr const char* kCachedInterstitial = "myCachedInterstitial";
inline constexpr const char* kCachedVideo = "myCachedVideo";
inline constexpr const char* kZone = "Default";
inline constexpr double kRewardDelayMs = 1000;
inline constexpr double kPromptDelayMs = 20;

void createInterstitial(Services& services, std::string_view prefix);
void createRewardedVideo(Services& services, std::string_view prefix);
// Credits the video reward (3,000 coins) gradually.
void addVungleBonus(Services& services);
bool isVideoAdAvailable(Services& services);
// Opens the advertiser's full page (SceneAd) and logs prefix + "ZarudiInterstitial" + advertiser.
void createZarudiInterstitial(Services& services, std::string_view advertiser, std::string_view prefix);
// A tap on a house ad's picture: a partner's picture opens the partner's link (false: the ad
// stays), the game's own offer picture opens the coin shop's offer page (true: the ad closes).
bool followHouseAd(Services& services, const std::string& picture);
inline constexpr const char* kOfferPicture = "assets/graphics/advertisementBuy.png";

// The 3-in-10 chance that lets the mediation zone show although an advertiser is eligible.
bool luckyDraw(Rng& cosmetic);

}  // namespace UtilityAds
}  // namespace kelvarro
