// The title board's progressive jackpot: its frame and meter, a cover per
// cell that flies to the meter, the coin shower of a paid jackpot and the
// coins that fly from the bar to the balance as it is credited.
#include "board/machines/PirateJackpotMeter.h"

#include <fmt/format.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "core/Settings.h"
#include "core/UtilityBasic.h"
#include "display/Looks.h"
#include "rules/machines/Pirate.h"
#include "runtime/Graphics.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

constexpr double kSymbolFlight = 500;
// Covers fade to 0.6 rather than to nothing while they fly, so they are still visible on arrival;
// the timer in jackpotSymbolsFly then hides them.
constexpr double kSymbolFlightAlpha = 0.6;
constexpr double kCoinFlight = 500;
constexpr int kCoinFlights = 5;
// 500 / 5 gives a step of 100, so the five flights start at 0, 100, 200, 300 and 400 and overlap,
// each lasting 500.
constexpr double kFlightStagger = 500.0 / kCoinFlights;
constexpr double kMeterLeftOfCount = 25;  // where the symbols land: left of the count text
constexpr const char* kJackpotFrame = "assets/pirate/jackpotFrame.png";
constexpr const char* kJackpotCover = "assets/pirate/jackpot.png";
constexpr const char* kCoin = "assets/pirate/coin.png";
// In the meter's two fields.
constexpr TextLook kAmountText{eighths(0.15, -3.05), "center", 11, GlobalVariable::RouletteWhite, {120, 26}};
constexpr TextLook kCountText{eighths(2.15, -3.05), "center", 9, GlobalVariable::RouletteWhite, {64, 26}};

// Serves the board as a feature and the jackpot's steps as a presenter. build must run first,
// since nearly every other method uses stage_ or the pictures and texts it makes. After that,
// jackpotSymbolsCounted records the cells that jackpotSymbolsFly animates, while refresh keeps the
// two texts in line with the settings on its own.
class JackpotMeter final : public BoardFeature, private JackpotPresenter {
  public:
    void addPictures(std::vector<std::string>& files) const override {
        for (const char* file : {kJackpotFrame, kJackpotCover, kCoin})
            files.emplace_back(file);
    }

    // Keeps a pointer to the stage for later calls and timers, so the stage has to outlive their
    // use of it. Everything that moves later is created here once and then shown or hidden through
    // its alpha.
    void build(FeatureStage& stage, std::vector<DisplayPtr>&) override {
        stage_ = &stage;
        const auto& b = stage.services.board;
        const ReelGeometry& g = stage.reels;
        Props frame;
        frame.file = std::string(kJackpotFrame);
        frame.location = Point{0, 0};
        frame.scale = {b.xScale / 1.5, b.yScale / 1.5};
        frame.visiblePart = true;  // a bar at the top of a screen-sized sheet
        stage.images.createImage(*stage.layer(Layer::JackpotFrame), frame);
        covers_ = coverEveryCell(stage.images, g, b.xScale, b.yScale, *stage.layer(Layer::JackpotCovers),
                                 kJackpotCover, g.frameWidth, g.frameHeight);
        shower_ = stage.effects.createRisingObjectWithTag(*stage.layer(Layer::CoinShower), kCoin, 45, 200,
                                                          1000, "jackpotimage");
        // The shower's tweens exist from here on, so they are paused and the coins made
        // transparent until a jackpot is awarded.
        hideShower();
        Props coin;
        coin.file = std::string(kCoin);
        coin.scale = {b.mScale / 2, b.mScale / 2};
        coin.alpha = 0;
        coin.location = Point{0, 0};
        // Five flights of ten coins make 50 transparent images, which every credit reuses.
        for (auto& flight : flights_) {
            for (int i = 0; i < 10; ++i)
                flight.push_back(stage.images.createImage(*stage.layer(Layer::CoinFlights), coin));
        }
        Group& texts = *stage.layer(Layer::JackpotTexts);
        amount_ = stage.images.createText(texts, textProps(kAmountText, ""));
        count_ = stage.images.createText(texts, textProps(kCountText, ""));
        sound_ = loadSound(stage.services, "assets/sound/jackpotSound.wav");
    }

    void present(SpinStep) override {}

    // Forgets only the recorded cells; covers already in flight are put back by their own timers.
    void clear() override { cells_.clear(); }

    void refresh() override {
        const PirateJackpot& j = gameSettings.pirateJackpot;
        const std::array<std::int64_t, 3> now{j.amount.get(), j.number.get(), j.total.get()};
        // Texts are rebuilt only when a value differs from the one last drawn, so an unchanged
        // meter costs one comparison.
        if (now == shown_)
            return;
        if (now[0] != shown_[0])
            stage_->images.updateText(*amount_, textProps(kAmountText, commaOf(now[0])));
        // Number and total share one text, so a change in either redraws it: 3 and 10 read "3/10".
        if (now[1] != shown_[1] || now[2] != shown_[2])
            stage_->images.updateText(*count_, textProps(kCountText, fmt::format("{}/{}", now[1], now[2])));
        shown_ = now;
    }

    void addState(nlohmann::json& presentation) const override {
        // The first coin can stand for the whole shower because showShower and hideShower give all
        // its coins the same alpha.
        if (!shower_.empty() && inView(*shower_.front()))
            presentation["pieces"].push_back("jackpotCoinShower");
        const PirateJackpot& j = gameSettings.pirateJackpot;
        presentation["covers"] = {{"jackpot", coversInView(covers_)}};
        // The numbers come straight from the settings but the texts are those last drawn, so the
        // two can differ until the next refresh.
        presentation["jackpotMeter"] = {{"amount", j.amount.get()},
                                        {"number", j.number.get()},
                                        {"total", j.total.get()},
                                        {"amountText", amount_->text()},
                                        {"countText", count_->text()}};
    }

    // The presenter base is private, so outside code reaches those methods through this pointer.
    JackpotPresenter* jackpotPresenter() override { return this; }

  private:
    static bool inView(const DisplayObject& o) { return o.effectivelyVisible() && o.alpha > 0.001; }
    Services& services() const { return stage_->services; }

    // Scans the ending grid itself and ignores the count passed in. The list is cleared first, so
    // cells of an earlier step don't fly again.
    void jackpotSymbolsCounted(int) override {
        const SlotRule& rule = stage_->machine.slotRule;
        const Grid& grid = rule.endingFrameIndex;
        cells_.clear();
        // Rows and columns count from 1, and row 1 is skipped: a jackpot symbol there gets no
        // flight.
        for (int row = 2; row <= grid.rows(); ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                if (grid.at(column, row) == rule.jackpotIndex)
                    cells_.push_back({column, row});
            }
        }
    }

    void jackpotSymbolsFly(int) override {
        const Point target{count_->x - kMeterLeftOfCount, stage_->coinCounter().y};
        for (const auto& [column, row] : cells_) {
            // Cells count from 1 and covers_ from 0, so cell (1, 2) uses covers_[0][1].
            const ImagePtr& cover = covers_[column - 1][row - 1];
            // Read before the tween moves the cover, as this is the place the timer returns it to.
            const Point home{cover->x, cover->y};
            cover->alpha = 1;
            TweenProps to;
            to.x = target.x;
            to.y = target.y;
            to.alpha = kSymbolFlightAlpha;
            tweenTo(services(), cover, to, 0, kSymbolFlight);
            // Fires after the flight's own duration, putting the cover back hidden over its cell
            // for the next use. It holds a plain pointer, so covers_ must still own the image by
            // then.
            stage_->timer(kSymbolFlight, [cover = cover.get(), home] {
                cover->setPosition(home.x, home.y);
                cover->alpha = 0;
            });
        }
    }

    void jackpotAwarded(std::int64_t) override {
        showShower();
        playSound(services(), 4, sound_);
        stage_->timer(JackpotTiming::showerTime, [this] { hideShower(); });
    }

    // Flights start at even steps from Boost towards Spin, all at Boost's height. With Boost at x
    // 100 and Spin at 600, they start at 200, 300, 400, 500 and 600: none at Boost itself, the
    // last at Spin.
    void jackpotCredited(std::int64_t) override {
        const Point boost = stage_->buttonAt("Boost");
        const Point spin = stage_->buttonAt("Spin");
        const Point counter = stage_->coinCounter();
        for (int p = 1; p <= kCoinFlights; ++p) {
            const Point start{boost.x + (spin.x - boost.x) * p / kCoinFlights, boost.y};
            const auto i = static_cast<std::size_t>(p - 1);
            // Each flight has its own coins and path, because a later one starts while earlier
            // ones are still under way.
            stage_->effects.createFlyingObjects(flights_[i], start, counter, kCoinFlight, paths_[i],
                                                "jackpotFlyingObject", kFlightStagger * (p - 1));
        }
    }

    void showShower() {
        // The tag must match the one given to the shower in build, or the coins would appear
        // without moving.
        services().tweens.resumeTag("jackpotimage");
        for (const ImagePtr& coin : shower_)
            coin->alpha = 1;
    }

    void hideShower() {
        services().tweens.pauseTag("jackpotimage");
        for (const ImagePtr& coin : shower_)
            coin->alpha = 0;
    }

    FeatureStage* stage_ = nullptr;
    Matrix<ImagePtr> covers_;
    std::vector<std::pair<int, int>> cells_;  // the jackpot symbols of the step, (column, row)
    std::vector<ImagePtr> shower_;
    std::array<std::vector<DisplayPtr>, kCoinFlights> flights_;
    std::array<std::vector<PathPoint>, kCoinFlights> paths_;
    std::shared_ptr<Text> amount_, count_;
    // Starting values no real meter is expected to hold, so the first refresh draws both texts
    // even when the jackpot is 0.
    std::array<std::int64_t, 3> shown_{INT64_MIN, INT64_MIN, INT64_MIN};
    SoundPtr sound_;
};

}  // namespace

std::unique_ptr<BoardFeature> makePirateJackpotMeter() {
    return std::make_unique<JackpotMeter>();
}

}  // namespace kelvarro
