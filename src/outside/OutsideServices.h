#pragma once
// The outside parties the start-up brings up and the scenes later ask: the
// purchase store, the two advertising networks, the interstitial mediation
// service and the analytics logger. Each is an interface of ours; the game
// talks to nothing else, so a phone or store port replaces the implementation
// without touching a scene. The base classes are the services that did not
// start: every call does nothing, nothing is ever cached or available. The
// desktop implementations are in TestStore.h and HouseAds.h (and
// LocalAnalytics.h for the logger); DesktopServices.h puts them together.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kelvarro {

// An empty listener record handles no events.
struct AdListener {
    std::function<void(const std::map<std::string, std::string>&)> onEvent;
};

// --- Purchase store -------------------------------------------------------------

struct StoreTransaction {
    std::string identifier;  // the store's own id of this transaction
    std::string state;       // "purchased", "cancelled", "failed", "consumed", "restored", ...
    std::string errorType;
    std::string errorString;
    std::string productIdentifier;
    std::string receipt;
    std::string signature;
};

struct StoreEvent {
    std::string name;  // "storeTransaction"
    StoreTransaction transaction;
};

using TransactionHandler = std::function<void(const StoreEvent&)>;

class PurchaseStore {
  public:
    virtual ~PurchaseStore() = default;
    // Selects the store's interface (Android or Apple) and the handler that gets
    // every transaction event from now on; unfinished transactions are handed
    // to the new handler again. An empty handler keeps them for a later one.
    virtual void init(bool /*androidInterface*/, TransactionHandler /*handler*/) {}
    // Android: gives the listed products back to be bought again; each owned one
    // is reported as "consumed" through the handler.
    virtual void consumePurchase(const std::vector<std::string>& /*products*/) {}
    // Asks the player to buy one product; the answer comes as a transaction event.
    virtual void purchase(const std::string& /*productIdentifier*/) {}
    // How the game names its products to the player (name, amount and price), for a store
    // that asks in the game's own words; empty for one it does not sell.
    virtual void describeProducts(std::function<std::string(const std::string& productIdentifier)>) {}
    // The game has credited (or given up on) the transaction: the store forgets it.
    virtual void finishTransaction(const StoreTransaction& /*transaction*/) {}
    virtual bool isActive() const { return false; }
    virtual bool canMakePurchases() const { return false; }
    virtual bool appleStoreAvailable() const { return false; }
    // A desktop store that plays the Android store's part (the platform's name aside).
    virtual bool standsInForAndroid() const { return false; }
    // The store's state for test dumps.
    virtual nlohmann::json state() const;  // null: nothing to show
    // What the player should hear of trouble the store met at the start; empty for none.
    virtual std::string troubleNotice() const { return {}; }
};

// --- Advertising ----------------------------------------------------------------

class RewardedVideoNetwork {
  public:
    virtual ~RewardedVideoNetwork() = default;
    virtual void init(const std::string& /*appId*/, const AdListener& /*listener*/) {}
    virtual void makeCurrentProvider() {}
    virtual bool isVideoAvailable() const { return false; }
    // Covers the game with a video; the device's back button does nothing while it plays.
    // True when it showed one (the rewards and the events follow only then).
    virtual bool showVideo() { return false; }
    virtual nlohmann::json state() const;  // null: nothing to show
};

class InterstitialNetwork {
  public:
    virtual ~InterstitialNetwork() = default;
    // Announces the app to the network (again, on every return from the background).
    virtual void start(const std::string& /*appId*/, const std::string& /*appSignature*/,
                       const AdListener& /*listener*/) {}
    virtual void cacheInterstitial(const std::string& /*location*/) {}
    virtual void cacheRewardedVideo(const std::string& /*location*/) {}
    virtual bool hasCachedInterstitial(const std::string& /*location*/) const { return false; }
    virtual bool hasCachedRewardedVideo(const std::string& /*location*/) const { return false; }
    // Each true when it showed what was cached.
    virtual bool showInterstitial(const std::string& /*location*/) { return false; }
    virtual bool showRewardedVideo(const std::string& /*location*/) { return false; }
    virtual nlohmann::json state() const;  // null: nothing to show
};

class MediationService {
  public:
    virtual ~MediationService() = default;
    virtual void init(const AdListener& /*listener*/) {}
    virtual void loadZone(const std::string& /*zone*/) {}
    virtual bool isZoneLoaded(const std::string& /*zone*/) const { return false; }
    virtual bool showZone(const std::string& /*zone*/) { return false; }  // true when it showed
    virtual nlohmann::json state() const;                                 // null: nothing to show
};

class AnalyticsLogger {
  public:
    virtual ~AnalyticsLogger() = default;
    virtual void init(const std::string& /*key*/) {}
    virtual void logEvent(const std::string& /*name*/) {}
    // The events logged in this run, in order, for dumps; a logger that keeps none has none.
    virtual std::vector<std::string> runEvents() const { return {}; }
};

struct Services;

struct OutsideServices {
    std::unique_ptr<PurchaseStore> store = std::make_unique<PurchaseStore>();
    std::unique_ptr<RewardedVideoNetwork> rewardedVideo = std::make_unique<RewardedVideoNetwork>();
    std::unique_ptr<InterstitialNetwork> interstitial = std::make_unique<InterstitialNetwork>();
    std::unique_ptr<MediationService> mediation = std::make_unique<MediationService>();
    std::unique_ptr<AnalyticsLogger> analytics = std::make_unique<AnalyticsLogger>();

    bool usingAndroidStore = false;
    std::string appID = "com.Qorvanta.Kelvarro";
    AdListener tableAdListener;  // handles nothing
    // Gets every transaction while no shop is open (set at start-up).
    TransactionHandler gameTransactionHandler;
    // The prompt that offers a rewarded video, when the game has one.
    std::function<void(Services&)> videoOfferPrompt;

    // What a tap on a house ad's picture does (set at start-up): true when it leads into the game,
    // which closes the ad.
    std::function<bool(const std::string& picture)> houseAdTapped;

    // What the services show over the game now, for dumps (null: nothing).
    std::function<nlohmann::json()> onScreen;

    // What a dump shows of the services: the store's transactions and the ad on screen.
    nlohmann::json state() const;
};

}  // namespace kelvarro
