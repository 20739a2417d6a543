#include "board/BoardTable.h"

namespace kelvarro {

namespace {

constexpr BoardSounds kSharedSounds{
    "assets/sound/openSound.wav",    "assets/sound/spinBackgroundSound.wav", "assets/sound/freespinSound.wav",
    "assets/sound/openSound.wav",    "assets/sound/winBigSound.wav",         "assets/sound/winHugeSound.wav",
    "assets/sound/winLineSound.wav", "assets/sound/megaWinSound.wav",        "",
};

constexpr BoardSounds withPirateSounds(BoardSounds s) {
    s.openSound = "assets/sound/openSoundPirate.wav";
    s.jackpotSound = "assets/sound/jackpotSound.wav";
    return s;
}

constexpr BoardSounds withDeerSounds(BoardSounds s) {
    s.winSound = "assets/sound/winLineSound.wav";
    s.winBigSound = "";
    s.winHugeSound = "";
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
    "SceneInfoPirate",
    "ScenePirateVideo",
    "ScenePirateFreeCoins",
    {Layer::Background,  Layer::Cells,        Layer::Borders,         Layer::Frame,     Layer::LongSprites,
     Layer::WinLines,    Layer::JackpotFrame, Layer::JackpotCovers,   Layer::SuperRows, Layer::SuperFront,
     Layer::Sparkles,    Layer::Drawer,       Layer::Badges,          Layer::Status,    Layer::JackpotTexts,
     Layer::FlyingStars, Layer::Buttons,      Layer::FreeSpinCounter, Layer::Countdown, Layer::CoinShower,
     Layer::Busy},
    21,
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
    kSharedSounds,
    {true, true, 7, true, false, false, 3},
    "SceneInfoJaguar",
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
    "SceneInfoDeer",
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
