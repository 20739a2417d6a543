#pragma once
// The records a scene lays out its pictures and texts with, and how they
// become property records: where a picture sits and how it is scaled, where a
// text sits and how it reads. The boards and the lobby share the status bar
// drawn from these.
#include <cstdint>
#include <string>

#include "core/GlobalVariable.h"
#include "display/UtilityImage.h"

namespace kelvarro {

// Positions in eighths of the board: (a, b) is a x 80 units right of the
// centre and b x 45 units below it.
constexpr Point eighths(double a, double b) {
    return {a * GlobalVariable::boardBackgroundWidth / 8, b * GlobalVariable::boardBackgroundHeight / 8};
}

// The level bar spans 1.7 eighths of the board with a picture 110 pixels wide.
inline constexpr double kLevelBarSpan = 136.0 / 110;

enum class Scaling { Board, Half, MScale, HalfMScale, LevelBar };

struct PictureLook {
    const char* file;
    Point at;
    const char* align;
    Scaling scaling;
};

struct TextLook {
    Point at;
    const char* align;
    double size;
    Color color;
    TextBox box{};  // what the text fits in, drawn smaller where it must
};

// The status bar's balances, in their frames up to the Buy buttons, and the
// level on its bar: the boards and the lobby share them.
inline constexpr TextBox kCoinsBox{120, 28, true};
inline constexpr TextBox kGemsBox{60, 28, true};
inline constexpr TextBox kLevelBox{110, 26};

// The scale of a picture; `ratio` is the level bar's fill.
ScalePair scaled(Scaling scaling, const GlobalVariable::BoardSpace& board, double ratio = 1);
Props pictureProps(const PictureLook& look, const GlobalVariable::BoardSpace& board, double ratio = 1);
Props textProps(const TextLook& look, std::string string);
// A panel of our own pages: a gold rim round a purple sheet, centred on the board.
void addPanel(UtilityImage& images, Group& parent, const GlobalVariable::BoardSpace& board, double width,
              double height);
// A whole number of coins or gems with thousands separators.
std::string commaOf(std::int64_t value);

}  // namespace kelvarro
