#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "app/GameStartup.h"
#include "core/Settings.h"
#include "outside/OutsideServices.h"
#include "overlays/SceneBonusFreeSpin.h"
#include "overlays/SceneBonusFreeSpinTotalWin.h"
#include "overlays/SceneBonusJackpot.h"
#include "overlays/SceneBonusLevelClear.h"
#include "overlays/SceneBonusMegaWin.h"
#include "runtime/Shapes.h"
#include "runtime/Sprite.h"
#include "runtime/TestApp.h"
#include "runtime/Text.h"
#include "runtime/Widgets.h"

namespace kelvarro {
namespace {

using test::LambdaScene;

// Appends each name to a vector that belongs to the test, so the events can be read and cleared
// without going through the logger. The vector must outlive each call.
class FakeAnalytics : public AnalyticsLogger {
  public:
    explicit FakeAnalytics(std::vector<std::string>* events) : events_(events) {}
    void logEvent(const std::string& name) override { events_->push_back(name); }

  private:
    std::vector<std::string>* events_;
};

constexpr const char* kBoard = "SceneBoardUnderTest";

// The five as the boards see them: how long each stays after entry and its sparkle grid.
struct Overlay {
    const char* name;
    // Milliseconds from entry, not from creation, so the 150 ms opening zoom comes on top.
    double stayMs;
    // Sparkles along one side: 4 means 16 in all, 0 means none.
    int grid;
};
const std::vector<Overlay> kOverlays{{SceneBonusFreeSpin::kName, 2000, 0},
                                     {SceneBonusFreeSpinTotalWin::kName, 2000, 3},
                                     {SceneBonusJackpot::kName, 3000, 4},
                                     {SceneBonusLevelClear::kName, 4000, 4},
                                     {SceneBonusMegaWin::kName, 3000, 4}};

bool sameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A board stand-in with one full-screen button, under the overlays; the game's
// own scene registry provides the announcements.
class BonusOverlay : public ::testing::Test {
  protected:
    void SetUp() override {
        app = test::makeApp(log, test::tempFolder("bonus"));  // no pictures: placeholders do
        ASSERT_TRUE(app->ok()) << app->error();
        outside.analytics = std::make_unique<FakeAnalytics>(&events);
        app->services().outside = outside;
        // The settings are global to the process; without a fresh copy a totalScore set by one
        // test would carry over to the next.
        gameSettings = createDefaultSettings(1'700'000'000);
        registerScenes(*app);
        app->scenes().registerScene(kBoard, [this](Services& s) {
            auto board = std::make_unique<LambdaScene>(s, kBoard, nullptr);
            // Centred at 240, 160 and 480 by 320 units in size, the button covers the whole board
            // area. Counting just the Ended phase makes one tap, Began then Ended, add one.
            board->view().add<Button>(
                "board", 480, 320, Color{0, 0, 1, 1}, Color{0, 0, 1, 1},
                [this](const TouchEvent& e) { boardTouches += e.phase == TouchPhase::Ended; });
            board->view().children().back()->setPosition(240, 160);
            return board;
        });
        app->scenes().gotoScene(kBoard);
        app->settle();
    }
    // Opens an announcement the way the boards do; returns the time it was created.
    double open(const char* name, SceneParams params = SceneParams::object(),
                std::function<void()> closed = {}) {
        // The transition lasts 150 ms and settle() leaves it running, so on return the overlay
        // exists but has not been entered.
        app->scenes().showOverlay(name,
                                  SceneOptions{"zoomOutIn", 150, std::move(params), true, std::move(closed)});
        app->settle();
        return app->now();
    }
    // Steps through the opening transition; returns the time of entry.
    double finishOpening() {
        // Time moves a whole frame at a step, so the returned time can lie up to a frame past the
        // true end of the zoom.
        while (app->scenes().inTransition())
            app->step();
        return app->now();
    }
    double openAndEnter(const char* name, SceneParams params = SceneParams::object()) {
        open(name, std::move(params));
        return finishOpening();
    }
    bool shows(const char* name) const {
        return app->scenes().overlay() && app->scenes().overlay()->name() == name;
    }

    // Collects the direct children of the overlay's view. T must be the type that belongs to kind,
    // as the cast is unchecked, and an overlay must be up. The pointers stay owned by the view and
    // are good for as long as it holds the children.
    template <class T>
    std::vector<T*> overlayObjects(Kind kind) {
        std::vector<T*> found;
        for (const auto& child : app->scenes().overlay()->view().children()) {
            if (child->kind() == kind)
                found.push_back(static_cast<T*>(child.get()));
        }
        return found;
    }
    // The coloured texts, each checked to lie over a black copy shifted right and down.
    std::vector<std::string> shownTexts(const Color& color) {
        const auto texts = overlayObjects<Text>(Kind::Text);
        std::vector<std::string> shown;
        // Shadows sit at even places and their texts at odd ones: with four texts, k is 1 and then
        // 3. An unpaired last text would be skipped here, so the size check after the loop catches
        // it.
        for (std::size_t k = 1; k < texts.size(); k += 2) {
            const Text& shadow = *texts[k - 1];
            const Text& text = *texts[k];
            EXPECT_TRUE(sameColor(shadow.color, GlobalVariable::RouletteBlack));
            EXPECT_TRUE(sameColor(text.color, color)) << text.text();
            EXPECT_EQ(shadow.text(), text.text());
            EXPECT_GT(shadow.x, text.x);
            EXPECT_GT(shadow.y, text.y);
            EXPECT_EQ(text.font(), GlobalVariable::font);
            EXPECT_EQ(shadow.font(), GlobalVariable::font);
            EXPECT_EQ(text.anchorX, 0.5);
            shown.push_back(text.text());
        }
        EXPECT_EQ(texts.size() % 2, 0u);
        return shown;
    }
    // A sparkle's place in board units from the screen centre.
    Point boardOffset(const Sprite& sparkle) const {
        const auto& b = app->services().board;
        return {(sparkle.x - b.xCenter) / b.xScale, (sparkle.y - b.yCenter) / b.yScale};
    }

    test::LogLines log;
    std::unique_ptr<App> app;
    OutsideServices outside;
    std::vector<std::string> events;
    int boardTouches = 0;
};

TEST_F(BonusOverlay, ShowsItsNumbersWithSeparatorsOverBlackCopies) {
    struct Case {
        const char* overlay;
        SceneParams params;
        double totalScore;
        Color color;
        std::vector<std::string> texts;
    };
    // A number missing from the parameters shows as 0, and one that an overlay does not use leaves
    // its texts alone. For the level, 950.5 points give 10, hundreds rounded up, while 0 points
    // give 1. The last case expects no text at all.
    const std::vector<Case> cases{
        {SceneBonusFreeSpin::kName, {{"freeSpinNumber", 15}}, 0, GlobalVariable::RouletteGold, {"15"}},
        {SceneBonusFreeSpin::kName, {{"levelUpBonus", 15}}, 0, GlobalVariable::RouletteGold, {"0"}},
        {SceneBonusFreeSpinTotalWin::kName,
         {{"freeSpinNumber", 15}, {"freeSpinTotalWin", 1234567}},
         0,
         GlobalVariable::RouletteGold,
         {"1,234,567"}},
        {SceneBonusJackpot::kName,
         {{"freeSpinTotalWin", 1234567}},
         0,
         GlobalVariable::RouletteGold,
         {"1,234,567"}},
        {SceneBonusLevelClear::kName,
         {{"levelUpBonus", 100000}, {"freeSpinTotalWin", 7}},
         950.5,
         GlobalVariable::RouletteRed,
         {"10", "Bonus: 100,000"}},
        {SceneBonusLevelClear::kName, SceneParams(), 0, GlobalVariable::RouletteRed, {"1", "Bonus: 0"}},
        {SceneBonusMegaWin::kName, {{"freeSpinTotalWin", 1234567}}, 0, GlobalVariable::RouletteGold, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.overlay) + " " + c.params.dump());
        gameSettings.totalScore = c.totalScore;
        // From the second case on, the overlay before is still up, as 500 ms is shorter than each
        // stay, so this also replaces one announcement by the next.
        open(c.overlay, c.params);
        ASSERT_TRUE(shows(c.overlay));
        EXPECT_EQ(shownTexts(c.color), c.texts);
        gameSettings.totalScore = c.totalScore + 1000;  // the level was taken when created
        app->advance(500);
        EXPECT_EQ(shownTexts(c.color), c.texts);
    }
}

// The level number (36) and the bonus line (14) keep their shadows at the same share of their
// size: a fixed shift would double the small line.
TEST_F(BonusOverlay, ShadowsLieAtTheSameShareOfEachTextsSize) {
    openAndEnter(SceneBonusLevelClear::kName, {{"levelUpBonus", 10000}});
    const auto texts = overlayObjects<Text>(Kind::Text);
    ASSERT_EQ(texts.size(), 4u);
    // Each share is the shift to the right divided by the font size. The check inside the loop
    // makes the downward shift equal to it in board units, so comparing x is enough.
    std::vector<double> shares;
    for (std::size_t k = 1; k < texts.size(); k += 2) {
        const Text& shadow = *texts[k - 1];
        const Text& text = *texts[k];
        EXPECT_NEAR((shadow.x - text.x) / app->services().board.xScale,
                    (shadow.y - text.y) / app->services().board.yScale, 1e-9);
        shares.push_back((shadow.x - text.x) / text.fontSize());
    }
    EXPECT_EQ(texts[3]->text(), "Bonus: 10,000");
    EXPECT_NEAR(shares[0], shares[1], 1e-9);
    EXPECT_LT((texts[2]->x - texts[3]->x) / app->services().board.xScale, 1.0)
        << "the bonus line's shadow lies under a board unit away";
}

TEST_F(BonusOverlay, DimsTheScreenUnderItsPictureTextsAndSparkles) {
    const auto& board = app->services().board;
    const ScreenMetrics& screen = app->graphics().metrics();
    for (const auto& [overlay, stay, g] : kOverlays) {
        SCOPED_TRACE(overlay);
        open(overlay);
        const auto& layers = app->scenes().overlay()->view().children();
        // One dim layer, one picture, the texts with their shadows, and the sparkles: level clear
        // has 2 + 4 + 16 = 22 children, the plain free spin overlay 2 + 2 + 0 = 4.
        ASSERT_EQ(layers.size(), 2 + overlayObjects<Text>(Kind::Text).size() + g * g);
        ASSERT_EQ(layers[0]->kind(), Kind::Rect);
        const auto& dim = static_cast<const Rect&>(*layers[0]);
        EXPECT_TRUE(sameColor(dim.fill, Color{0, 0, 0, 0.3}));
        // The dim layer is measured against the visible screen and not the board, so any strips
        // beside the board are darkened too.
        EXPECT_NEAR(dim.width() * dim.xScale, screen.visibleWidth, 1e-9);
        EXPECT_NEAR(dim.height() * dim.yScale, screen.visibleHeight, 1e-9);
        EXPECT_NEAR(dim.x, screen.visibleLeft + screen.visibleWidth / 2, 1e-9);
        EXPECT_NEAR(dim.y, screen.visibleTop + screen.visibleHeight / 2, 1e-9);
        ASSERT_EQ(layers[1]->kind(), Kind::Image);
        EXPECT_EQ(layers[1]->xScale, board.xScale);
        EXPECT_EQ(layers[1]->yScale, board.yScale);
        for (const Sprite* sparkle : overlayObjects<Sprite>(Kind::Sprite)) {
            EXPECT_EQ(sparkle->xScale, 1.6 * board.mScale);
            EXPECT_EQ(sparkle->sheet()->numFrames, 20);
            EXPECT_EQ(sparkle->sheet()->frameWidth, 192);
        }
        EXPECT_EQ(layers.back()->kind(), g ? Kind::Sprite : Kind::Text);
    }
}

TEST_F(BonusOverlay, ClosesByItselfAFixedTimeAfterEntry) {
    for (const auto& [overlay, stay, g] : kOverlays) {
        SCOPED_TRACE(overlay);
        const double created = open(overlay);
        EXPECT_NEAR(finishOpening() - created, 150, kFrameMs);  // counted after the opening zoom
        // Stops a frame and 1 ms short of the stay; the next advance ends a frame less 1 ms past
        // it. The pair brackets the close without relying on the exact frame.
        app->advance(stay - kFrameMs - 1);
        EXPECT_TRUE(shows(overlay));
        app->advance(2 * kFrameMs);
        EXPECT_EQ(app->scenes().overlay(), nullptr);
        EXPECT_EQ(app->scenes().currentName(), kBoard);
    }
}

TEST_F(BonusOverlay, EachClosesItselfAfterItsStayAndTellsTheBoardOnce) {
    for (const auto& [overlay, stay, g] : kOverlays) {
        SCOPED_TRACE(overlay);
        int closed = 0;
        open(overlay, SceneParams::object(), [&closed] { ++closed; });
        finishOpening();
        app->advance(stay - kFrameMs - 1);
        EXPECT_TRUE(shows(overlay));
        EXPECT_EQ(closed, 0);
        app->advance(2 * kFrameMs);
        ASSERT_FALSE(shows(overlay));
        app->advance(500);
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(BonusOverlay, LevelClearLogsTheLevelByTensOnEntry) {
    // The level is the score in hundreds rounded up, and the second event rounds it down to tens:
    // 900 gives 9 and so 0, 900.01 gives 10, 2001 gives 21 and so 20.
    const std::vector<std::pair<double, std::string>> cases{
        {0, "LevelUp0"}, {900, "LevelUp0"}, {900.01, "LevelUp10"}, {1000, "LevelUp10"}, {2001, "LevelUp20"}};
    for (const auto& [score, byTens] : cases) {
        SCOPED_TRACE(score);
        events.clear();
        gameSettings.totalScore = score;
        open(SceneBonusLevelClear::kName);
        EXPECT_TRUE(events.empty());  // not before entry
        finishOpening();
        EXPECT_EQ(events, (std::vector<std::string>{"LevelUp", byTens}));
    }
}

TEST_F(BonusOverlay, LevelClearAsksForAnInterstitialAt2600MsAndStaysOn) {
    openAndEnter(SceneBonusLevelClear::kName);
    app->advance(2600 - kFrameMs - 1);
    EXPECT_EQ(log.count("interstitial requested: LevelUp"), 0);
    app->advance(2 * kFrameMs);
    EXPECT_EQ(log.count("interstitial requested: LevelUp"), 1);
    EXPECT_TRUE(shows(SceneBonusLevelClear::kName));
    // Afterwards about 4600 ms have passed since entry, beyond the 4000 ms stay, so the count
    // without a reason also shows that closing asks for none.
    app->advance(2000);
    EXPECT_EQ(log.count("interstitial requested"), 1);
}

TEST_F(BonusOverlay, TheOtherAnnouncementsLogNothingAndAskForNoAdvertisement) {
    for (const char* overlay : {SceneBonusFreeSpin::kName, SceneBonusFreeSpinTotalWin::kName,
                                SceneBonusJackpot::kName, SceneBonusMegaWin::kName}) {
        openAndEnter(overlay);
        // Longer than the longest of these four stays, 3000 ms, so the close is covered as well as
        // the entry.
        app->advance(3100);
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(log.count("interstitial requested"), 0);
}

TEST_F(BonusOverlay, SparklesAreDrawnWithinTheirCellsFromTheCosmeticStream) {
    // Cell edges in board units, truncated toward zero; within a row the
    // sparkles take the columns 1 .. g - 1, then 0.
    const std::map<int, std::pair<std::vector<int>, std::vector<int>>> edges{
        {3, {{-213, -71, 71, 213}, {-120, -40, 40, 120}}},
        {4, {{-232, -116, 0, 116, 232}, {-130, -65, 0, 65, 130}}}};
    for (const auto& [overlay, stay, g] : kOverlays) {
        if (g == 0)
            continue;
        SCOPED_TRACE(overlay);
        const auto& [xs, ys] = edges.at(g);
        std::set<std::pair<double, double>> firstPlaces;
        for (int opening = 0; opening < 12; ++opening) {
            // A copy taken before opening yields the value the gameplay stream should give next;
            // had a sparkle taken a draw from that stream, the two would differ.
            Rng gameplay = app->services().gameplay;
            open(overlay);
            EXPECT_EQ(app->services().gameplay.next(), gameplay.next());
            const auto sparkles = overlayObjects<Sprite>(Kind::Sprite);
            ASSERT_EQ(sparkles.size(), static_cast<std::size_t>(g * g));
            for (int i = 1; i <= g * g; ++i) {
                const Point at = boardOffset(*sparkles[i - 1]);
                // The column comes from i and the row from i - 1. With g = 3, i = 1 is column 1 of
                // row 0, x from -71 to 71, and i = 3 is column 0 of row 0, x from -213 to -71.
                const int c = i % g, r = (i - 1) / g;
                EXPECT_NEAR(at.x, std::round(at.x), 1e-9);
                EXPECT_NEAR(at.y, std::round(at.y), 1e-9);
                EXPECT_GE(at.x, xs[c] - 1e-9) << i;
                EXPECT_LE(at.x, xs[c + 1] + 1e-9) << i;
                EXPECT_GE(at.y, ys[r] - 1e-9) << i;
                EXPECT_LE(at.y, ys[r + 1] + 1e-9) << i;
            }
            firstPlaces.insert({sparkles[0]->x, sparkles[0]->y});
        }
        EXPECT_GT(firstPlaces.size(), 6u);  // drawn afresh at every opening
    }
}

TEST_F(BonusOverlay, SparklesStartOneAfterAnotherFromCreation) {
    struct Case {
        const char* overlay;
        int g;
        double firstMs, stepMs;
    };
    // A step is the last delay divided by the number of gaps: 16 sparkles have 15 gaps, and
    // 2390.625 / 15 is 159.375 ms. Level clear waits one step first, so its last sparkle starts at
    // 112.5 * 16 = 1800 ms.
    const std::vector<Case> cases{{SceneBonusFreeSpinTotalWin::kName, 3, 0, 1511.11 / 8},
                                  {SceneBonusJackpot::kName, 4, 0, 2390.625 / 15},
                                  {SceneBonusMegaWin::kName, 4, 0, 2390.625 / 15},
                                  {SceneBonusLevelClear::kName, 4, 112.5, 112.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlay);
        const double created = open(c.overlay);
        const auto sparkles = overlayObjects<Sprite>(Kind::Sprite);
        ASSERT_EQ(sparkles.size(), static_cast<std::size_t>(c.g * c.g));
        std::vector<double> started(sparkles.size(), -1);
        const double last = c.firstMs + c.stepMs * (c.g * c.g - 1);
        while (app->now() < created + last + 2 * kFrameMs) {  // the overlay is still up
            for (std::size_t k = 0; k < sparkles.size(); ++k) {
                if (started[k] < 0 && sparkles[k]->isPlaying())
                    started[k] = app->now() - created;
                if (started[k] < 0) {
                    EXPECT_EQ(sparkles[k]->frame(), 1);  // the first frame until it starts
                }
            }
            app->step();
        }
        for (int i = 1; i <= c.g * c.g; ++i) {
            const double delay = c.firstMs + c.stepMs * (i - 1);
            // Polling once a frame sees a start up to a frame late, hence the upper bound; 0.01
            // absorbs rounding.
            EXPECT_GE(started[i - 1], delay - 0.01) << i;
            EXPECT_LE(started[i - 1], delay + kFrameMs + 0.01) << i;
        }
        // The first sparkle starts by about 112.5 ms and is done near 912.5 ms, well before the
        // loop ends past 1511 ms.
        EXPECT_FALSE(sparkles.front()->isPlaying());  // once through, in 800 ms
        EXPECT_EQ(sparkles.front()->frame(), 20);
    }
}

TEST_F(BonusOverlay, TheBoardBelowTakesNoTouchesWhileOneIsShown) {
    const auto tap = [this] {
        app->touch(1, TouchPhase::Began, {240, 160});
        app->touch(1, TouchPhase::Ended, {240, 160});
    };
    tap();
    ASSERT_EQ(boardTouches, 1);
    openAndEnter(SceneBonusMegaWin::kName);
    tap();
    app->advance(1000);
    tap();
    EXPECT_EQ(boardTouches, 1);
    EXPECT_TRUE(shows(SceneBonusMegaWin::kName));  // touches do not dismiss it
    // The 1000 and 2100 ms together pass the 3000 ms stay, so the last tap reaches the board
    // again.
    app->advance(2100);
    tap();
    EXPECT_EQ(boardTouches, 2);
}

}  // namespace
}  // namespace kelvarro
