// The title board's jackpot step as the rules play it: the jackpot symbols
// start their win and fly to the meter, a paid jackpot rains coins for the
// shower's time, and coins fly from the button bar to the coin counter as
// the amount is credited.
#include "board/SceneBoard.h"
#include "core/Settings.h"
#include "rules/Jackpot.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

constexpr double kSymbolFlight = 500;
constexpr double kSymbolFlightAlpha = 0.6;
constexpr double kCoinFlight = 500;
constexpr double kFlightStagger = 500.0 / kJackpotFlights;
constexpr double kMeterLeftOfCount = 25;  // where the symbols land: left of the count text

}  // namespace

void SceneBoard::jackpotSymbolsCounted(int) {
    const SlotRule& rule = machine_->slotRule;
    const Grid& grid = rule.endingFrameIndex;
    shown_.jackpotCells.clear();
    for (int row = 2; row <= grid.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (grid.at(column, row) != rule.jackpotIndex)
                continue;
            playWinEffect(column, row, rule.jackpotIndex);
            shown_.jackpotCells.push_back({column, row});
        }
    }
}

void SceneBoard::jackpotSymbolsFly(int) {
    flyJackpotSymbols();
}

void SceneBoard::flyJackpotSymbols() {
    const Point target{status_.jackpotCount.text->x - kMeterLeftOfCount, status_.coinIcon->y};
    for (const CellRef& cell : shown_.jackpotCells) {
        const ImagePtr& cover = covers_.jackpot[cell.column - 1][cell.row - 1];
        const Point home{cover->x, cover->y};
        cover->alpha = 1;
        TweenProps to;
        to.x = target.x;
        to.y = target.y;
        to.alpha = kSymbolFlightAlpha;
        tween(cover, to, 0, kSymbolFlight);
        timer(kSymbolFlight, [cover = cover.get(), home] {
            cover->setPosition(home.x, home.y);
            cover->alpha = 0;
        });
    }
}

void SceneBoard::jackpotAwarded(std::int64_t win) {
    autoplayPaidOut(sequence_->report(), win);
    showJackpotShower();
    play(4, sounds_[BoardSound::Jackpot]);
    timer(JackpotTiming::showerTime, [this] { hideJackpotShower(); });
}

void SceneBoard::showJackpotShower() {
    services.tweens.resumeTag("jackpotimage");
    for (const ImagePtr& coin : pieces_.shower)
        coin->alpha = 1;
}

void SceneBoard::hideJackpotShower() {
    services.tweens.pauseTag("jackpotimage");
    for (const ImagePtr& coin : pieces_.shower)
        coin->alpha = 0;
}

void SceneBoard::jackpotCredited(std::int64_t) {
    const DisplayObject& boost = *boardButton_.at("Boost");
    const DisplayObject& spin = *boardButton_.at("Spin");
    const Point counter{status_.coinIcon->x, status_.coinIcon->y};
    for (int p = 1; p <= kJackpotFlights; ++p) {
        const Point start{boost.x + (spin.x - boost.x) * p / kJackpotFlights, boost.y};
        const auto i = static_cast<std::size_t>(p - 1);
        effects_.createFlyingObjects(pieces_.coinFlights[i], start, counter, kCoinFlight,
                                     pieces_.coinPaths[i], "jackpotFlyingObject", kFlightStagger * (p - 1));
    }
}

}  // namespace kelvarro
