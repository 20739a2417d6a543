/*
 * Shows a full-page picture with a close button, and answers a tap by opening a web link and
 * switching that advertisement off in the settings. create copies the four texts from the
 * parameters into members, which the button handlers, state and destroy then work from.
 */
#include "monetization/SceneAd.h"
#include <nlohmann/json.hpp>

#include <array>

#include "core/GlobalVariable.h"
#include "core/Settings.h"
#include "display/UtilityImage.h"
#include "monetization/AdLinks.h"
#include "rules/RuleContext.h"
#include "runtime/Device.h"
#include "runtime/Graphics.h"
#include "runtime/SceneManager.h"

namespace kelvarro {

namespace {

constexpr double kButtonScale = 1.3;  // of mScale
constexpr Point kBackAt{300, -144};   // the top right corner
constexpr const char* kClose[2] = {"assets/graphics/close.png", "assets/graphics/closeClick.png"};

// Gives an empty text for a missing key, a value that isn't text or parameters that aren't an
// object, so the members never hold anything but strings.
std::string textAt(const SceneParams& params, const char* key) {
    if (!params.is_object())
        return {};
    auto it = params.find(key);
    return it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Escape closes the page.
constexpr std::array<KeyBinding, 1> kAdKeys{{
    {"Escape", "Back"},
}};

}  // namespace

void SceneAd::create(const SceneParams& params) {
    // Calling value on JSON that isn't an object throws, hence the check first. Without it,
    // parameters left empty would stop the page from opening.
    const SceneParams page =
        params.is_object() ? params.value("adArray", SceneParams::object()) : SceneParams();
    picture_ = textAt(page, "picture");
    link_ = textAt(page, "link");
    adId_ = textAt(params, "adId");
    adType_ = textAt(params, "adType");

    UtilityImage images(services);
    const auto& b = services.board;
    images.createBoardSheet(view(), Color{0, 0, 0, 1});

    // The id and the action are captured by value because the returned handler outlives this call.
    // The action runs on release, not on press.
    auto handler = [this](const std::string& id, void (SceneAd::*action)()) {
        return [this, id, action](const TouchEvent& e) {
            if (e.phase == TouchPhase::Began)
                services.log.line(id + " pressed");
            if (e.phase == TouchPhase::Ended) {
                services.log.line(id + " released");
                (this->*action)();
            }
        };
    };
    // Locations, files, names and events are matched by position: the picture comes first, the
    // close button second. The picture has no pressed look, so its file stands in both places.
    Props buttons;
    buttons.scale = {b.mScale * kButtonScale, b.mScale * kButtonScale};
    buttons.location = std::vector<Point>{Point{0, 0}, kBackAt};
    buttons.file = std::vector<std::array<std::string, 2>>{{picture_, picture_}, {kClose[0], kClose[1]}};
    buttons.name = {"Click", "Back"};
    buttons.event = {handler("Click", &SceneAd::onClick), handler("Back", &SceneAd::onBack)};
    images.newGeneralButtonArray(view(), buttons);
}

// The full page is large and seldom seen again soon: it goes with the page.
void SceneAd::destroy() {
    if (!picture_.empty())
        services.graphics.images().release(picture_);
}

void SceneAd::onClick() {
    if (AdLinks::isWebLink(link_))
        services.device.openURL(link_);
    else
        services.log.line("SceneAd: no web link for " + adId_);
    // The advertisement is switched off whether or not a link could be opened, and the page stays
    // up. The type must equal the text that createZarudiInterstitial passes.
    if (adType_ == "zarudi" && !adId_.empty())
        gameSettings.showAd.set(adId_, false);
    services.rules->saveSettings();
}

void SceneAd::onBack() {
    services.scenes.closeOverlay(*this);
}

KeyTable SceneAd::keyTable() const {
    return kAdKeys;
}

nlohmann::json SceneAd::state() const {
    return {{"picture", picture_}, {"link", link_}, {"adId", adId_}, {"adType", adType_}};
}

}  // namespace kelvarro
