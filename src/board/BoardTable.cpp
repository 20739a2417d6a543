#include "board/BoardTable.h"

#include "overlays/SceneInfoDeer.h"
#include "overlays/SceneInfoJaguar.h"
#include "overlays/SceneInfoPirate.h"

namespace kelvarro {

namespace {

using enum WinEffect;

// The title board's win looks by symbol id (roles: 1-9 regular, 10 scatter, 11 wild, 12 jackpot).
constexpr std::array<SymbolLook, 12> kPirateLooks{{
    {1, SpinSparkle, {{{1, 1, 1}}}},
    {2, SpinSparkle, {{{2, 2, 1}}}},
    {3, SpinSparkle, {{{3, 3, 1}}}},
    {4, SpinSparkle, {{{4, 4, 1}}}},
    {5, Spin, {{{5, 5, 1}}}},
    {6, Spin, {{{6, 6, 1}}}},
    {7, Dim, {{{7, 7, 1}}}},
    {8, Dim, {{{8, 8, 1}}}},
    {9, Dim, {{{9, 9, 1}}}},
    {10, OwnSequence, {{{10, 10, 2}}}},
    {11, OwnSequence, {{{11, 11, 1}, {13, 18, 1}, {11, 11, 13}, {13, 18, 1}, {11, 11, 12}}}},
    {12,
     OwnSequenceSparkle,
     {{{12, 12, 16},
       {19, 23, 1},
       {24, 24, 8},
       {23, 19, 1},
       {12, 12, 16},
       {19, 23, 1},
       {24, 24, 8},
       {23, 19, 1},
       {12, 12, 1}}}},
}};

// A symbol that rises through frames lo..hi, holds hi, sinks back and rests on
// itself, twice: a, lo..hi-1, hi x hold, hi-1..lo, a x gap, again, a x tail.
constexpr SymbolLook wave(int a, int lo, int hi, int hold, int gap, int tail) {
    return {a,
            OwnSequence,
            {{{a, a, 1},
              {lo, hi - 1, 1},
              {hi, hi, hold},
              {hi - 1, lo, 1},
              {a, a, gap},
              {lo, hi - 1, 1},
              {hi, hi, hold},
              {hi - 1, lo, 1},
              {a, a, tail}}}};
}

// Jaguar's (1-3 split singles, 13-15 split doubles, 11 scatter, 12 wild).
constexpr std::array<SymbolLook, 15> kJaguarLooks{{
    wave(1, 20, 24, 18, 8, 7),
    wave(2, 30, 32, 20, 10, 9),
    wave(3, 36, 38, 20, 10, 9),
    {4, Spin, {{{4, 4, 1}}}},
    {5, Spin, {{{5, 5, 1}}}},
    {6, Spin, {{{6, 6, 1}}}},
    {7, Dim, {{{7, 7, 1}}}},
    {8, Dim, {{{8, 8, 1}}}},
    {9, Dim, {{{9, 9, 1}}}},
    {10, Dim, {{{10, 10, 1}}}},
    {11, OwnSequence, {{{11, 11, 2}}}},
    wave(12, 16, 19, 8, 8, 7),
    wave(13, 25, 29, 18, 8, 7),
    wave(14, 33, 35, 20, 10, 9),
    wave(15, 39, 41, 20, 10, 9),
}};

constexpr BoardSounds kSharedSounds = [] {
    BoardSounds s;
    s[BoardSound::Open] = "assets/sound/openSound.wav";
    s[BoardSound::Background] = "assets/sound/spinBackgroundSound.wav";
    s[BoardSound::FreespinBackground] = "assets/sound/freespinSound.wav";
    s[BoardSound::Win] = "assets/sound/openSound.wav";
    s[BoardSound::WinBig] = "assets/sound/winBigSound.wav";
    s[BoardSound::WinHuge] = "assets/sound/winHugeSound.wav";
    s[BoardSound::Bet] = "assets/sound/winLineSound.wav";
    s[BoardSound::MegaWin] = "assets/sound/megaWinSound.wav";
    return s;
}();

constexpr BoardSounds withPirateSounds(BoardSounds s) {
    s[BoardSound::Open] = "assets/sound/openSoundPirate.wav";
    s[BoardSound::Jackpot] = "assets/sound/jackpotSound.wav";
    s[BoardSound::SuperSpin] = "assets/sound/superSpinSoundPirate.wav";
    s[BoardSound::SuperSpinFire] = "assets/sound/superSpinFireSoundPirate.wav";
    s[BoardSound::SuperSpinLongSprite] = "assets/sound/superSpinLongSpriteSound.wav";
    return s;
}

constexpr BoardSounds withJaguarSounds(BoardSounds s) {
    s[BoardSound::SuperSpinImage] = "assets/sound/superSpinBackSoundJaguar.wav";
    return s;
}

constexpr BoardSounds withDeerSounds(BoardSounds s) {
    s[BoardSound::Win] = "assets/sound/winLineSound.wav";
    s[BoardSound::WinBig] = "";
    s[BoardSound::WinHuge] = "";
    s[BoardSound::SuperspinBackground] = "assets/sound/freespinSound.wav";
    return s;
}

const BoardTable kPirate{
    MachineId::Pirate,
    "assets/pirate/background.png",
    {3,
     "assets/pirate/slotGraphics.png",
     173,
     173,
     36,
     12,
     1.05 * 80,
     1.78 * 45,
     {0.1 * 80, 0.1 * 45},
     eighths(-2.81, -2.67),
     true,
     true},
    withPirateSounds(kSharedSounds),
    {false, true, 5, true, true, true, 5},
    {4000, 5, 8, {1, 2, 5, 6}, kPirateLooks},
    true,
    SceneInfoPirate::kName,
    "ScenePirateVideo",
    "ScenePirateFreeCoins",
    {Layer::Background,      Layer::Cells,         Layer::Borders,
     Layer::Frame,           Layer::LongSprites,   Layer::WinLines,
     Layer::JackpotFrame,    Layer::JackpotCovers, Layer::SuperRows,
     Layer::SuperFront,      Layer::Sparkles,      Layer::SuperFrontImage,
     Layer::Drawer,          Layer::Badges,        Layer::Status,
     Layer::JackpotTexts,    Layer::FlyingStars,   Layer::Buttons,
     Layer::FreeSpinCounter, Layer::Countdown,     Layer::CoinShower,
     Layer::CoinFlights,     Layer::Busy},
    23,
    false,
    GlobalVariable::RouletteBlack,
    0,
    false,
    true,
    true,
    false,
};

const BoardTable kJaguar{
    MachineId::Jaguar,
    "assets/jaguar/background.png",
    {4,
     "assets/jaguar/slotGraphics.png",
     170,
     144,
     42,
     15,
     84,
     1.55 * 45,
     {7.5, 2.5},
     eighths(-2.81, -3.4),
     true,
     true},
    withJaguarSounds(kSharedSounds),
    {true, true, 7, true, false, false, 3},
    {3000, 20, 6, {1, 2, 4, 5}, kJaguarLooks},
    true,
    SceneInfoJaguar::kName,
    "SceneJaguarVideo",
    "SceneJaguarFreeCoins",
    {Layer::Background, Layer::Cells, Layer::Borders, Layer::Frame, Layer::Tint, Layer::SplitImages,
     Layer::SuperSprite, Layer::Drawer, Layer::Badges, Layer::Status, Layer::FlyingStars, Layer::Buttons,
     Layer::FreeSpinCounter, Layer::WinLines, Layer::Countdown, Layer::Busy},
    16,
    true,
    GlobalVariable::RouletteBlack,
    0.6,
    false,
    false,
    false,
    false,
};

const BoardTable kDeer{
    MachineId::Deer,
    "assets/deer/background.png",
    {3,
     "assets/deer/slotGraphics.png",
     171,
     171,
     10,
     10,
     1.1 * 80,
     2.05 * 45,
     {0.035 * 80, 0.1 * 45},
     eighths(-2.81, -3.4),
     false,
     false},
    withDeerSounds(kSharedSounds),
    {false, false, 0, false, false, false, 3},
    {2000, 0, 1, {0, 0, 0, 0}, {}},
    false,
    SceneInfoDeer::kName,
    "SceneDeerVideo",
    "SceneDeerFreeCoins",
    {Layer::Background, Layer::Tint, Layer::Cells, Layer::FireCovers, Layer::WildCovers, Layer::StackImage,
     Layer::Borders, Layer::Frame, Layer::FireSprite, Layer::Drawer, Layer::Badges, Layer::Status,
     Layer::FlyingStars, Layer::Buttons, Layer::FreeSpinCounter, Layer::WinLines, Layer::Countdown,
     Layer::Busy},
    18,
    true,
    GlobalVariable::RoulettePurple,
    0.3,
    true,
    false,
    false,
    true,
};

}  // namespace

std::string_view winEffectName(WinEffect effect) {
    switch (effect) {
        case OwnSequence:
            return "ownSequence";
        case OwnSequenceSparkle:
            return "sparkleEffect";
        case Spin:
            return "spinEffect";
        case Dim:
            return "dimEffect";
        case SpinSparkle:
            return "spinSparkleEffect";
    }
    return "ownSequence";
}

const BoardTable& boardTable(MachineId machine) {
    switch (machine) {
        case MachineId::Pirate:
            return kPirate;
        case MachineId::Jaguar:
            return kJaguar;
        case MachineId::Deer:
            return kDeer;
    }
    return kPirate;
}

}  // namespace kelvarro
