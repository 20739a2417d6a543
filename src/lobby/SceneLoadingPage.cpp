#include "lobby/SceneLoadingPage.h"

#include "display/UtilityImage.h"
#include "lobby/SceneMenu.h"
#include "runtime/Device.h"
#include "runtime/Graphics.h"
#include "runtime/OutsideServices.h"
#include "runtime/SceneManager.h"

namespace kelvarro {

void SceneLoadingPage::create(const SceneParams&) {
    UtilityImage images(services);
    const ScreenMetrics& m = services.graphics.metrics();

    // A portrait launch picture of 640 x 960 turned to cover the landscape screen.
    Props launch;
    launch.file = std::string("Default@2x.png");
    launch.location = Point{0, 0};
    launch.scale = {m.visibleHeight / 640, m.visibleWidth / 960};
    launch.angle = 270;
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
    stayTimer_ = timer(kStayMs, [this] { goToLobby(); });
    checkTimer_ = timer(kCheckMs, [this] {
        checkTimer_ = 0;
        const bool cached =
            services.outside && services.outside->interstitial->hasCachedInterstitial(kInterstitialLocation);
        if (services.device.environment() == "simulator" || cached)
            goToLobby();
    });
}

void SceneLoadingPage::goToLobby() {
    cancelTimer(stayTimer_);
    cancelTimer(checkTimer_);
    ++lobbyRequests_;
    services.scenes.gotoScene(SceneMenu::kName);
}

void SceneLoadingPage::exit() {
    cancelTimer(stayTimer_);
    cancelTimer(checkTimer_);
}

nlohmann::json SceneLoadingPage::state() const {
    return {{"stayTimerPending", stayTimer_ != 0 && services.timers.isPending(stayTimer_)},
            {"checkTimerPending", checkTimer_ != 0 && services.timers.isPending(checkTimer_)},
            {"lobbyRequests", lobbyRequests_},
            {"indicatorSpinning", indicator_ && indicator_->isSpinning()}};
}

}  // namespace kelvarro
