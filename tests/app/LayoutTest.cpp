// Every scene and overlay laid out at the window shapes the game is drawn
// for, and at one beyond them, with the largest numbers its texts can show:
// read from the display tree, every text lies inside its box and inside the
// visible area and runs into no other text and under no button, and no two
// buttons a player can see overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "app/GameWorld.h"
#include "core/GlobalVariable.h"
#include "core/RecallStore.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "runtime/Graphics.h"
#include "runtime/Text.h"
#include "runtime/Widgets.h"

namespace kelvarro {
namespace {

constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
// The widest number a boxed text can be asked to show.
const std::string kWidest = "-9,223,372,036,854,775,808";

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"16:9", 1280, 720}, {"4:3", 960, 720}, {"2:1", 1280, 640}, {"21:9", 1680, 720}};

struct Box {
    double left, top, right, bottom;
    bool inside(const Box& outer, double slack) const {
        return left >= outer.left - slack && top >= outer.top - slack && right <= outer.right + slack &&
               bottom <= outer.bottom + slack;
    }
    bool overlaps(const Box& other, double slack) const {
        return std::min(right, other.right) - std::max(left, other.left) > slack &&
               std::min(bottom, other.bottom) - std::max(top, other.top) > slack;
    }
    std::string str() const {
        return "(" + std::to_string(left) + ", " + std::to_string(top) + ") - (" + std::to_string(right) +
               ", " + std::to_string(bottom) + ")";
    }
};

// The content-space bounds of a rectangle of the object's own space.
Box boundsOf(const DisplayObject& o, double x0, double y0, double x1, double y1) {
    const Affine world = o.worldTransform();
    Box b{1e30, 1e30, -1e30, -1e30};
    for (const Point corner : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) {
        const Point p = world.apply(corner);
        b = {std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x), std::max(b.bottom, p.y)};
    }
    return b;
}
Box drawnBounds(const DisplayObject& o) {
    return boundsOf(o, 0, 0, o.width(), o.height());
}
// A text's box, anchored as the text is; open sides reach far.
Box fitBoxOf(const Text& t) {
    constexpr double kOpen = 1e6;
    const double w = t.fitWidth() > 0 ? t.fitWidth() : kOpen, h = t.fitHeight() > 0 ? t.fitHeight() : kOpen;
    const double ax = t.anchorX * t.width(), ay = t.anchorY * t.height();
    return boundsOf(t, ax - t.anchorX * w, ay - t.anchorY * h, ax + (1 - t.anchorX) * w,
                    ay + (1 - t.anchorY) * h);
}

bool shown(const DisplayObject& o) {
    for (const DisplayObject* at = &o; at; at = at->parent()) {
        if (!at->isVisible || at->alpha <= 0)
            return false;
    }
    return true;
}

// The faults of one tree: texts out of their box or of the visible area,
// buttons over one another.
std::vector<std::string> faultsOf(DisplayObject& root, const Box& visible, bool stressBoxes) {
    constexpr double kSlack = 0.5;  // content units: a third of a pixel at 720 lines
    std::vector<std::string> faults;
    std::vector<std::pair<std::string, Box>> buttons, texts;
    forEachObject(root, [&](DisplayObject& o) {
        if (!shown(o))
            return;
        if (o.kind() == Kind::Text) {
            auto& text = static_cast<Text&>(o);
            if (text.text().empty())
                return;
            if (stressBoxes && (text.fitWidth() > 0 || text.fitHeight() > 0))
                text.setText(kWidest);
            const Box drawn = drawnBounds(text);
            if (!drawn.inside(fitBoxOf(text), kSlack))
                faults.push_back("text \"" + text.text() + "\" " + drawn.str() + " leaves its box " +
                                 fitBoxOf(text).str());
            if (!drawn.inside(visible, kSlack))
                faults.push_back("text \"" + text.text() + "\" " + drawn.str() + " leaves the screen " +
                                 visible.str());
            texts.emplace_back(text.text(), drawn);
        } else if (o.kind() == Kind::Button) {
            const auto& button = static_cast<const Button&>(o);
            const Box drawn = drawnBounds(button);
            if (drawn.overlaps(visible, 0))
                buttons.emplace_back(button.id, drawn);
        }
    });
    // Two texts never run into each other (a text's shadow says what it does).
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (texts[i].first != texts[j].first && texts[i].second.overlaps(texts[j].second, kSlack))
                faults.push_back("texts \"" + texts[i].first + "\" " + texts[i].second.str() + " and \"" +
                                 texts[j].first + "\" " + texts[j].second.str() + " overlap");
        }
    }
    // A text may be a button's label, centred on it, but never runs under one.
    for (const auto& [text, drawn] : texts) {
        const Point centre{(drawn.left + drawn.right) / 2, (drawn.top + drawn.bottom) / 2};
        for (const auto& [id, button] : buttons) {
            const bool label = centre.x > button.left && centre.x < button.right && centre.y > button.top &&
                               centre.y < button.bottom;
            if (!label && drawn.overlaps(button, kSlack))
                faults.push_back("text \"" + text + "\" " + drawn.str() + " runs under button " + id + " " +
                                 button.str());
        }
    }
    // A small button wholly on a large one (a close button on a picture that
    // takes taps, as the full-page ad has) sits on it by design.
    const auto onTop = [](const Box& small, const Box& large) {
        const auto area = [](const Box& b) { return (b.right - b.left) * (b.bottom - b.top); };
        return small.inside(large, 0) && 4 * area(small) <= area(large);
    };
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const Box &a = buttons[i].second, &b = buttons[j].second;
            if (a.overlaps(b, kSlack) && !onTop(a, b) && !onTop(b, a))
                faults.push_back("buttons " + buttons[i].first + " " + buttons[i].second.str() + " and " +
                                 buttons[j].first + " " + buttons[j].second.str() + " overlap");
        }
    }
    return faults;
}

// A record with the largest numbers and every line of the jaguar's won.
nlohmann::json fullestRecall() {
    nlohmann::json lines = nlohmann::json::array();
    for (int line = 1; line <= 50; ++line)
        lines.push_back(line);
    return {{"n", kMost},
            {"time", 1'700'000'000},
            {"machine", "SceneBoardJaguar"},
            {"kind", "paid"},
            {"bet", 500'000'000},
            {"boost", 5},
            {"winningLines", lines},
            {"win", kMost},
            {"parts",
             {{"lines", kMost},
              {"superSpin", kMost},
              {"freeSpins", kMost},
              {"jackpot", kMost},
              {"levelUp", kMost}}},
            {"bonus", kMost},
            {"balanceBefore", kMost},
            {"balanceAfter", kMost},
            {"gemsBefore", kMost},
            {"gemsAfter", kMost},
            {"resumed", true}};
}

struct Fullest : test::GameWorld {
    Fullest(const Shape& shape, const std::string& scene) {
        AppOptions o;
        o.width = shape.width;
        o.height = shape.height;
        o.device.wallClockStart = 1'700'000'000;
        o.device.country = "US";
        makeApp(o);
        GameSettings s = createDefaultSettings(1'700'000'000);
        s.totalAmount = kMost;
        s.totalGem = kMost;
        s.totalScore = 1e15;
        s.lineMultiplier = GlobalVariable::MaxLineMultiplier;
        s.startTime = s.menuBonusStartTime = 1'700'000'000;  // the countdowns at their longest
        s.pirateJackpot.amount = kMost;
        s.pirateJackpot.number = kMost;
        s.pirateJackpot.total = kMost;
        for (MachineId id : {MachineId::Pirate, MachineId::Jaguar, MachineId::Deer})
            s.unlockStage.of(id) = true;
        store.save(s);
        start(store, scene);
        app->services().recall->add(fullestRecall());
        app->settle();
    }
    ~Fullest() { app.reset(); }
    std::vector<std::string> faults(bool stressBoxes) {
        const ScreenMetrics& m = app->graphics().metrics();
        const Box visible{m.visibleLeft, m.visibleTop, m.visibleLeft + m.visibleWidth,
                          m.visibleTop + m.visibleHeight};
        if (app->alerts().isOpen())  // drawn over everything: the stage's topmost layer
            return faultsOf(*app->stage().children().back(), visible, stressBoxes);
        Scene* top = app->scenes().overlay() ? app->scenes().overlay() : app->scenes().current();
        return faultsOf(top->view(), visible, stressBoxes);
    }
    MemorySettingsStore store;
};

struct Case {
    const char* scene;    // built first
    const char* overlay;  // then opened over it, when given
    nlohmann::json params;
    bool alert = false;  // then an alert over all, with the game's longest answers
};

const nlohmann::json kMostParams = {
    {"freeSpinNumber", kMost}, {"freeSpinTotalWin", kMost}, {"levelUpBonus", kMost}};

const std::vector<Case> kCases = {
    {"SceneMenu", nullptr, {}},
    {"SceneBoardPirate", nullptr, {}},
    {"SceneBoardJaguar", nullptr, {}},
    {"SceneBoardDeer", nullptr, {}},
    {"SceneMenu", "SceneOption", {}},
    {"SceneMenu", "SceneRecall", {}},
    {"SceneMenu", "SceneSummary", {}},
    {"SceneMenu", "SceneBuyCoins", {}},
    {"SceneMenu", "SceneBuyGems", {}},
    {"SceneBoardPirate", "SceneAutoplay", {}},
    {"SceneBoardPirate", "SceneInfoPirate", {}},
    {"SceneBoardJaguar", "SceneInfoJaguar", {}},
    {"SceneBoardDeer", "SceneInfoDeer", {}},
    {"SceneBoardPirate", "SceneBonusFreeSpin", kMostParams},
    {"SceneBoardPirate", "SceneBonusFreeSpinTotalWin", kMostParams},
    {"SceneBoardPirate", "SceneBonusJackpot", kMostParams},
    {"SceneBoardPirate", "SceneBonusLevelClear", kMostParams},
    {"SceneBoardPirate", "SceneBonusMegaWin", kMostParams},
    {"SceneLoadingPage", nullptr, {}},
    {"SceneMenu",
     "SceneAd",
     {{"adArray", {{"picture", "assets/advertising/slotomaniaFullPage.jpg"}, {"link", ""}}},
      {"adId", "slotomania"},
      {"adType", "zarudi"}}},
    {"SceneBoardJaguar", nullptr, {}, true},
};

std::string caseName(const Case& c) {
    if (c.alert)
        return "Alert";
    return c.overlay ? c.overlay : c.scene;
}

// Each scene at each shape on its own, so that none takes long.
class Layout : public ::testing::TestWithParam<std::tuple<Case, Shape>> {};

TEST_P(Layout, FitsWithTheLargestNumbers) {
    const auto& [c, shape] = GetParam();
    Fullest w(shape, c.scene);
    if (c.overlay)
        w.app->scenes().showOverlay(c.overlay, SceneOptions{"", 0, c.params});
    if (c.alert) {
        w.app->alerts().show("Notice",
                             "A spin left under way could not be read and was set aside; its bet of " +
                                 kWidest + " coins was paid back. Please give us a 5-Star Rating!",
                             {"Rate", "Remind Me Later", "No, Thanks"});
    }
    w.app->advance(1500);  // what the scene or overlay brings in has come in
    ASSERT_EQ(w.log.count("missing picture"), 0) << "the check needs the game's own pictures";
    // KELVARRO_LAYOUT_SHOTS=DIR keeps a picture of each, to look at.
    if (const char* shots = std::getenv("KELVARRO_LAYOUT_SHOTS")) {
        w.app->draw();
        std::string shapeName = shape.name;
        std::replace(shapeName.begin(), shapeName.end(), ':', 'x');
        w.app->graphics().saveScreenshot(std::string(shots) + "/" + caseName(c) + "-" + shapeName + ".png");
    }
    for (const bool stress : {false, true}) {
        for (const std::string& fault : w.faults(stress))
            ADD_FAILURE() << fault << (stress ? " (with the widest number)" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Layout,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kShapes)),
                         [](const ::testing::TestParamInfo<std::tuple<Case, Shape>>& info) {
                             std::string shape = std::get<1>(info.param).name;
                             std::replace(shape.begin(), shape.end(), ':', 'x');
                             return caseName(std::get<0>(info.param)) + "At" + shape;
                         });

}  // namespace
}  // namespace kelvarro
