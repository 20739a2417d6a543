/*
 * Picks which advertisement to show, from the cached, mediated, in-house and video sources, and
 * pays the bonus for videos. Interstitials go through a fixed order of sources, with a random draw
 * between mediation and the in-house page. A source's own report of success decides whether an
 * event is logged and a reward scheduled. Delayed steps run on the services' timers and hold a
 * reference to the services, which therefore have to outlive them.
 */
#include "monetization/UtilityAds.h"
#include <nlohmann/json.hpp>

#include <string>

#include "core/GlobalVariable.h"
#include "core/Settings.h"
#include "core/UtilityBasic.h"
#include "monetization/AdLinks.h"
#include "monetization/SceneAd.h"
#include "monetization/SceneBuyCoins.h"
#include "outside/OutsideServices.h"
#include "rules/Accounting.h"
#include "runtime/Device.h"
#include "runtime/SceneManager.h"
#include "runtime/Services.h"

namespace kelvarro::UtilityAds {

namespace {

std::string joined(std::string_view prefix, std::string_view kind) {
    return std::string(prefix) + std::string(kind);
}

void notShown(Services& services, std::string_view what) {
    services.log.line("the " + std::string(what) + " could not be shown just now; nothing logged or paid");
}

// The bonus is paid after a delay, not when the video is reported as shown. Both video sources use
// this path and so pay the same amount.
void rewardLater(Services& services) {
    services.timers.schedule(kRewardDelayMs, [&services] { addVungleBonus(services); });
}

}  // namespace

// A draw of 1, 2 or 3 wins, and 4 or more loses. It takes the cosmetic generator, so it uses up no
// numbers of another one.
bool luckyDraw(Rng& cosmetic) {
    return cosmetic.uniform(1, 10) <= 3;
}

// A cached interstitial comes first, then the mediation zone, the in-house page and last the video
// offer. A source that is picked but fails to show ends the attempt; the next one isn't tried.
void createInterstitial(Services& services, std::string_view prefix) {
    services.log.line("interstitial requested: " + std::string(prefix));
    OutsideServices* outside = services.outside.get();
    // Only what a service reports it showed is logged and rewarded.
    if (outside->interstitial->hasCachedInterstitial(kCachedInterstitial)) {
        if (outside->interstitial->showInterstitial(kCachedInterstitial))
            logEvent(services, joined(prefix, "ChartboostInterstitial"));
        else
            notShown(services, "cached interstitial");
        return;
    }
    const auto advertiser = UtilityBasic::randomSelectAd(services.cosmetic, gameSettings, services.log);
    const bool loaded = outside->mediation->isZoneLoaded(kZone);
    // Drawn even if no zone is loaded, so the generator moves on by the same step whatever the
    // mediation answers.
    const bool lucky = luckyDraw(services.cosmetic);
    // With both sources at hand the draw decides: a 2 shows the zone, a 7 the in-house page.
    // Without an advertiser a loaded zone is used regardless of the draw.
    if (loaded && (lucky || !advertiser)) {
        if (outside->mediation->showZone(kZone))
            logEvent(services, joined(prefix, "FuseInterstitial"));
        else
            notShown(services, "mediation zone");
    } else if (advertiser) {
        createZarudiInterstitial(services, *advertiser, prefix);
    } else if (isVideoAdAvailable(services)) {
        // The prompt is looked up when the timer fires, not when it is set, so one installed or
        // removed during the delay is respected.
        services.timers.schedule(kPromptDelayMs, [&services] {
            if (services.outside->videoOfferPrompt)
                services.outside->videoOfferPrompt(services);
            else
                services.log.line("no video offer prompt to show");
        });
    }
}

// Tries the video network first and the cached video only if the network has none. A failed start
// returns before the reward is scheduled, and with no video at all just the request is logged.
void createRewardedVideo(Services& services, std::string_view prefix) {
    services.log.line("rewarded video requested: " + std::string(prefix));
    OutsideServices* outside = services.outside.get();
    outside->rewardedVideo->makeCurrentProvider();
    if (outside->rewardedVideo->isVideoAvailable()) {
        if (!outside->rewardedVideo->showVideo())
            return notShown(services, "video network video");
        rewardLater(services);
        logEvent(services, joined(prefix, "VungleRewardedVideo"));
    } else if (outside->interstitial->hasCachedRewardedVideo(kCachedVideo)) {
        if (!outside->interstitial->showRewardedVideo(kCachedVideo))
            return notShown(services, "cached rewarded video");
        logEvent(services, joined(prefix, "ChartboostRewardedVideo"));
        rewardLater(services);
    }
}

void addVungleBonus(Services& services) {
    updateScore(*services.rules, GlobalVariable::vungleMenupageBonusAmount);
}

// True means that a shop overlay was opened. Opening a web link returns false, the same as an
// unknown picture or an unregistered shop, so false doesn't mean that nothing happened.
bool followHouseAd(Services& services, const std::string& picture) {
    if (picture == kOfferPicture) {
        if (!services.scenes.isRegistered(SceneBuyCoins::kName))
            return false;
        services.scenes.showOverlay(SceneBuyCoins::kName,
                                    SceneOptions{"zoomOutIn", 0, SceneParams{{"showBuyAd", true}}, true});
        return true;
    }
    for (const auto& advertiser : GlobalVariable::advertising) {
        if (advertiser.fullPage.picture != picture)
            continue;
        const std::string link = AdLinks::linkFor(advertiser.fullPage.linkKey);
        if (AdLinks::isWebLink(link))
            services.device.openURL(link);
        else
            services.log.line("house ad: no web link for " + std::string(advertiser.id));
        return false;
    }
    return false;
}

bool isVideoAdAvailable(Services& services) {
    if (services.device.isSimulator())
        return false;
    // The provider is made current before the question, as in createRewardedVideo, so that both
    // ask the same one.
    services.outside->rewardedVideo->makeCurrentProvider();
    return services.outside->rewardedVideo->isVideoAvailable() ||
           services.outside->interstitial->hasCachedRewardedVideo(kCachedVideo);
}

// An unknown advertiser is ignored without a log line. The overlay is requested first and the
// event logged after, its name made of the prefix, the kind and the advertiser's id.
void createZarudiInterstitial(Services& services, std::string_view advertiser, std::string_view prefix) {
    const GlobalVariable::Advertiser* entry = GlobalVariable::findAdvertiser(advertiser);
    if (!entry)
        return;
    // The overlay's options are made anew for every opening.
    SceneOptions options;
    options.effect = "zoomOutIn";
    options.time = 0;
    options.isModal = true;
    // These are the keys SceneAd::create reads. Lists of pairs that start with a text become JSON
    // objects, so adArray is an object in spite of its name. SceneAd uses adId to switch this
    // advertiser off.
    options.params = nlohmann::json{{"adArray",
                                     {{"picture", std::string(entry->fullPage.picture)},
                                      {"link", AdLinks::linkFor(entry->fullPage.linkKey)}}},
                                    {"adId", std::string(advertiser)},
                                    {"adType", "zarudi"}};
    services.scenes.showOverlay(SceneAd::kName, std::move(options));
    logEvent(services, joined(joined(prefix, "ZarudiInterstitial"), advertiser));
}

}  // namespace kelvarro::UtilityAds
