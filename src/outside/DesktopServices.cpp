/*
 * Builds the desktop's store, video, interstitial and mediation services around one shared
 * CoverScreen, so a purchase confirmation and an ad cannot be up together. The configuration is an
 * argument of installDesktopServices, so readDesktopConfig has to run first where the file is to
 * count.
 */
#include "outside/DesktopServices.h"
#include <nlohmann/json.hpp>

#include "outside/CoverScreen.h"
#include "outside/HouseAds.h"
#include "outside/TestStore.h"

namespace kelvarro {

void installDesktopServices(OutsideServices& outside, App& app, const std::filesystem::path& folder,
                            const DesktopConfig& config, DocumentWriter* writer) {
    auto cover = std::make_shared<CoverScreen>(app.coverLayer(), app.graphics(), app.timers(), app.log());
    auto pictures = std::make_shared<HouseAdPictures>(config.pictures);
    // Each network gets a copy of this context, but the copies point to the same cover and picture
    // list, so the pictures rotate across all three.
    const HouseAdContext context{cover, pictures, app.timers(), app.log()};
    outside.store = std::make_unique<TestStore>(config.store, folder / TestStore::kFileName, cover,
                                                app.timers(), app.log(), app.device().wallSeconds(), writer);
    outside.rewardedVideo = std::make_unique<HouseVideoNetwork>(config.video, context);
    outside.interstitial = std::make_unique<HouseInterstitialNetwork>(config.interstitial, context);
    outside.mediation = std::make_unique<HouseMediation>(config.mediation, context);
    outside.onScreen = [cover] { return cover->state(); };
    // The handler is looked up at each tap and may therefore be set after installing; without one
    // the ad stays. outside is held by reference and must outlive the cover's use.
    cover->onPictureTap = [&outside](const std::string& picture) {
        return outside.houseAdTapped && outside.houseAdTapped(picture);
    };
}

DesktopConfig readDesktopConfig(App& app, const std::filesystem::path& folder) {
    std::vector<std::string> problems;
    const auto file = folder / DesktopConfig::kFileName;
    DesktopConfig config = loadDesktopConfig(file, problems);
    for (const auto& problem : problems)
        app.log().line(file.string() + ": " + problem);
    return config;
}

}  // namespace kelvarro
