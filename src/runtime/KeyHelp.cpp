/*
 * Rebuilds a layer as the key help: a full-screen dim that takes the touches, a centred panel over
 * it, a title and one row per line. Everything is placed from the panel's top left corner, which
 * follows from the number of lines, so the dim must be added first to lie beneath the rest.
 */
#include "runtime/KeyHelp.h"

#include <algorithm>

#include "runtime/GameBox.h"
#include "runtime/Graphics.h"
#include "runtime/Shapes.h"
#include "runtime/Text.h"

namespace kelvarro {

namespace {
constexpr double kPanelWidth = 350, kPad = 12 + GameBox::kRim, kRow = 14, kKeysColumn = 100;
constexpr double kTitleSize = 17, kTitleRow = 24, kLineSize = 9.5;
}  // namespace

void buildKeyHelp(Group& layer, const std::vector<KeyHelpLine>& lines, Graphics& graphics,
                  const ScreenMetrics& m, std::function<void()> close) {
    layer.clear();
    Fonts& fonts = graphics.fonts();
    auto dim = addScreenDim(layer, m, 0.45);
    dim->id = "KeyHelp";
    // Returning true for the began makes the dim the touch's target, so the ended that closes the
    // help reaches it.
    dim->setTouchListener([close = std::move(close)](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended)
            close();
        return true;
    });

    // Ten lines give 24 + 10 * 14 = 164 between the two pads.
    const double panelH = kPad + kTitleRow + lines.size() * kRow + kPad;
    const double cx = kContentWidth / 2, cy = kContentHeight / 2;
    const double top = cy - panelH / 2, left = cx - kPanelWidth / 2 + kPad;
    GameBox::addPanel(layer, graphics, {cx, cy}, kPanelWidth, panelH);

    auto title =
        layer.add<Text>(fonts, "Keys", std::string(GameBox::kTitleFont), kTitleSize, GameBox::kTitleInk);
    title->anchorY = 0;
    title->setPosition(cx, top + kPad - 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The middle of the row: 7 below the title row for the first line, 21 for the second.
        const double y = top + kPad + kTitleRow + i * kRow + kRow / 2;
        auto keys = layer.add<Text>(fonts, lines[i].keys, GameBox::kBoldFont, kLineSize, GameBox::kTitleInk);
        keys->anchorX = 0;
        keys->setPosition(left, y);
        auto action =
            layer.add<Text>(fonts, lines[i].action, GameBox::kTextFont, kLineSize, GameBox::kTextInk);
        action->anchorX = 0;
        action->setPosition(left + kKeysColumn, y);
    }
}

}  // namespace kelvarro
