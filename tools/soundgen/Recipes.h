#pragma once
// The game's sounds: one recipe per file, and the shared finishing step.
#include <cstdint>
#include <string_view>
#include <vector>

#include "Dsp.h"

namespace kelvarro::sound {

enum class Kind {
    Loop,    // music that repeats seamlessly: its end runs straight into its start
    Effect,  // a one-shot that starts and ends in silence
};

struct Recipe {
    std::string_view name;  // file name without ".wav"
    Kind kind;
    std::string_view moment;  // where the game plays it, for the report
    Buffer (*render)();
};

// Every sound of the game, in file-name order.
const std::vector<Recipe>& recipes();
// The recipe of that name, or nullptr.
const Recipe* findRecipe(std::string_view name);

// Renders a recipe and finishes it for the file: effects get a short fade at
// both ends, everything is mastered below full scale and made 16-bit.
std::vector<std::int16_t> renderSound(const Recipe& recipe);

// The music loops and the effects, defined in their own files.
Buffer menuMusic();
Buffer spinMusic();
Buffer freeSpinMusic();

Buffer openChime();
Buffer openChimePirate();
Buffer lineWinDing();
Buffer bigWinFanfare();
Buffer hugeWinFanfare();
Buffer megaWinFanfare();
Buffer jackpotShower();
Buffer superSpinPirate();
Buffer superSpinFirePirate();
Buffer superSpinLongSprite();
Buffer superSpinJaguar();

}  // namespace kelvarro::sound
