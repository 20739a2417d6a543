#include "runtime/AlertView.h"

#include <algorithm>

#include "runtime/Graphics.h"
#include "runtime/Shapes.h"
#include "runtime/Text.h"
#include "runtime/Widgets.h"

namespace kelvarro {

namespace {
constexpr const char* kAlertFont = "DejaVu Sans";
constexpr const char* kAlertBoldFont = "DejaVu Sans Bold";
}  // namespace

void buildAlertView(Group& layer, Alerts& alerts, Fonts& fonts, const ScreenMetrics& m) {
    layer.clear();
    const Alert* alert = alerts.current();
    if (!alert)
        return;

    // The dim layer takes every touch, so nothing below the alert gets one.
    auto dim = addScreenDim(layer, m, 0.45);
    dim->setTouchListener([](const TouchEvent&) { return true; });

    const double panelW = 270, pad = 12;
    auto title = std::make_shared<Text>(fonts, alert->title, kAlertBoldFont, 13, Color{0.1, 0.1, 0.1, 1});
    title->setWrapWidth(panelW - 2 * pad);
    auto message =
        std::make_shared<Text>(fonts, alert->message, kAlertFont, 10.5, Color{0.15, 0.15, 0.15, 1});
    message->setWrapWidth(panelW - 2 * pad);

    const int n = static_cast<int>(alert->buttons.size());
    const bool stacked = n > 2;
    const double buttonH = 26;
    const double buttonsH = stacked ? n * buttonH + (n - 1) * 4 : buttonH;
    const double panelH = pad + title->height() + 6 + message->height() + pad + buttonsH + pad;
    const double cx = kContentWidth / 2, cy = kContentHeight / 2;
    const double top = cy - panelH / 2;

    auto panel = layer.add<Rect>(panelW, panelH, Color{0.94, 0.94, 0.95, 1});
    panel->setPosition(cx, cy);

    title->anchorY = 0;
    title->setPosition(cx, top + pad);
    layer.insert(title);
    message->anchorY = 0;
    message->setPosition(cx, top + pad + title->height() + 6);
    layer.insert(message);

    const double buttonsTop = top + panelH - pad - buttonsH;
    const double rowW = panelW - 2 * pad;
    for (int i = 0; i < n; ++i) {
        const double w = stacked ? rowW : (rowW - (n - 1) * 8) / n;
        const double x = stacked ? cx : cx - rowW / 2 + w / 2 + i * (w + 8);
        const double y = stacked ? buttonsTop + buttonH / 2 + i * (buttonH + 4) : buttonsTop + buttonH / 2;
        const int index = i + 1;
        auto button =
            layer.add<Button>("alert" + std::to_string(index), w, buttonH, Color{0.82, 0.84, 0.88, 1},
                              Color{0.62, 0.66, 0.74, 1}, [&alerts, index](const TouchEvent& e) {
                                  if (e.phase == TouchPhase::Ended)
                                      alerts.answer(index);
                              });
        button->setPosition(x, y);
        auto label = layer.add<Text>(fonts, alert->buttons[i], kAlertBoldFont, 11, Color{0.05, 0.3, 0.8, 1});
        label->setPosition(x, y);
    }
}

}  // namespace kelvarro
