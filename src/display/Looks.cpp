/*
 * Turns the layout records for pictures and texts into the Props that UtilityImage draws from. A
 * picture's scale is worked out here from the board's current scales, while its location stays in
 * board units for UtilityImage to place. addPanel goes one step further and draws its two
 * rectangles itself.
 */
#include "display/Looks.h"

#include "core/UtilityBasic.h"

namespace kelvarro {

ScalePair scaled(Scaling scaling, const GlobalVariable::BoardSpace& b, double ratio) {
    switch (scaling) {
        case Scaling::Board:
            return {b.xScale, b.yScale};
        case Scaling::Half:
            return {b.xScale / 2, b.yScale / 2};
        case Scaling::MScale:
            return {b.mScale, b.mScale};
        case Scaling::HalfMScale:
            return {b.mScale / 2, b.mScale / 2};
        case Scaling::LevelBar:
            // At ratio 1 the 110 pixel picture spans 110 * 136 / 110 = 136 board units, and at 0.5
            // it spans 68. Only the width follows the ratio.
            return {ratio * b.xScale * kLevelBarSpan, b.yScale};
    }
    return {1, 1};
}

Props pictureProps(const PictureLook& look, const GlobalVariable::BoardSpace& board, double ratio) {
    Props p;
    p.file = std::string(look.file);
    p.location = look.at;
    p.align = look.align;
    p.scale = scaled(look.scaling, board, ratio);
    return p;
}

Props textProps(const TextLook& look, std::string string) {
    Props p;
    p.string = std::move(string);
    p.font = std::string(GlobalVariable::font);
    p.fontSize = look.size;
    p.color = look.color;
    p.align = look.align;
    p.location = look.at;
    p.box = look.box;
    return p;
}

std::string commaOf(std::int64_t value) {
    return UtilityBasic::commaWhole(value);
}

void addPanel(UtilityImage& images, Group& parent, const GlobalVariable::BoardSpace& board, double width,
              double height) {
    constexpr double kRim = 6;
    constexpr Color kFill{0.20, 0.07, 0.26, 0.97};
    // The rim goes in first so that the sheet covers its middle. Being 6 units larger in each
    // direction, it shows 3 units on every side.
    for (const bool rim : {true, false}) {
        Props panel;
        panel.location = Point{0, 0};
        panel.scale = {board.xScale, board.yScale};
        panel.width = width + (rim ? kRim : 0);
        panel.height = height + (rim ? kRim : 0);
        panel.color = rim ? GlobalVariable::RouletteGold : kFill;
        images.createRect(parent, panel);
    }
}

}  // namespace kelvarro
