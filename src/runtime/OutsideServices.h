#pragma once
// The outside parties the start-up brings up and the scenes later ask: the
// purchase store, the two advertising networks, the interstitial mediation
// service and the analytics logger. These are empty layers: each call does
// nothing and nothing is ever cached, until the real services replace them
// (on the desktop the analytics logger is LocalAnalytics).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kelvarro {

// An empty listener record: it handles no events.
struct AdListener {
    std::function<void(const std::map<std::string, std::string>&)> onEvent;
};

class PurchaseStore {
  public:
    virtual ~PurchaseStore() = default;
    virtual void init(bool /*androidInterface*/) {}
    virtual bool isActive() const { return false; }
};

class RewardedVideoNetwork {
  public:
    virtual ~RewardedVideoNetwork() = default;
    virtual void init(const std::string& /*appId*/, const AdListener& /*listener*/) {}
};

class InterstitialNetwork {
  public:
    virtual ~InterstitialNetwork() = default;
    virtual void start(const std::string& /*appId*/, const std::string& /*appSignature*/,
                       const AdListener& /*listener*/) {}
    virtual void cacheInterstitial(const std::string& /*location*/) {}
    virtual void cacheRewardedVideo(const std::string& /*location*/) {}
    virtual bool hasCachedInterstitial(const std::string& /*location*/) const { return false; }
};

class MediationService {
  public:
    virtual ~MediationService() = default;
    virtual void init(const AdListener& /*listener*/) {}
    virtual void loadZone(const std::string& /*zone*/) {}
};

class AnalyticsLogger {
  public:
    virtual ~AnalyticsLogger() = default;
    virtual void init(const std::string& /*key*/) {}
    virtual void logEvent(const std::string& /*name*/) {}
    // The events logged in this run, in order, for dumps; a logger that keeps none has none.
    virtual std::vector<std::string> runEvents() const { return {}; }
};

struct OutsideServices {
    std::unique_ptr<PurchaseStore> store = std::make_unique<PurchaseStore>();
    std::unique_ptr<RewardedVideoNetwork> rewardedVideo = std::make_unique<RewardedVideoNetwork>();
    std::unique_ptr<InterstitialNetwork> interstitial = std::make_unique<InterstitialNetwork>();
    std::unique_ptr<MediationService> mediation = std::make_unique<MediationService>();
    std::unique_ptr<AnalyticsLogger> analytics = std::make_unique<AnalyticsLogger>();

    bool usingAndroidStore = false;
    std::string appID = "com.Qorvanta.Kelvarro";
    AdListener tableAdListener;  // handles nothing
};

}  // namespace kelvarro
