#pragma once
// The game's own interstitial: one advertiser's full-page picture over the
// whole screen. A tap on the picture ("Click") opens the advertiser's link
// and switches that advertiser off for good; the page stays open until
// "Back". Opened only by UtilityAds::createZarudiInterstitial, with the
// parameters {"adArray": {"picture", "link"}, "adId", "adType": "zarudi"}.
#include <string>

#include "runtime/Scene.h"

namespace kelvarro {

class SceneAd : public Scene {
  public:
    static constexpr const char* kName = "SceneAd";
    explicit SceneAd(Services& services) : Scene(services, kName) {}

    void create(const SceneParams& params) override;
    void destroy() override;
    nlohmann::json state() const override;
    KeyTable keyTable() const override;

  private:
    void onClick();
    void onBack();
    Point backPlace();

    std::string picture_, link_, adId_, adType_;
};

}  // namespace kelvarro
