#include "overlays/SceneOption.h"

#include <array>

#include "core/GameLinks.h"
#include "core/Settings.h"
#include "display/Looks.h"
#include "display/UtilityImage.h"
#include "overlays/SceneRecall.h"
#include "overlays/UtilityPopup.h"
#include "runtime/Device.h"
#include "runtime/Graphics.h"
#include "runtime/SceneManager.h"

namespace kelvarro {

namespace {

constexpr double kDim = 0.3;
// M is the half of the sound switch that shows; H the last spins; Escape closes the panel.
constexpr std::array<KeyBinding, 4> kOptionKeys{{
    {"Escape", "Back"},
    {"M", "SoundOn"},
    {"M", "SoundOff"},
    {"H", "Recall"},
}};

struct OptionButton {
    ButtonFace face;
    void (SceneOption::*action)();
    const char* label = nullptr;  // a text over a picture that has none
    double size = 1;              // the picture's scale beside the others'
};

constexpr double kOverlayTime = 150;
// The speaker at the sound row's start: with its waves while sound is on, crossed out while off.
constexpr Point kSpeakerAt{-152, -70};
constexpr const char* kSpeakerOn = "assets/graphics/soundOnIcon.png";
constexpr const char* kSpeakerOff = "assets/graphics/soundOffIcon.png";

}  // namespace

void SceneOption::create(const SceneParams&) {
    // Back at the panel's top right, the last spins at its top left, the others in one
    // column on its right half.
    static const std::array<OptionButton, 7> kButtons{{
        {{"Back", "assets/graphics/close.png", "assets/graphics/closeClick.png", {178, -128}},
         &SceneOption::onBack},
        {{"SoundOn", "assets/graphics/on.png", "assets/graphics/on.png", {95, -70}}, &SceneOption::onSoundOn},
        {{"SoundOff", "assets/graphics/off.png", "assets/graphics/off.png", {95, -70}},
         &SceneOption::onSoundOff},
        {{"Rate", "assets/graphics/rate.png", "assets/graphics/rateClick.png", {95, -20}},
         &SceneOption::onRate},
        {{"MailFriend", "assets/graphics/mail.png", "assets/graphics/mailClick.png", {95, 30}},
         &SceneOption::onMailFriend},
        {{"MailUs", "assets/graphics/mail.png", "assets/graphics/mailClick.png", {95, 80}},
         &SceneOption::onMailUs},
        {{"Recall", "assets/graphics/gemsBorder.png", "assets/graphics/gemsBorder.png", {-143, -121}},
         &SceneOption::onRecall,
         "Last Spins",
         0.8},
    }};
    UtilityImage images(services);
    const auto& b = services.board;
    const ScreenMetrics& m = services.graphics.metrics();

    addScreenDim(view(), m, kDim);

    Props panel;
    panel.file = std::string("assets/graphics/optionsBackground.png");
    panel.location = Point{0, 0};
    panel.scale = {b.xScale, b.yScale};
    images.createImage(view(), panel);
    panel.location = kSpeakerAt;
    for (const char* file : {kSpeakerOn, kSpeakerOff}) {
        panel.file = std::string(file);
        speakers_.push_back(images.createImage(view(), panel));
    }

    Props p;
    p.scale = {b.mScale, b.mScale};
    for (const OptionButton& look : kButtons) {
        addButton(p, look.face, releaseHandler(services.log, look.face.name, [this, action = look.action] {
                      (this->*action)();
                  }));
    }
    buttons_ = images.newGeneralButtonArray(view(), p);
    for (const OptionButton& look : kButtons) {
        buttons_.at(look.face.name)->setScale(p.scale.x * look.size, p.scale.y * look.size);
        if (look.label)
            images.createText(
                view(), textProps({look.face.at, "center", 7.5, GlobalVariable::RouletteGold}, look.label));
    }
    showSwitch();
}

// Exactly one half of the switch shows, the one that stands for the setting, in front.
void SceneOption::showSwitch() {
    const bool on = gameSettings.soundOn;
    auto& shown = buttons_.at(on ? "SoundOn" : "SoundOff");
    auto& hidden = buttons_.at(on ? "SoundOff" : "SoundOn");
    hidden->isVisible = false;
    shown->isVisible = true;
    view().insert(shown);
    speakers_[0]->isVisible = on;
    speakers_[1]->isVisible = !on;
}

void SceneOption::onBack() {
    services.scenes.closeOverlay(*this);
}

void SceneOption::onSoundOn() {
    gameSettings.soundOn = false;
    UtilityPopup::saveSettings(services);
    showSwitch();
}

void SceneOption::onSoundOff() {
    gameSettings.soundOn = true;
    UtilityPopup::saveSettings(services);
    showSwitch();
}

void SceneOption::onRate() {
    gameSettings.showReview = false;
    UtilityPopup::saveSettings(services);
    services.device.openURL(std::string(GameLinks::rateURL()));
}

void SceneOption::onMailFriend() {
    services.device.openURL(GameLinks::mailFriendLink());
}

void SceneOption::onRecall() {
    services.scenes.showOverlay(SceneRecall::kName, SceneOptions{"zoomOutIn", kOverlayTime, {}, true});
}

void SceneOption::onMailUs() {
    services.device.openURL(GameLinks::mailUsLink());
}

KeyTable SceneOption::keyTable() const {
    return kOptionKeys;
}

nlohmann::json SceneOption::state() const {
    return {{"soundShown", buttons_.at("SoundOn")->isVisible ? "SoundOn" : "SoundOff"},
            {"speaker", speakers_[0]->isVisible ? "on" : "muted"}};
}

}  // namespace kelvarro
