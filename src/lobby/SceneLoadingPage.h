#pragma once
// The first screen: the launch picture (its landscape copy), "LOADING . . ." and a spinning
// indicator. It opens the lobby after 250 ms when an interstitial is already
// prepared (or in the development simulator), otherwise after 3000 ms, and
// opens it exactly once.
#include <string>
#include <vector>

#include "runtime/Scene.h"
#include "runtime/Widgets.h"

namespace kelvarro {

class SceneLoadingPage : public Scene {
  public:
    static constexpr const char* kName = "SceneLoadingPage";
    static constexpr double kStayMs = 3000;
    static constexpr double kCheckMs = 250;
    static constexpr const char* kInterstitialLocation = "myCachedInterstitial";
    static constexpr const char* kLaunchPicture = "Default-Landscape@2x.jpg";
    static constexpr double kLaunchWidth = 960, kLaunchHeight = 640;

    explicit SceneLoadingPage(Services& services) : Scene(services, kName) {}

    void create(const SceneParams& params) override;
    void enter() override;
    void exit() override;
    nlohmann::json state() const override;

  private:
    void goToLobby();
    TimerId stayTimer_ = 0;
    TimerId checkTimer_ = 0;
    int lobbyRequests_ = 0;
    std::shared_ptr<ActivityIndicator> indicator_;
    std::vector<std::string> pending_;  // the lobby's pictures still to load
    FrameListeners::Id preloader_ = 0;
};

}  // namespace kelvarro
