/*
 * Imitates three ad services with house pictures and timers instead of a network. Each follows the
 * same cycle: a request starts a timer, the timer marks the ad ready, a show call puts it on the
 * shared cover and uses it up, and closing the page requests the next one. A show call returns
 * false when nothing is ready or the cover is busy, and in the busy case the ad stays ready. The
 * timers and close callbacks hold a plain pointer to their service, so the service must outlive
 * them.
 */
#include "outside/HouseAds.h"
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace kelvarro {

// Goes round the list by remainder: with five pictures, the sixth call gives the first again. An
// empty list gives an empty path. Callers fetch the picture before the cover accepts it, so a
// refused showing still uses up a turn.
std::string HouseAdPictures::next() {
    if (pictures_.empty())
        return {};
    const std::string picture = pictures_[next_ % pictures_.size()];
    ++next_;
    return picture;
}

// The character is taken as unsigned because std::isxdigit is undefined for negative values.
bool isHexOfLength(const std::string& text, std::size_t length) {
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// --- Video network ------------------------------------------------------------------

HouseVideoNetwork::HouseVideoNetwork(VideoConfig config, HouseAdContext context)
    : config_(config), context_(std::move(context)) {}

void HouseVideoNetwork::init(const std::string&, const AdListener&) {
    started_ = true;
    loadNext();
}

void HouseVideoNetwork::loadNext() {
    // At most one video is loading or ready at a time, so repeated calls do not stack timers.
    if (!config_.available || loading_ || ready_)
        return;
    loading_ = true;
    context_.timers.schedule(config_.cacheDelayMs, [this] {
        loading_ = false;
        ready_ = true;
    });
}

bool HouseVideoNetwork::showVideo() {
    if (!ready_)
        return false;
    // The next video starts loading when this page closes, not when it opens: with a cacheDelayMs
    // of 2000 it is ready 2 s after the close.
    const bool shown = context_.cover->showAd("video network video", context_.pictures->next(),
                                              config_.durationMs, [this] { loadNext(); });
    // Must be cleared before the page closes, or loadNext would see a ready video and load
    // nothing.
    if (shown)
        ready_ = false;
    return shown;
}

nlohmann::json HouseVideoNetwork::state() const {
    return {{"started", started_}, {"current", current_}, {"videoAvailable", ready_}};
}

// --- Interstitial network -------------------------------------------------------------

HouseInterstitialNetwork::HouseInterstitialNetwork(InterstitialConfig config, HouseAdContext context)
    : config_(config), context_(std::move(context)) {}

void HouseInterstitialNetwork::start(const std::string& appId, const std::string& appSignature,
                                     const AdListener& listener) {
    // Only the forms are told: the values are secrets of the build. A build without
    // them (both empty) is the usual desktop build and says nothing.
    const bool unset = appId.empty() && appSignature.empty();
    // A malformed value causes a log line and nothing more; the network starts either way.
    if (!unset && (!isHexOfLength(appId, 24) || !isHexOfLength(appSignature, 40)))
        context_.log.line(
            "interstitial network: the app id or signature is not of its form "
            "(24 and 40 hexadecimal digits); house ads are shown all the same");
    // Stored before tell, which sends didStart through it while start is still running.
    listener_ = listener;
    started_ = true;
    tell("didStart", "");
}

void HouseInterstitialNetwork::tell(const std::string& name, const std::string& location) {
    if (listener_.onEvent)
        listener_.onEvent({{"name", name}, {"location", location}});
}

// Shared by both kinds of ad. A location has no slot, a Loading one or a Cached one, and a request
// is taken just for a location without a slot. Requests made before start are dropped, not kept
// for later.
void HouseInterstitialNetwork::cache(Slots& slots, const std::string& location, bool offered,
                                     const char* what) {
    if (!started_ || !offered || slots.count(location))
        return;
    slots[location] = Slot::Loading;
    // The timer keeps a reference to the map and the bare pointer what, so slots must be one of
    // the network's own maps and what a string literal, as both callers pass.
    context_.timers.schedule(config_.cacheDelayMs, [this, &slots, location, what] {
        auto it = slots.find(location);
        if (it == slots.end())
            return;
        it->second = Slot::Cached;
        // Joins the event name from its parts, for example didCacheInterstitial.
        tell(std::string("didCache") + what, location);
    });
}

void HouseInterstitialNetwork::cacheInterstitial(const std::string& location) {
    cache(interstitials_, location, config_.interstitial, "Interstitial");
}

void HouseInterstitialNetwork::cacheRewardedVideo(const std::string& location) {
    cache(videos_, location, config_.rewardedVideo, "RewardedVideo");
}

bool HouseInterstitialNetwork::hasCachedInterstitial(const std::string& location) const {
    auto it = interstitials_.find(location);
    // A slot that is still Loading does not count as cached.
    return it != interstitials_.end() && it->second == Slot::Cached;
}

bool HouseInterstitialNetwork::hasCachedRewardedVideo(const std::string& location) const {
    auto it = videos_.find(location);
    return it != videos_.end() && it->second == Slot::Cached;
}

bool HouseInterstitialNetwork::showInterstitial(const std::string& location) {
    if (!hasCachedInterstitial(location))
        return false;
    // A playing time of 0 makes the ad closable at once. The listener hears didDisplay now,
    // didClose when the page goes, and didCache after another cacheDelayMs.
    if (!context_.cover->showAd("interstitial network interstitial", context_.pictures->next(), 0,
                                [this, location] {
                                    tell("didCloseInterstitial", location);
                                    cacheInterstitial(location);
                                }))
        return false;
    // Frees the location; with the old slot in place, the caching request made on closing would be
    // ignored.
    interstitials_.erase(location);
    tell("didDisplayInterstitial", location);
    return true;
}

bool HouseInterstitialNetwork::showRewardedVideo(const std::string& location) {
    if (!hasCachedRewardedVideo(location))
        return false;
    // Works as showInterstitial does, but with a playing time, so the close button waits for
    // videoDurationMs.
    if (!context_.cover->showAd("interstitial network rewarded video", context_.pictures->next(),
                                config_.videoDurationMs, [this, location] {
                                    tell("didCloseRewardedVideo", location);
                                    cacheRewardedVideo(location);
                                }))
        return false;
    videos_.erase(location);
    tell("didDisplayRewardedVideo", location);
    return true;
}

nlohmann::json HouseInterstitialNetwork::state() const {
    auto cached = [](const Slots& slots) {
        std::vector<std::string> names;
        for (const auto& [name, slot] : slots) {
            // Locations still loading are left out of the dump.
            if (slot == Slot::Cached)
                names.push_back(name);
        }
        return names;
    };
    return {{"started", started_},
            {"cachedInterstitials", cached(interstitials_)},
            {"cachedRewardedVideos", cached(videos_)}};
}

// --- Mediation service ----------------------------------------------------------------

HouseMediation::HouseMediation(MediationConfig config, HouseAdContext context)
    : config_(config), context_(std::move(context)) {}

void HouseMediation::init(const AdListener&) {
    started_ = true;
}

// An entry of false means loading and true means loaded. Any entry blocks a second request, and so
// does a call before init.
void HouseMediation::loadZone(const std::string& zone) {
    if (!started_ || !config_.zone || zones_.count(zone))
        return;
    zones_[zone] = false;
    context_.timers.schedule(config_.loadDelayMs, [this, zone] {
        auto it = zones_.find(zone);
        if (it != zones_.end())
            it->second = true;
    });
}

bool HouseMediation::isZoneLoaded(const std::string& zone) const {
    // Looks up without inserting, since a stray entry would make loadZone skip that zone.
    auto it = zones_.find(zone);
    return it != zones_.end() && it->second;
}

bool HouseMediation::showZone(const std::string& zone) {
    if (!isZoneLoaded(zone))
        return false;
    // Closing the page loads the same zone again, which works because the entry is erased below
    // once the ad is up.
    if (!context_.cover->showAd("mediation zone " + zone, context_.pictures->next(), 0,
                                [this, zone] { loadZone(zone); }))
        return false;
    zones_.erase(zone);
    return true;
}

nlohmann::json HouseMediation::state() const {
    std::vector<std::string> loaded;
    for (const auto& [zone, ready] : zones_) {
        if (ready)
            loaded.push_back(zone);
    }
    return {{"started", started_}, {"loadedZones", loaded}};
}

}  // namespace kelvarro
