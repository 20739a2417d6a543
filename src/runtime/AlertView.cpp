/*
 * Draws the open alert into its layer, or leaves the layer empty when none is open. The whole view
 * is built anew each time: texts are wrapped and measured first, the panel's height follows from
 * them, and the buttons are placed up from its lower edge. A button reports its number to Alerts,
 * which closes the alert and changes its version; the caller then builds the view again.
 */
#include "runtime/AlertView.h"

#include <algorithm>

#include "runtime/GameBox.h"
#include "runtime/Graphics.h"
#include "runtime/Shapes.h"
#include "runtime/Text.h"
#include "runtime/Widgets.h"

namespace kelvarro {

namespace {
constexpr double kPanelWidth = 280, kPad = 12 + GameBox::kRim;
constexpr double kTitleSize = 16, kMessageSize = 10.5, kButtonH = 26, kGap = 6;
}  // namespace

void buildAlertView(Group& layer, Alerts& alerts, Graphics& graphics, const ScreenMetrics& m) {
    layer.clear();
    const Alert* alert = alerts.current();
    if (!alert)
        return;
    Fonts& fonts = graphics.fonts();

    // The dim layer takes every touch, so nothing below the alert gets one.
    auto dim = addScreenDim(layer, m, 0.45);
    dim->setTouchListener([](const TouchEvent&) { return true; });

    const double inner = kPanelWidth - 2 * kPad;
    auto title = std::make_shared<Text>(fonts, alert->title, std::string(GameBox::kTitleFont), kTitleSize,
                                        GameBox::kTitleInk);
    // The wrap width must be set before height() is read below, or the panel is sized for
    // unwrapped text.
    title->setWrapWidth(inner);
    auto message =
        std::make_shared<Text>(fonts, alert->message, GameBox::kTextFont, kMessageSize, GameBox::kTextInk);
    message->setWrapWidth(inner);

    const int n = static_cast<int>(alert->buttons.size());
    const bool stacked = n > 2;
    // Three stacked buttons take 3 * 26 + 2 * 6 = 90; one or two share a single row of 26.
    const double buttonsH = stacked ? n * kButtonH + (n - 1) * kGap : kButtonH;
    const double panelH = kPad + title->height() + kGap + message->height() + kPad + buttonsH + kPad;
    const double cx = kContentWidth / 2, cy = kContentHeight / 2;
    const double top = cy - panelH / 2;

    GameBox::addPanel(layer, graphics, {cx, cy}, kPanelWidth, panelH);
    title->anchorY = 0;
    title->setPosition(cx, top + kPad);
    layer.insert(title);
    message->anchorY = 0;
    message->setPosition(cx, top + kPad + title->height() + kGap);
    layer.insert(message);

    const double buttonsTop = top + panelH - kPad - buttonsH;
    for (int i = 0; i < n; ++i) {
        // Two buttons share the inner width less a gap of 10. Alerts::show guarantees at least one
        // button, so n is not zero.
        const double w = stacked ? inner : (inner - (n - 1) * 10) / n;
        const double x = stacked ? cx : cx - inner / 2 + w / 2 + i * (w + 10);
        const double y =
            stacked ? buttonsTop + kButtonH / 2 + i * (kButtonH + kGap) : buttonsTop + kButtonH / 2;
        // The listener keeps the number and not the alert, whose entry leaves the queue when it is
        // answered.
        const int index = i + 1;
        GameBox::addButton(layer, graphics, "alert" + std::to_string(index), alert->buttons[i], {x, y}, w,
                           kButtonH, index == alert->defaultButton, [&alerts, index](const TouchEvent& e) {
                               if (e.phase == TouchPhase::Ended)
                                   alerts.answer(index);
                           });
    }
}

}  // namespace kelvarro
