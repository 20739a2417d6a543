#pragma once
// How the desktop stands in for the outside services, read from
// "services.json" beside the settings file. Every member is optional; a
// missing file means the defaults. A file that cannot be read, or a member of
// the wrong kind, is named in a message and its default used instead: a bad
// configuration never stops the game.
//
// {
//   "store":        {"interface": "apple", "active": true, "inactiveAfterMs": -1,
//                    "canMakePurchases": true,
//                    "outcome": "purchased", "failType": "...", "failMessage": "...",
//                    "answerDelayMs": 300},
//   "video":        {"available": true, "cacheDelayMs": 2000, "durationMs": 5000},
//   "interstitial": {"interstitial": true, "rewardedVideo": true, "cacheDelayMs": 3000,
//                    "videoDurationMs": 5000},
//   "mediation":    {"zone": true, "loadDelayMs": 4000},
//   "pictures":     ["assets/advertising/slotomaniaFullPage.jpg", ...]
// }
#include <filesystem>
#include <string>
#include <vector>

namespace kelvarro {

struct StoreConfig {
    std::string interface = "apple";  // "apple", "android" (as if on an Android device) or "none"
    bool active = true;
    double inactiveAfterMs = -1;  // >= 0: the store stops being active this long into the run
    bool canMakePurchases = true;
    std::string outcome = "purchased";  // what the confirmation's Buy gives: "purchased" or "failed"
    std::string failType = "paymentDeclined";
    std::string failMessage = "The test store was told to fail this purchase.";
    double answerDelayMs = 300;  // from the player's answer to the transaction event
};

struct VideoConfig {
    bool available = true;
    double cacheDelayMs = 2000;  // until a video is ready, at start and after each one shown
    double durationMs = 5000;
};

struct InterstitialConfig {
    bool interstitial = true;
    bool rewardedVideo = true;
    double cacheDelayMs = 3000;
    double videoDurationMs = 5000;
};

struct MediationConfig {
    bool zone = true;
    double loadDelayMs = 4000;
};

struct DesktopConfig {
    static constexpr const char* kFileName = "services.json";

    StoreConfig store;
    VideoConfig video;
    InterstitialConfig interstitial;
    MediationConfig mediation;
    // The house ads the networks show, in turn.
    std::vector<std::string> pictures{
        "assets/advertising/slotomaniaFullPage.jpg", "assets/graphics/advertisementBuy.png",
        "assets/advertising/houseOfFunFullPage.jpg", "assets/advertising/caesarsSlotsFullPage.jpg",
        "assets/advertising/slotsBonanzaFullPage.jpg"};
};

// Decodes the text of a configuration file; problems get one line each.
DesktopConfig parseDesktopConfig(const std::string& text, std::vector<std::string>& problems);
// Reads the file; a missing file gives the defaults without a problem.
DesktopConfig loadDesktopConfig(const std::filesystem::path& file, std::vector<std::string>& problems);

}  // namespace kelvarro
