#pragma once
// The keys that no button on the screen stands for, and the keys' help.
#include <SDL_keycode.h>

#include <vector>

#include "runtime/KeyHelp.h"
#include "runtime/Services.h"

namespace kelvarro {

// M switches the sound, the setting the options panel switches, and saves
// it; H opens the last spins where the options button could be pressed. True
// when the key was one of these and did its work.
bool gameKey(Services& services, SDL_Keycode key);

// What the help lists, in the order a player meets it.
std::vector<KeyHelpLine> keyHelpLines();

}  // namespace kelvarro
