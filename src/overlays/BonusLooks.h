#pragma once
// How the five bonus announcements differ, one record each.
#include "core/GlobalVariable.h"
#include "overlays/SceneBonus.h"

namespace kelvarro::BonusLooks {

using GlobalVariable::levelClearPopOutTime;
using GlobalVariable::megaWinPopOutTime;
using GlobalVariable::popOutTime;
using GlobalVariable::RouletteGold;
using GlobalVariable::RouletteRed;

// Text sizes in content units, to sit inside the pictures' number plates.
inline constexpr double kLarge = 36;
inline constexpr double kSmall = 14;

// The sparkles of the level-up grid all start before 65 % of the stay, the
// last one with time left to play through.
inline constexpr double kLevelClearStep = (levelClearPopOutTime * 0.65 - SceneBonus::kSparklePlayMs) / 16;

// clang-format off
inline constexpr BonusLook freeSpin{
    "assets/graphics/freeSpins.png",
    {{{BonusValue::FreeSpinNumber, "", RouletteGold, kLarge, 0}}},
    0, 0, 0, popOutTime};
inline constexpr BonusLook freeSpinTotalWin{
    "assets/graphics/freeSpinsWon.png",
    {{{BonusValue::FreeSpinTotalWin, "", RouletteGold, kLarge, 0}}},
    3, 0, popOutTime * 0.85 / 9, popOutTime};
inline constexpr BonusLook jackpot{
    "assets/graphics/jackpotWon.png",
    {{{BonusValue::FreeSpinTotalWin, "", RouletteGold, kLarge, 0}}},
    4, 0, megaWinPopOutTime * 0.85 / 16, megaWinPopOutTime};
inline constexpr BonusLook levelClear{
    "assets/graphics/unlock.png",
    {{{BonusValue::Level, "", RouletteRed, kLarge, 0},
      {BonusValue::LevelUpBonus, "Bonus: ", RouletteRed, kSmall, 81}}},
    4, kLevelClearStep, kLevelClearStep, levelClearPopOutTime};
inline constexpr BonusLook megaWin{
    "assets/graphics/megaWin.png",
    {},
    4, 0, megaWinPopOutTime * 0.85 / 16, megaWinPopOutTime};
// clang-format on

}  // namespace kelvarro::BonusLooks
