#include "lobby/SceneLoadingPage.h"
#include <nlohmann/json.hpp>

#include "core/Settings.h"
#include "display/UtilityImage.h"
#include "lobby/SceneMenu.h"
#include "outside/OutsideServices.h"
#include "rules/SpinSequence.h"
#include "runtime/Device.h"
#include "runtime/Graphics.h"
#include "runtime/ImageStore.h"
#include "runtime/SceneManager.h"

namespace kelvarro {

void SceneLoadingPage::create(const SceneParams&) {
    UtilityImage images(services);
    const ScreenMetrics& m = services.graphics.metrics();

    // The launch picture's landscape copy (made when the assets are built), stretched over the
    // screen as it stands: it decodes and draws much faster than the portrait one turned.
    Props launch;
    launch.file = std::string(kLaunchPicture);
    launch.location = Point{0, 0};
    launch.scale = {m.visibleWidth / kLaunchWidth, m.visibleHeight / kLaunchHeight};
    images.createImage(view(), launch);

    Props text;
    text.string = "LOADING . . .";
    text.font = std::string(GlobalVariable::font);
    text.fontSize = 16;
    text.color = GlobalVariable::RouletteWhite;
    text.location = Point{0, 135};
    auto label = images.createText(view(), text);

    indicator_ = view().add<ActivityIndicator>(18, GlobalVariable::RouletteWhite);
    indicator_->setPosition(label->x - label->width() / 2 - 16, label->y);
    indicator_->start();
}

void SceneLoadingPage::enter() {
    services.scenes.removeOtherScenes();
    // While the page stays, the lobby's pictures are decoded one a frame, so the lobby opens at once.
    pending_ = SceneMenu::pictureFiles();
    preloader_ = addFrameListener([this](double) {
        if (pending_.empty()) {
            removeFrameListener(preloader_);
            return;
        }
        services.graphics.images().load(pending_.back());
        pending_.pop_back();
    });
    stayTimer_ = timer(kStayMs, [this] { goToLobby(); });
    checkTimer_ = timer(kCheckMs, [this] {
        checkTimer_ = 0;
        const bool cached = services.outside->interstitial->hasCachedInterstitial(kInterstitialLocation);
        if (services.device.environment() == "simulator" || cached)
            goToLobby();
    });
}

void SceneLoadingPage::goToLobby() {
    cancelTimer(stayTimer_);
    cancelTimer(checkTimer_);
    ++lobbyRequests_;
    // Free spins or re-spins a run left owed are played on their machine first.
    const auto owed = machineOwingSpins(gameSettings);
    services.scenes.gotoScene(owed ? std::string(sceneName(*owed)) : std::string(SceneMenu::kName));
}

void SceneLoadingPage::exit() {
    cancelTimer(stayTimer_);
    cancelTimer(checkTimer_);
    removeFrameListener(preloader_);
}

nlohmann::json SceneLoadingPage::state() const {
    return {{"stayTimerPending", stayTimer_ != 0 && services.timers.isPending(stayTimer_)},
            {"checkTimerPending", checkTimer_ != 0 && services.timers.isPending(checkTimer_)},
            {"lobbyRequests", lobbyRequests_},
            {"indicatorSpinning", indicator_ && indicator_->isSpinning()}};
}

}  // namespace kelvarro
