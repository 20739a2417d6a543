// The desktop window: the pointer and the wheel, minimising and restoring,
// and what a resize does to the picture and the layout.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/Fonts.h"
#include "runtime/Script.h"
#include "runtime/Shapes.h"
#include "runtime/TestApp.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"
#include "runtime/Widgets.h"

namespace kelvarro {
namespace {

using test::LambdaScene;
using test::LogLines;

class Desktop : public ::testing::Test {
  protected:
    void SetUp() override {
        app = test::makeApp(log);
        ASSERT_TRUE(app->ok()) << app->error();
        app->scenes().registerScene("A", [this](Services& s) {
            auto scene = std::make_unique<LambdaScene>(s, "A", nullptr);
            if (setup)
                setup(*scene);
            return scene;
        });
    }
    void start() {
        app->scenes().gotoScene("A");
        app->settle();
    }
    std::shared_ptr<Button> button(LambdaScene& scene, const std::string& id, Point at) {
        auto b = scene.view().add<Button>(id, 40, 40, Color{1, 1, 1, 1}, Color{0, 0, 0, 1});
        b->setPosition(at.x, at.y);
        return b;
    }

    test::LogLines log;
    std::unique_ptr<App> app;
    std::function<void(LambdaScene&)> setup;
};

TEST_F(Desktop, TheHandShowsOnlyOverALiveButtonOnTop) {
    std::shared_ptr<ScrollView> strip;
    setup = [&](LambdaScene& s) {
        button(s, "Live", {60, 60});
        button(s, "Off", {160, 60})->setEnabled(false);
        button(s, "Hidden", {260, 60})->isVisible = false;
        button(s, "Faded", {360, 60})->alpha = 0;
        button(s, "Under", {60, 200});
        auto cover = s.view().add<Rect>(60, 60, Color{0, 0, 0, 1});  // takes touches above "Under"
        cover->setPosition(60, 200);
        cover->setTouchListener([](const TouchEvent&) { return true; });
    };
    start();
    struct Case {
        Point at;
        bool hand;
    };
    const std::vector<Case> cases = {{{60, 60}, true},   {{79, 79}, true},   {{85, 60}, false},
                                     {{160, 60}, false}, {{260, 60}, false}, {{360, 60}, false},
                                     {{60, 200}, false}, {{440, 300}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(app->liveButtonAt(c.at), c.hand) << c.at.x << "," << c.at.y;

    app->alerts().show("Notice", "A message", {"OK"});
    app->settle();
    EXPECT_FALSE(app->liveButtonAt({60, 60}));  // the alert is on top of everything
}

TEST_F(Desktop, TheWheelScrollsTheScrollViewUnderThePointerWithinItsMargins) {
    std::shared_ptr<ScrollView> strip;
    setup = [&](LambdaScene& s) {
        strip = s.view().add<ScrollView>(200, 100);
        strip->setPosition(0, 100);
        strip->scrollWidth = 500;
        auto card = strip->content().add<Button>("Card", 40, 40, Color{1, 1, 1, 1}, Color{0, 0, 0, 1});
        card->setPosition(20, 50);
        button(s, "Outside", {300, 150});
    };
    start();
    int scrolls = 0;
    strip->onScroll = [&](ScrollView&) { ++scrolls; };

    EXPECT_TRUE(app->wheel({100, 150}, 0, -1));  // wheel down: on along the strip
    EXPECT_DOUBLE_EQ(strip->scrollX(), -strip->wheelStep);
    EXPECT_TRUE(app->wheel({20, 150}, 0, -2.5));  // over a card in the strip, half notches count
    EXPECT_DOUBLE_EQ(strip->scrollX(), -3.5 * strip->wheelStep);
    EXPECT_TRUE(app->wheel({100, 150}, -1, 0));  // tilted left: back
    EXPECT_DOUBLE_EQ(strip->scrollX(), -2.5 * strip->wheelStep);
    EXPECT_TRUE(app->wheel({100, 150}, 0, -100));
    EXPECT_DOUBLE_EQ(strip->scrollX(), 200 - 500);  // stops at the end
    EXPECT_TRUE(app->wheel({100, 150}, 0, 100));
    EXPECT_DOUBLE_EQ(strip->scrollX(), 0);
    EXPECT_EQ(scrolls, 5);

    EXPECT_FALSE(app->wheel({300, 150}, 0, -1));  // a button outside the strip
    EXPECT_FALSE(app->wheel({300, 40}, 0, -1));   // nothing there at all
    EXPECT_DOUBLE_EQ(strip->scrollX(), 0);
}

TEST_F(Desktop, MinimisedTheClockStandsStillAndRestoringRunsTheResumeHandlersOnce) {
    int fired = 0, resumes = 0;
    std::shared_ptr<Rect> box;
    setup = [&](LambdaScene& s) {
        box = s.view().add<Rect>(10, 10, Color{1, 1, 1, 1});
        s.timer(1000, [&] { ++fired; });
    };
    start();
    app->device().onResume([&] { ++resumes; });
    TweenParams params;
    params.time = 1000;
    params.to.x = 100;
    app->tweens().to(box, std::move(params));
    app->advance(500);
    const double clock = app->now(), x = box->x;

    auto run = [&](const std::string& line) {
        std::string error;
        auto command = parseScriptLine(line, 1, error);
        ASSERT_TRUE(command) << error;
        std::ostringstream err;
        ASSERT_EQ(ScriptRunner(*app, err).execute(*command), ScriptRunner::Continue) << err.str();
    };
    run("restore");  // not minimised: nothing to return from
    EXPECT_EQ(resumes, 0);
    run("minimise");
    run("minimise");
    run("wait 60000");
    EXPECT_EQ(app->now(), clock);
    EXPECT_EQ(box->x, x);
    EXPECT_EQ(fired, 0);
    run("restore");
    run("restore");
    EXPECT_EQ(resumes, 1);
    run("wait 520");
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(box->x, 100);
    EXPECT_EQ(log.count("the game is paused"), 1);

    std::string error;
    EXPECT_FALSE(parseScriptLine("minimise 5000", 1, error));
    EXPECT_EQ(error, "minimise takes 0 argument(s), got 1");
}

TEST(Window, AResizeRedrawsSharpAtTheNewSizeAndTheNextSceneLaysOutForTheNewShape) {
    test::LogLines log;
    AppOptions o;
    o.software = true;  // a real window on the dummy video driver
    o.vsync = false;
    App app(o, log.log());
    ASSERT_TRUE(app.ok()) << app.error();
    ASSERT_NE(app.graphics().window(), nullptr);
    std::shared_ptr<Text> label;
    for (const char* name : {"A", "B"}) {
        app.scenes().registerScene(name, [&](Services& s) {
            auto scene = std::make_unique<LambdaScene>(s, "A", nullptr);
            auto red = scene->view().add<Rect>(kContentWidth, kContentHeight, Color{1, 0, 0, 1});
            red->anchorX = red->anchorY = 0;
            label = scene->view().add<Text>(s.graphics.fonts(), "Coins", "font", 12, Color{1, 1, 1, 1});
            return scene;
        });
    }
    app.scenes().gotoScene("A");
    app.settle();
    const double before = label->picture()->pixelWidth;

    SDL_SetWindowSize(app.graphics().window(), 960, 720);  // from 16:9 to 4:3
    app.pumpEvents();
    const ScreenMetrics& m = app.graphics().metrics();
    EXPECT_EQ(m.pixelWidth, 960);
    EXPECT_DOUBLE_EQ(m.scale, 2);  // the 16:9 layout whole, as large as fits
    EXPECT_NEAR(label->picture()->pixelWidth, before * 2 / (1280 / 480.0), 2);
    app.draw();
    const auto red = [&](int x, int y) { return app.graphics().readPixel(x, y).r; };
    EXPECT_EQ(red(480, 45), 0);    // the bar above
    EXPECT_EQ(red(480, 675), 0);   // and below
    EXPECT_EQ(red(10, 360), 255);  // the layout, edge to edge
    EXPECT_DOUBLE_EQ(app.services().board.xScale, 0.75);

    app.scenes().gotoScene("B");
    app.settle();
    EXPECT_DOUBLE_EQ(app.graphics().metrics().scale, 2.25);  // the next scene fills the 4:3 window
    EXPECT_NEAR(app.services().board.yScale, 320.0 / 360, 1e-9);
    EXPECT_NEAR(app.services().board.xScale, 960 / 2.25 / 640, 1e-9);
    app.draw();
    EXPECT_EQ(red(480, 45), 255);
    const auto state = app.graphics().windowState();
    EXPECT_EQ(state.width, 960);
    EXPECT_EQ(state.height, 720);
    EXPECT_FALSE(state.fullscreen);
}

TEST(Window, TheNextSceneInAWindowBeyondTheShapesKeepsBarsBesideTheNearestShape) {
    struct Case {
        int w, h;
        double visibleW, visibleH;
        Point bar, art;  // a pixel of a bar, one of the layout
    };
    const std::vector<Case> cases = {
        {1270, 300, 480, 240, {20, 150}, {635, 150}},           // wider than 2:1: bars at the sides
        {760, 740, 320 * 4.0 / 3, 320, {380, 20}, {380, 370}},  // squarer than 4:3: above and below
        {1260, 540, 480, 240, {30, 270}, {630, 270}},           // 7:3
        {1280, 720, 480, 270, {-1, -1}, {640, 5}},              // back to 16:9: filled again
    };
    LogLines log;
    AppOptions o;
    o.software = true;
    o.vsync = false;
    App app(o, log.log());
    ASSERT_TRUE(app.ok()) << app.error();
    // A scene of its own for each shape: one already loaded is not built again.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        app.scenes().registerScene("S" + std::to_string(i), [&](Services& s) {
            auto scene = std::make_unique<LambdaScene>(s, "S", nullptr);
            auto red = scene->view().add<Rect>(kContentWidth, kContentHeight, Color{1, 0, 0, 1});
            red->anchorX = red->anchorY = 0;
            return scene;
        });
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SDL_SetWindowSize(app.graphics().window(), c.w, c.h);
        app.pumpEvents();
        app.scenes().gotoScene("S" + std::to_string(i));
        app.settle();
        const ScreenMetrics& m = app.graphics().metrics();
        EXPECT_NEAR(m.visibleWidth, c.visibleW, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(m.visibleHeight, c.visibleH, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(app.services().board.xScale / app.services().board.yScale,
                    (c.visibleW / 640) / (c.visibleH / 360), 1e-9);
        app.draw();
        if (c.bar.x >= 0) {
            EXPECT_EQ(app.graphics().readPixel(int(c.bar.x), int(c.bar.y)).r, 0) << c.w << "x" << c.h;
        }
        EXPECT_EQ(app.graphics().readPixel(int(c.art.x), int(c.art.y)).r, 255) << c.w << "x" << c.h;
    }
}

TEST(ScreenMetrics, AWindowOfANewShapeShowsTheOldLayoutWholeBetweenBars) {
    struct Case {
        int w, h;
        double layoutW, layoutH;
        double scale;
        SDL_Rect shown;
    };
    const std::vector<Case> cases = {
        {1280, 720, 480, 270, 1280 / 480.0, {0, 0, 1280, 720}},   // the shape laid out for
        {1920, 1080, 480, 270, 4, {0, 0, 1920, 1080}},            // larger, the same shape: fills
        {960, 720, 480, 270, 2, {0, 90, 960, 540}},               // 4:3: bars above and below
        {2560, 720, 480, 270, 720 / 270.0, {640, 0, 1280, 720}},  // very wide: bars at the sides
        {960, 720, 960 / 2.25, 320, 2.25, {0, 0, 960, 720}},      // 4:3 laid out for 4:3
    };
    for (const auto& c : cases) {
        const ScreenMetrics m = computeMetrics(c.w, c.h, c.layoutW, c.layoutH);
        EXPECT_NEAR(m.scale, c.scale, 1e-9) << c.w << "x" << c.h;
        const SDL_Rect r = visiblePixels(m);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}),
                  (std::vector<int>{c.shown.x, c.shown.y, c.shown.w, c.shown.h}))
            << c.w << "x" << c.h;
        // The content's centre stays in the window's centre.
        const Point centre = m.toPixels({kContentWidth / 2, kContentHeight / 2});
        EXPECT_NEAR(centre.x, c.w / 2.0, 1e-9);
        EXPECT_NEAR(centre.y, c.h / 2.0, 1e-9);
    }
    // Without a layout of its own the content fills the window as before.
    const ScreenMetrics fill = computeMetrics(960, 720);
    EXPECT_NEAR(fill.scale, 2.25, 1e-9);
    EXPECT_NEAR(fill.visibleWidth, 960 / 2.25, 1e-9);
    EXPECT_NEAR(fill.visibleHeight, 320, 1e-9);
}

TEST(ScreenMetrics, AWindowLaysOutForItsOwnShapeWithinTheShapesTheGameIsDrawnFor) {
    struct Case {
        int w, h;
        double visibleW, visibleH;
    };
    const std::vector<Case> cases = {
        {1280, 720, 480, 270},             // 16:9
        {1920, 1200, 480, 300},            // 16:10
        {960, 720, 320 * 4.0 / 3, 320},    // 4:3, the narrowest
        {1000, 1000, 320 * 4.0 / 3, 320},  // square: as 4:3, bars above and below
        {720, 1280, 320 * 4.0 / 3, 320},   // portrait: the same
        {2000, 1000, 480, 240},            // 2:1, the widest
        {3440, 1000, 480, 240},            // wider: as 2:1, bars at the sides
    };
    for (const auto& c : cases) {
        const VisibleArea area = visibleAreaFor(c.w, c.h);
        EXPECT_NEAR(area.width, c.visibleW, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(area.height, c.visibleH, 1e-9) << c.w << "x" << c.h;
    }
    // Within the range the layout fills the window exactly as the plain fill does.
    const ScreenMetrics fill = computeMetrics(1280, 720);
    EXPECT_EQ(visibleAreaFor(1280, 720).height, fill.visibleHeight);
}

TEST(Texts, AfterTheScaleChangesATextIsRenderedAgainAtTheNewPixelSize) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        Fonts fonts(renderer, 2, Log::silent());
        Text text(fonts, "Coins 300,000", "font", 12, Color{1, 1, 1, 1});
        const double width = text.width();
        const Texture* before = text.picture();
        text.refresh();  // nothing changed: the same picture
        EXPECT_EQ(text.picture(), before);
        ASSERT_GT(width, 0);
        const int pixels = before->pixelWidth;

        fonts.setPixelScale(4);
        text.refresh();
        EXPECT_NEAR(text.width(), width, width * 0.05);                     // the same size in the layout...
        EXPECT_NEAR(text.picture()->pixelWidth, 2 * pixels, pixels * 0.1);  // ...from twice the pixels
        text.setText("Coins 300,000");                                      // and it stays so
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// A window (on the dummy video driver here) names its class after the desktop entry,
// takes the game's icon, keeps a floor under its size, and Ctrl+Q ends its loop.
TEST(Window, IdentifiesItselfKeepsAMinimumSizeAndCtrlQQuits) {
    LogLines log;
    AppOptions o;
    o.software = true;
    o.vsync = false;
    App app(o, log.log());
    ASSERT_TRUE(app.ok()) << app.error();
    EXPECT_STREQ(std::getenv("SDL_VIDEO_X11_WMCLASS"), kDesktopAppId);
    EXPECT_STREQ(std::getenv("SDL_VIDEO_WAYLAND_WMCLASS"), kDesktopAppId);
    EXPECT_EQ(log.count("missing picture"), 0);  // the icon was there
    int w = 0, h = 0;
    SDL_GetWindowMinimumSize(app.graphics().window(), &w, &h);
    EXPECT_EQ(w, kMinWindowWidth);
    EXPECT_EQ(h, kMinWindowHeight);

    const auto press = [&](SDL_Keycode key, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        app.pumpEvents();
    };
    press(SDLK_q, KMOD_NONE);
    EXPECT_FALSE(app.quitRequested());
    press(SDLK_q, KMOD_LCTRL);
    EXPECT_TRUE(app.quitRequested());
}

}  // namespace
}  // namespace kelvarro

namespace kelvarro {
namespace {

// In a window the software renderer's translucent fills blend on the window's
// own pixels, over what was drawn before them and under what comes after.
TEST(Window, ATranslucentFillBlendsOnTheWindowsPixels) {
    test::LogLines log;
    AppOptions o;
    o.software = true;
    o.vsync = false;
    App app(o, log.log());
    ASSERT_TRUE(app.ok()) << app.error();
    ASSERT_NE(app.graphics().window(), nullptr);
    auto red = app.stage().add<Rect>(kContentWidth, kContentHeight, Color{1, 0, 0, 1});
    red->anchorX = red->anchorY = 0;
    auto dim = app.stage().add<Rect>(kContentWidth, kContentHeight, Color{0, 0, 0, 0.5});
    dim->anchorX = dim->anchorY = 0;
    auto white = app.stage().add<Rect>(20, 20, Color{1, 1, 1, 1});
    white->setPosition(240, 160);
    for (int frame = 0; frame < 2; ++frame) {
        app.draw();
        const SDL_Color dimmed = app.graphics().readPixel(100, 100),
                        over = app.graphics().readPixel(640, 360);
        EXPECT_EQ(dimmed.r, 127) << "frame " << frame;
        EXPECT_EQ(dimmed.g, 0);
        EXPECT_EQ(over.r, 255) << "what is drawn after the fill lies over it";
        EXPECT_EQ(over.g, 255);
    }
}

}  // namespace
}  // namespace kelvarro
