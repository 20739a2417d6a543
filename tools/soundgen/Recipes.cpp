/*
 * Keeps the table of sounds and turns an entry into finished 16-bit samples. A caller takes a
 * recipe from the table, directly or by name, and passes it to renderSound, which calls its render
 * function and then applies fades, mastering and conversion in that order.
 */
#include "Recipes.h"

#include "Mix.h"

namespace kelvarro::sound {

const std::vector<Recipe>& recipes() {
    // Built on the first call and constant from then on, so the pointers findRecipe hands out stay
    // valid while the program runs.
    static const std::vector<Recipe> all{
        {"freespinSound", Kind::Loop, "free spins and fire re-spins, channel 1, looping", freeSpinMusic},
        {"jackpotSound", Kind::Effect, "jackpot coin shower (3 s), channel 4", jackpotShower},
        {"megaWinSound", Kind::Effect, "announcements of 2-4 s, channel 3", megaWinFanfare},
        {"menubackground", Kind::Loop, "lobby music, channel 1, looping", menuMusic},
        {"openSound", Kind::Effect, "entering a board; small win on the pirate and jaguar boards", openChime},
        {"openSoundPirate", Kind::Effect, "entering the pirate board", openChimePirate},
        {"spinBackgroundSound", Kind::Loop, "while the reels turn (~3.5 s), channel 1", spinMusic},
        {"superSpinBackSoundJaguar", Kind::Effect, "jaguar split-symbol announcement (2 s)", superSpinJaguar},
        {"superSpinFireSoundPirate", Kind::Effect, "a super row spreading (1 s)", superSpinFirePirate},
        {"superSpinLongSpriteSound", Kind::Effect, "full super columns (1 s before the payout)",
         superSpinLongSprite},
        {"superSpinSoundPirate", Kind::Effect, "super spin banner (3 s before the spread)", superSpinPirate},
        {"winBigSound", Kind::Effect, "win of 0.6-3x the bet, channel 2", bigWinFanfare},
        {"winHugeSound", Kind::Effect, "win of 5x the bet or more, channel 2", hugeWinFanfare},
        {"winLineSound", Kind::Effect, "bet buttons; each deer line shown (every 1 s)", lineWinDing},
    };
    return all;
}

const Recipe* findRecipe(std::string_view name) {
    for (const auto& recipe : recipes()) {
        if (recipe.name == name)
            return &recipe;
    }
    return nullptr;
}

std::vector<std::int16_t> renderSound(const Recipe& recipe) {
    Buffer buffer = recipe.render();
    // Loops skip the fades, which would leave a dip at the seam on each repeat. Fading comes
    // before mastering so that the peak is measured on the faded signal.
    if (recipe.kind == Kind::Effect)
        fadeEdges(buffer, 0.002, 0.03);
    master(buffer);
    return toPcm16(buffer);
}

}  // namespace kelvarro::sound
