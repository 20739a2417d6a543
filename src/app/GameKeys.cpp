#include "app/GameKeys.h"

#include "core/Settings.h"
#include "overlays/SceneRecall.h"
#include "overlays/UtilityPopup.h"
#include "runtime/Graphics.h"
#include "runtime/Keys.h"
#include "runtime/SceneManager.h"

namespace kelvarro {

namespace {

constexpr double kRecallTime = 150;

// H opens the last spins where the scene's options button could be pressed
// now (the lobby, a board at rest: no spin, no chain, no announcement, the
// drawer shut), the panel that has the way there.
bool openRecall(Services& services) {
    SceneManager& scenes = services.scenes;
    Scene* scene = scenes.current();
    if (scenes.overlay() || !scene || !keyTarget(scene->view(), "Option", services.graphics.metrics()))
        return false;
    services.log.line("H: the last spins");
    scenes.showOverlay(SceneRecall::kName, SceneOptions{"zoomOutIn", kRecallTime, {}, true});
    return true;
}

}  // namespace

bool gameKey(Services& services, SDL_Keycode key) {
    if (key == SDLK_h)
        return openRecall(services);
    if (key != SDLK_m)
        return false;
    gameSettings.soundOn = !gameSettings.soundOn;
    UtilityPopup::saveSettings(services);
    services.log.line(gameSettings.soundOn ? "sound is on" : "sound is off");
    return true;
}

std::vector<KeyHelpLine> keyHelpLines() {
    return {
        {"Space, Enter", "spin; hold it for autospin, press it to stop"},
        {"Up, Down, +, -", "raise or lower the bet"},
        {"B", "open or close the boost drawer"},
        {"1 to 5", "in the drawer: no boost, boost 2 to 5"},
        {"P", "the paytable; Left and Right turn its pages"},
        {"H", "the last spins; Left and Right turn its pages"},
        {"M", "sound on or off"},
        {"Escape", "close what is open, else back to the lobby"},
        {"Left, Right", "in the lobby: move the worlds a card"},
        {"Enter", "in the lobby: enter the world in the middle"},
        {"Enter, Escape", "on an alert: its green answer, or its no"},
        {"F11", "fullscreen or window"},
        {"F1, ?", "this help"},
        {"Ctrl+Q", "quit"},
    };
}

}  // namespace kelvarro
