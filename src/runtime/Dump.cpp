/*
 * Gathers a JSON snapshot of the running app from its scenes, alerts, device, services, audio and
 * pictures. Top-level keys are set on every call, with null for an absent overlay, alert or
 * notice, so a reader need not test whether a key exists. Buttons come from walking the view
 * trees, the current scene's before the overlay's.
 */
#include <nlohmann/json.hpp>
#include "outside/OutsideServices.h"
#include "runtime/App.h"
#include "runtime/Graphics.h"
#include "runtime/ImageStore.h"
#include "runtime/Script.h"
#include "runtime/Widgets.h"

namespace kelvarro {

namespace {

// Hidden and disabled buttons are listed too, told apart by their flags; a null scene adds
// nothing.
void collectButtons(Scene* scene, const char* layer, nlohmann::json& out) {
    if (!scene)
        return;
    forEachObject(scene->view(), [&](DisplayObject& o) {
        if (o.kind() != Kind::Button)
            return;
        // The kind test above is what makes this cast valid.
        const auto& b = static_cast<const Button&>(o);
        out.push_back({{"id", b.id},
                       {"enabled", b.isEnabled()},
                       {"visible", b.effectivelyVisible()},
                       {"layer", layer},
                       {"scene", scene->name()}});
    });
}

}  // namespace

nlohmann::json dumpState(App& app) {
    nlohmann::json j;
    auto& scenes = app.scenes();
    j["timeMs"] = app.now();
    j["frame"] = app.frame();
    j["scenes"] = scenes.loadedNames();
    j["current"] = scenes.currentName();
    j["overlay"] = scenes.overlay() ? nlohmann::json(scenes.overlay()->name()) : nlohmann::json(nullptr);
    j["overlays"] = scenes.overlayNames();
    if (const Alert* a = app.alerts().current()) {
        j["alert"] = {{"title", a->title}, {"message", a->message}, {"buttons", a->buttons}};
    } else {
        j["alert"] = nullptr;
    }
    j["notice"] = app.notice().text().empty() ? nlohmann::json(nullptr) : nlohmann::json(app.notice().text());
    // Starting as an array makes a dump without buttons show [] instead of null.
    nlohmann::json buttons = nlohmann::json::array();
    collectButtons(scenes.current(), "scene", buttons);
    collectButtons(scenes.overlay(), "overlay", buttons);
    j["buttons"] = std::move(buttons);
    j["state"] = scenes.current() ? scenes.current()->state() : nlohmann::json(nullptr);
    j["overlayState"] = scenes.overlay() ? scenes.overlay()->state() : nlohmann::json(nullptr);
    j["settings"] = app.settingsDump ? app.settingsDump() : nlohmann::json(nullptr);
    j["openedUrls"] = app.device().openedUrls();
    const OutsideServices& outside = *app.services().outside;
    j["analytics"] = outside.analytics->runEvents();
    j["services"] = outside.state();
    nlohmann::json audio;
    // Channels count from 1, and the string keys make this an object, such as "1": true, not an
    // array.
    for (int c = 1; c <= Audio::kChannels; ++c)
        audio[std::to_string(c)] = app.audio().isPlaying(c);
    j["audioPlaying"] = std::move(audio);
    const ImageStore& images = app.graphics().images();
    j["pictures"] = {{"loaded", images.loadedPaths()},
                     {"loadedBytes", images.loadedBytes()},
                     {"packedBytes", images.packedBytes()}};
    return j;
}

}  // namespace kelvarro
