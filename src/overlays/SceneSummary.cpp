/*
 * Lays a panel over the scene below, with the run's figures in a column on the left and its
 * balance as a line on the right. The rows take their numbers from state(), so the panel and a
 * dump of the scene agree. Both the figures and the plot depend on tally(), which may find
 * nothing; the figures are then zeros and a short text stands in for the line. plotted() turns the
 * balance history into board points before the line is made.
 */
#include "overlays/SceneSummary.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/PlayTally.h"
#include "core/UtilityBasic.h"
#include "display/Looks.h"
#include "display/UtilityImage.h"
#include "runtime/Device.h"
#include "runtime/Graphics.h"
#include "runtime/SceneManager.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

constexpr double kDim = 0.5;
constexpr double kPanelWidth = 480, kPanelHeight = 290;
constexpr std::array<KeyBinding, 1> kSummaryKeys{{{"Escape", "Back"}}};
// The figures in a column on the left, labels flush left and values flush right.
constexpr double kLabelX = -225, kValueX = -20, kFirstY = -70, kRowStep = 32;
// The plot on the right, in board units.
constexpr double kPlotLeft = 15, kPlotRight = 225, kPlotTop = -75, kPlotBottom = 85;
constexpr Color kPlotFill{0.05, 0.02, 0.08, 1};
constexpr Color kPale{0.86, 0.80, 0.93, 1};

// Where the balance points land in the plot: by time, or one after the other
// while they all lie within the same second.
std::vector<Point> plotted(const std::vector<PlayTally::Point>& balance) {
    std::vector<Point> out;
    // The reads of front(), back() and the lowest and highest points below need at least one
    // element.
    if (balance.empty())
        return out;
    const auto [low, high] = std::minmax_element(
        balance.begin(), balance.end(), [](const auto& a, const auto& b) { return a.balance < b.balance; });
    // At least 1, so that a balance that never changed does not divide by zero; its points then
    // all lie on the bottom edge.
    const double span = std::max<double>(1, static_cast<double>(high->balance - low->balance));
    // Counts on the points being in time order, the earliest first.
    const double last = static_cast<double>(balance.back().seconds - balance.front().seconds);
    const bool byTime = last > 0;
    // Three points within one second are spread by their place: along is 0, 0.5 and 1, which puts
    // x at 15, 120 and 225. The floor of 1 covers a single point.
    const double steps = std::max<double>(1, static_cast<double>(balance.size() - 1));
    for (std::size_t i = 0; i < balance.size(); ++i) {
        const double along = byTime ? (balance[i].seconds - balance.front().seconds) / last : i / steps;
        const double up = (balance[i].balance - low->balance) / span;
        // y grows downwards, so a higher balance is taken off the bottom edge. With balances 1000,
        // 900 and 1100 the span is 200, and the points get y = 5, 85 and -75.
        out.push_back(
            {kPlotLeft + along * (kPlotRight - kPlotLeft), kPlotBottom - up * (kPlotBottom - kPlotTop)});
    }
    return out;
}

}  // namespace

// Null when recall is empty and also when it holds another kind of object, so each caller tests
// the result. The pointer is borrowed from services.
const PlayTally* SceneSummary::tally() const {
    return dynamic_cast<const PlayTally*>(services.recall.get());
}

void SceneSummary::create(const SceneParams&) {
    UtilityImage images(services);
    const auto& b = services.board;
    addScreenDim(view(), services.graphics.metrics(), kDim);
    addPanel(images, view(), b, kPanelWidth, kPanelHeight);
    images.createText(view(),
                      textProps({{0, -122}, "center", 16, GlobalVariable::RouletteGold}, "Play Summary"));

    const nlohmann::json figures = state();
    const std::array<std::pair<const char*, std::string>, 5> rows{{
        {"Spins", commaOf(figures["spins"])},
        {"Total bet", commaOf(figures["totalBet"])},
        {"Total won", commaOf(figures["totalWon"])},
        {"Biggest win", commaOf(figures["biggestWin"])},
        {"Time played", UtilityBasic::printTime(figures["secondsPlayed"])},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows run from y = -70 to 58 in steps of 32; a sixth would land at 90, below the plot's
        // bottom edge.
        const double y = kFirstY + kRowStep * static_cast<double>(i);
        images.createText(view(), textProps({{kLabelX, y}, "left", 10, kPale}, rows[i].first));
        images.createText(
            view(), textProps({{kValueX, y}, "right", 11, GlobalVariable::RouletteGold}, rows[i].second));
    }

    Props back;
    // Centred on the plot at (120, 5) and 10 units larger each way, which leaves a margin of 5
    // around the line: x from 10 to 230, inside the panel's half width of 240.
    back.location = Point{(kPlotLeft + kPlotRight) / 2, (kPlotTop + kPlotBottom) / 2};
    back.scale = {b.xScale, b.yScale};
    back.width = kPlotRight - kPlotLeft + 10;
    back.height = kPlotBottom - kPlotTop + 10;
    back.color = kPlotFill;
    images.createRect(view(), back);
    images.createText(view(), textProps({{kPlotLeft, kPlotTop - 14}, "left", 8, kPale}, "Balance"));
    const std::vector<Point> points =
        plotted(tally() ? tally()->figures().balance : std::vector<PlayTally::Point>{});
    // A line needs two points; an empty history or a single point gets the text instead.
    if (points.size() > 1) {
        Props line;
        line.location = points;
        line.color = GlobalVariable::RouletteGold;
        line.width = 2;
        images.createLine(view(), line)->id = "BalancePlot";
    } else {
        images.createText(
            view(),
            textProps({{(kPlotLeft + kPlotRight) / 2, (kPlotTop + kPlotBottom) / 2}, "center", 9, kPale},
                      "No spins yet"));
    }

    Props p;
    p.scale = {b.mScale * 0.8, b.mScale * 0.8};
    // addButton collects the button in p and newGeneralButtonArray builds what p holds, so the
    // button has to be added first. The handler keeps this, and so may run only while the scene
    // exists.
    addButton(p, {"Back", "assets/graphics/close.png", "assets/graphics/closeClick.png", {225, -130}},
              releaseHandler(services.log, "Back", [this] { services.scenes.closeOverlay(*this); }));
    images.newGeneralButtonArray(view(), p);
}

KeyTable SceneSummary::keyTable() const {
    return kSummaryKeys;
}

nlohmann::json SceneSummary::state() const {
    const PlayTally* t = tally();
    // This form has no balancePoints, so a reader of the state has to allow for its absence.
    if (!t)
        return {{"spins", 0}, {"totalBet", 0}, {"totalWon", 0}, {"biggestWin", 0}, {"secondsPlayed", 0}};
    const PlayTally::Figures& f = t->figures();
    // The time played comes from the wall clock, which can be set back during a run; the floor of
    // 0 keeps it from turning negative.
    return {{"spins", f.spins},
            {"totalBet", f.totalBet},
            {"totalWon", f.totalWon},
            {"biggestWin", f.biggestWin},
            {"secondsPlayed", std::max<std::int64_t>(0, services.device.wallSeconds() - t->startSeconds())},
            {"balancePoints", f.balance.size()}};
}

}  // namespace kelvarro
