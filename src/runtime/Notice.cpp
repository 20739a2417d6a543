/*
 * Shows one line of text in a panel sized to fit it, and clears it when a timer fires. Showing
 * always hides first, which cancels the old timer so it cannot cut the new notice short.
 */
#include "runtime/Notice.h"

#include <algorithm>

#include "runtime/GameBox.h"
#include "runtime/Graphics.h"
#include "runtime/Text.h"

namespace kelvarro {

namespace {
constexpr double kSize = 11, kPadX = 18, kPadY = 10, kFromTop = 12, kMaxWidth = 300;
}  // namespace

Notice::Notice(GroupPtr layer, Graphics& graphics, Scheduler& timers)
    : layer_(std::move(layer)), graphics_(graphics), timers_(timers) {}

// The timer's callback holds this, so it must not outlive the notice.
Notice::~Notice() {
    if (timer_)
        timers_.cancel(timer_);
}

void Notice::show(const std::string& text, double ms) {
    hide();
    text_ = text;
    const ScreenMetrics& m = graphics_.metrics();
    auto line = std::make_shared<Text>(graphics_.fonts(), text, GameBox::kBoldFont, kSize, GameBox::kTextInk);
    // A visible width of 320 wraps at 320 - 72 = 248; from 372 up the limit is 300.
    line->setWrapWidth(std::min(kMaxWidth, m.visibleWidth - 4 * kPadX));
    const double w = line->width() + 2 * kPadX, h = line->height() + 2 * kPadY;
    const Point at{kContentWidth / 2, m.visibleTop + kFromTop + h / 2};
    GameBox::addPanel(*layer_, graphics_, at, w, h)->id = "Notice";
    line->setPosition(at.x, at.y);
    layer_->insert(line);
    timer_ = timers_.schedule(ms, [this] {
        // The timer has already fired, so hide() must not cancel it.
        timer_ = 0;
        hide();
    });
}

void Notice::hide() {
    if (timer_)
        timers_.cancel(timer_);
    timer_ = 0;
    layer_->clear();
    text_.clear();
}

}  // namespace kelvarro
