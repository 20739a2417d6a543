#include "app/GameKeys.h"

#include "core/Settings.h"
#include "lobby/UtilityPopup.h"

namespace kelvarro {

bool gameKey(Services& services, SDL_Keycode key) {
    if (key != SDLK_m)
        return false;
    gameSettings.soundOn = !gameSettings.soundOn;
    UtilityPopup::saveSettings(services);
    services.log.line(gameSettings.soundOn ? "sound is on" : "sound is off");
    return true;
}

// H stays free for the recent spins' page, which the game does not have yet.
std::vector<KeyHelpLine> keyHelpLines() {
    return {
        {"Space, Enter", "spin; hold it for autospin, press it to stop"},
        {"Up, Down, +, -", "raise or lower the bet"},
        {"B", "open or close the boost drawer"},
        {"1 to 5", "in the drawer: no boost, boost 2 to 5"},
        {"P", "the paytable; Left and Right turn its pages"},
        {"M", "sound on or off"},
        {"Escape", "close what is open, else back to the lobby"},
        {"Left, Right", "in the lobby: move the worlds a card"},
        {"Enter", "in the lobby: enter the world in the middle"},
        {"F11", "fullscreen or window"},
        {"F1, ?", "this help"},
    };
}

}  // namespace kelvarro
