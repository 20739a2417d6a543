#pragma once
// The desktop's advertising: the two networks and the mediation service show
// house ads full screen (the partner pictures or the game's own offer page,
// in turn) through the cover screen. Whether each kind is ever available, and
// how long caching or loading takes, comes from the configuration file; an ad
// shown is gone, and the next one is cached (or loaded) after the same delay.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Scheduler.h"
#include "outside/CoverScreen.h"
#include "outside/DesktopConfig.h"
#include "outside/OutsideServices.h"

namespace kelvarro {

// The pictures the house ads show, one after another.
class HouseAdPictures {
  public:
    explicit HouseAdPictures(std::vector<std::string> pictures) : pictures_(std::move(pictures)) {}
    std::string next();

  private:
    std::vector<std::string> pictures_;
    std::size_t next_ = 0;
};

struct HouseAdContext {
    std::shared_ptr<CoverScreen> cover;
    std::shared_ptr<HouseAdPictures> pictures;
    Scheduler& timers;
    Log log;
};

class HouseVideoNetwork : public RewardedVideoNetwork {
  public:
    HouseVideoNetwork(VideoConfig config, HouseAdContext context);
    void init(const std::string& appId, const AdListener& listener) override;
    void makeCurrentProvider() override { current_ = true; }
    bool isVideoAvailable() const override { return ready_; }
    bool showVideo() override;
    nlohmann::json state() const override;

  private:
    void loadNext();
    VideoConfig config_;
    HouseAdContext context_;
    bool started_ = false, current_ = false, ready_ = false, loading_ = false;
};

class HouseInterstitialNetwork : public InterstitialNetwork {
  public:
    HouseInterstitialNetwork(InterstitialConfig config, HouseAdContext context);
    void start(const std::string& appId, const std::string& appSignature,
               const AdListener& listener) override;
    void cacheInterstitial(const std::string& location) override;
    void cacheRewardedVideo(const std::string& location) override;
    bool hasCachedInterstitial(const std::string& location) const override;
    bool hasCachedRewardedVideo(const std::string& location) const override;
    bool showInterstitial(const std::string& location) override;
    bool showRewardedVideo(const std::string& location) override;
    nlohmann::json state() const override;

  private:
    enum class Slot { Loading, Cached };
    using Slots = std::map<std::string, Slot>;
    void cache(Slots& slots, const std::string& location, bool offered, const char* what);
    void tell(const std::string& name, const std::string& location);
    InterstitialConfig config_;
    HouseAdContext context_;
    AdListener listener_;
    bool started_ = false;
    Slots interstitials_, videos_;
};

class HouseMediation : public MediationService {
  public:
    HouseMediation(MediationConfig config, HouseAdContext context);
    void init(const AdListener& listener) override;
    void loadZone(const std::string& zone) override;
    bool isZoneLoaded(const std::string& zone) const override;
    bool showZone(const std::string& zone) override;
    nlohmann::json state() const override;

  private:
    MediationConfig config_;
    HouseAdContext context_;
    bool started_ = false;
    std::map<std::string, bool> zones_;  // loaded or still loading
};

// The interstitial network's credentials have the forms 24 and 40 hexadecimal digits.
bool isHexOfLength(const std::string& text, std::size_t length);

}  // namespace kelvarro
