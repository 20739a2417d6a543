#include "runtime/KeyHelp.h"

#include <algorithm>

#include "runtime/Graphics.h"
#include "runtime/Shapes.h"
#include "runtime/Text.h"

namespace kelvarro {

namespace {
constexpr const char* kFont = "DejaVu Sans";
constexpr const char* kBoldFont = "DejaVu Sans Bold";
constexpr double kPanelWidth = 330, kPad = 12, kRow = 14, kKeysColumn = 100;
constexpr double kTitleSize = 13, kLineSize = 9.5;
const Color kInk{0.12, 0.12, 0.14, 1};
const Color kKeyInk{0.05, 0.3, 0.8, 1};
}  // namespace

void buildKeyHelp(Group& layer, const std::vector<KeyHelpLine>& lines, Fonts& fonts, const ScreenMetrics& m,
                  std::function<void()> close) {
    layer.clear();
    auto dim = addScreenDim(layer, m, 0.45);
    dim->id = "KeyHelp";
    dim->setTouchListener([close = std::move(close)](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended)
            close();
        return true;
    });

    const double panelH = kPad + 20 + lines.size() * kRow + kPad;
    const double cx = kContentWidth / 2, cy = kContentHeight / 2;
    const double top = cy - panelH / 2, left = cx - kPanelWidth / 2 + kPad;
    auto panel = layer.add<Rect>(kPanelWidth, panelH, Color{0.94, 0.94, 0.95, 1});
    panel->setPosition(cx, cy);

    auto title = layer.add<Text>(fonts, "Keys", kBoldFont, kTitleSize, kInk);
    title->anchorY = 0;
    title->setPosition(cx, top + kPad);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double y = top + kPad + 20 + i * kRow + kRow / 2;
        auto keys = layer.add<Text>(fonts, lines[i].keys, kBoldFont, kLineSize, kKeyInk);
        keys->anchorX = 0;
        keys->setPosition(left, y);
        auto action = layer.add<Text>(fonts, lines[i].action, kFont, kLineSize, kInk);
        action->anchorX = 0;
        action->setPosition(left + kKeysColumn, y);
    }
}

}  // namespace kelvarro
