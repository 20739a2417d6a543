/*
 * Fills the app's cover layer with one page at a time, an ad or a purchase confirmation, and takes
 * it down again. kind_ is the shared state: showAd and showConfirmation set it and refuse while it
 * is set, and finish empties it. An ad with a playing time runs tick on a repeating timer until
 * the time is up, and the last tick adds the close button; a still ad gets that button at once.
 * Every way off the screen, whether Close, a picture tap that leads into the game, or an answer,
 * goes through finish, which runs before the caller hears of it.
 */
#include "outside/CoverScreen.h"
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "runtime/GameBox.h"
#include "runtime/Graphics.h"
#include "runtime/Shapes.h"
#include "runtime/Text.h"
#include "runtime/Widgets.h"

namespace kelvarro {

namespace {
constexpr const char* kFont = "DejaVu Sans";
constexpr const char* kBoldFont = "DejaVu Sans Bold";
// The end of a video is noticed on a tick, so a playing time of 5050 ms gives its close button at
// about 5100 ms.
constexpr double kTickMs = 100;

// A button of the game's own look; `yes` marks the answer that goes on (Buy).
std::shared_ptr<Button> boxButton(Group& layer, Graphics& graphics, const std::string& id,
                                  const std::string& label, double w, double h, Point at, bool yes,
                                  std::function<void()> action) {
    return GameBox::addButton(layer, graphics, id, label, at, w, h, yes,
                              [action = std::move(action)](const TouchEvent& e) {
                                  // Acts on release alone, so one tap, which also sends a Began
                                  // phase, runs the action once.
                                  if (e.phase == TouchPhase::Ended)
                                      action();
                              });
}
}  // namespace

CoverScreen::CoverScreen(GroupPtr layer, Graphics& graphics, Scheduler& timers, const Log& log)
    : layer_(std::move(layer)), graphics_(graphics), timers_(timers), log_(log) {}

CoverScreen::~CoverScreen() = default;

void CoverScreen::addBackdrop() {
    const ScreenMetrics& m = graphics_.metrics();
    // Two units larger and placed one unit up and left, so it reaches one unit past each visible
    // edge and leaves no strip of the game showing.
    auto dim = layer_->add<Rect>(m.visibleWidth + 2, m.visibleHeight + 2, Color{0, 0, 0, 1});
    dim->anchorX = dim->anchorY = 0;
    dim->setPosition(m.visibleLeft - 1, m.visibleTop - 1);
    dim->setTouchListener([](const TouchEvent&) { return true; });  // nothing below gets a touch
}

bool CoverScreen::showAd(const std::string& source, const std::string& picture, double playMs,
                         std::function<void()> closed) {
    if (busy())
        return false;
    // Also drops the hidden group that the last finish left behind.
    layer_->clear();
    kind_ = "ad";
    // Zero marks an ad without a countdown; state() then reports 0 ms remaining.
    endsAt_ = 0;
    source_ = source;
    picture_ = picture;
    closed_ = std::move(closed);
    addBackdrop();
    const ScreenMetrics& m = graphics_.metrics();
    auto image = layer_->add<Image>(graphics_.images().load(picture));
    image->id = "AdPicture";
    // The smaller ratio shows the whole picture undistorted: 960 x 640 in a visible 480 x 320
    // gives 0.5. The floor of 1 keeps a picture of no size from dividing by zero.
    const double fit = std::min(m.visibleWidth / std::max(1.0, image->width()),
                                m.visibleHeight / std::max(1.0, image->height()));
    image->setScale(fit, fit);
    image->setPosition(kContentWidth / 2, kContentHeight / 2);
    // The kind_ test ignores a touch that arrives once the page is finished but its picture still
    // exists in the hidden group. A true answer closes the ad even in the middle of a video.
    image->setTouchListener([this](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended && kind_ == "ad" && onPictureTap) {
            log_.line("cover: the picture " + picture_ + " tapped");
            if (onPictureTap(picture_))
                finish();
        }
        return true;
    });
    auto tag = layer_->add<Text>(graphics_.fonts(), "Ad", kBoldFont, 8, Color{1, 1, 1, 0.8});
    tag->anchorX = tag->anchorY = 0;
    tag->setPosition(m.visibleLeft + 6, m.visibleTop + 4);
    if (playMs <= 0) {
        addClose();
    } else {
        endsAt_ = timers_.now() + playMs;
        auto countdown = layer_->add<Text>(graphics_.fonts(), "", kBoldFont, 11, Color{1, 1, 1, 1});
        countdown->anchorX = 1;
        countdown->anchorY = 0;
        countdown->setPosition(m.visibleLeft + m.visibleWidth - 8, m.visibleTop + 6);
        countdown_ = countdown;
        // Writes the first countdown text now; the timer would leave it blank for one tick.
        tick();
        ticker_ = timers_.schedule(
            kTickMs, [this] { tick(); }, kEndless);
    }
    log_.line("cover: " + source + " shows " + picture);
    return true;
}

void CoverScreen::tick() {
    auto countdown = countdown_.lock();
    // The countdown is held weakly because the layer owns it; with the page gone there is nothing
    // to update.
    if (!countdown)
        return;
    const double left = endsAt_ - timers_.now();
    // Only what is so: the video's end, when it can be closed. (Any reward is the game's, on its own time.)
    if (left > 1e-6) {
        // Rounds up to whole seconds: 4900 ms left reads 5 s and 4000 ms reads 4 s. The tiny
        // subtraction keeps a rounding leftover just above 4000 from reading 5.
        countdown->setText("Ends in " + std::to_string(static_cast<int>(std::ceil(left / 1000 - 1e-9))) +
                           " s");
        return;
    }
    timers_.cancel(ticker_);
    // A zero ticker_ is what state() reports as closable, so it is cleared together with adding
    // the button.
    ticker_ = 0;
    countdown->setText("");
    addClose();
}

void CoverScreen::addClose() {
    const ScreenMetrics& m = graphics_.metrics();
    const Point at{m.visibleLeft + m.visibleWidth - 40, m.visibleTop + m.visibleHeight - 20};
    boxButton(*layer_, graphics_, "AdClose", "Close", 64, 26, at, false, [this] { finish(); });
}

bool CoverScreen::showConfirmation(const std::string& title, const std::string& message,
                                   std::function<void(bool)> answer) {
    if (busy())
        return false;
    layer_->clear();
    kind_ = "confirmation";
    source_ = "test store";
    message_ = message;
    picture_.clear();
    addBackdrop();
    // The layer was just cleared, so the backdrop is its first child. Thinned to 0.55, it lets the
    // game show through, while an ad keeps it opaque.
    layer_->children().front()->alpha = 0.55;
    const double cx = kContentWidth / 2, cy = kContentHeight / 2, w = 290, pad = 12 + GameBox::kRim;
    // The texts are made outside the layer because the panel's height depends on their wrapped
    // heights; they are inserted after the panel so that they lie above it.
    auto heading = std::make_shared<Text>(graphics_.fonts(), title, std::string(GameBox::kTitleFont), 15,
                                          GameBox::kTitleInk);
    heading->setWrapWidth(w - 2 * pad);
    auto body = std::make_shared<Text>(graphics_.fonts(), message, kFont, 10, GameBox::kTextInk);
    body->setWrapWidth(w - 2 * pad);
    const double buttonH = 26;
    const double h = pad + heading->height() + 8 + body->height() + pad + buttonH + pad;
    const double top = cy - h / 2;
    GameBox::addPanel(*layer_, graphics_, {cx, cy}, w, h);
    heading->anchorY = body->anchorY = 0;
    heading->setPosition(cx, top + pad);
    body->setPosition(cx, top + pad + heading->height() + 8);
    layer_->insert(heading);
    layer_->insert(body);
    // The page is finished first, so busy() is already false when the answer runs.
    auto respond = [this, answer](bool buy) {
        finish();
        answer(buy);
    };
    // The two buttons share the inner width with a gap of 12. Were pad 15, the inner width would
    // be 260 and each button 124 wide, with centres 68 to either side of cx.
    const double by = top + h - pad - buttonH / 2, bw = (w - 2 * pad - 12) / 2;
    boxButton(*layer_, graphics_, "StoreCancel", "Cancel", bw, buttonH, {cx - (bw + 12) / 2, by}, false,
              [respond] { respond(false); });
    boxButton(*layer_, graphics_, "StoreConfirm", "Buy", bw, buttonH, {cx + (bw + 12) / 2, by}, true,
              [respond] { respond(true); });
    return true;
}

void CoverScreen::finish() {
    // A picture tap can end a video early, while its ticker still runs.
    if (ticker_)
        timers_.cancel(ticker_);
    ticker_ = 0;
    countdown_.reset();
    // The button whose handler closes the page is still running: its page moves
    // into a hidden group that the next showing (or the app) drops.
    auto shown = layer_->children();
    auto bin = layer_->add<Group>();
    bin->isVisible = false;
    for (auto& object : shown)
        bin->insert(object);
    const bool wasAd = kind_ == "ad";
    kind_.clear();
    // A full-page picture is large and seldom shown again soon: it goes with
    // the page, once the hidden group that still holds it is dropped.
    if (wasAd && !picture_.empty())
        graphics_.images().release(picture_);
    // Moved to a local before the call, so closed_ is already empty if the callback sets up
    // another showing.
    auto closed = std::move(closed_);
    closed_ = nullptr;
    if (wasAd) {
        log_.line("cover: " + source_ + " closed");
        if (closed)
            closed();
    }
}

nlohmann::json CoverScreen::state() const {
    if (!busy())
        return nullptr;
    nlohmann::json j{{"kind", kind_}, {"source", source_}};
    if (kind_ == "confirmation")
        j["message"] = message_;
    if (kind_ == "ad") {
        j["picture"] = picture_;
        j["remainingMs"] = endsAt_ > 0 ? std::max(0.0, endsAt_ - timers_.now()) : 0.0;
        // True at once for a still ad, and for a video after its last tick.
        j["closable"] = !ticker_;
    }
    return j;
}

}  // namespace kelvarro
