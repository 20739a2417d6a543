// Draws a known scene offscreen and checks its pixels.
#include <gtest/gtest.h>

#include "runtime/Shapes.h"
#include "runtime/TestApp.h"
#include "runtime/Text.h"

namespace kelvarro {
namespace {

bool near(SDL_Color c, int r, int g, int b, int tolerance = 3) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}
std::string str(SDL_Color c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(Screenshot, KnownSceneLandsOnTheExpectedPixels) {
    const auto root = test::tempFolder("shot");
    test::writePng(root / "assets/graphics/green.png", 20, 20, {0, 255, 0, 255});
    std::ofstream(root / "assets/density.json") << R"({"density": 2})";
    test::LogLines log;
    auto app = test::makeApp(log, root);  // 1280 x 720: 8/3 pixels per content unit
    ASSERT_TRUE(app->ok());
    Group& stage = app->stage();

    // The board area in red, a 10 x 10 picture (20 px at density 2) scaled 2x at content (60, 60),
    // half-transparent white over the right half, a blue line, a corner-offset quad.
    auto board = stage.add<Rect>(640, 360, Color{1, 0, 0, 1});
    board->setPosition(240, 160);
    board->setScale(0.75, 0.75);
    auto picture = stage.add<Image>(app->graphics().images().load("assets/graphics/green.png"));
    picture->setPosition(60, 60);
    picture->setScale(2, 2);
    auto veil = stage.add<Rect>(120, 100, Color{1, 1, 1, 0.5});
    veil->anchorX = veil->anchorY = 0;
    veil->setPosition(360, 200);
    auto line = stage.add<Line>(std::vector<Point>{{150, 250}, {300, 250}}, Color{0, 0, 1, 1}, 6);
    // A 60 x 60 square whose right corners are pulled 30 units left: it covers only its left half.
    auto flip = stage.add<Rect>(60, 60, Color{1, 1, 0, 1});
    flip->anchorX = flip->anchorY = 0;
    flip->setPosition(150, 60);
    flip->corners[4] = flip->corners[6] = -30;
    auto text = stage.add<Text>(app->graphics().fonts(), "LOADING . . .", "Caribbean", 20, Color{1, 1, 1, 1});
    text->setPosition(240, 120);

    const std::string file =
        std::getenv("KELVARRO_SHOT") ? std::getenv("KELVARRO_SHOT") : (root / "known.png").string();
    ASSERT_TRUE(app->screenshot(file));
    Graphics& g = app->graphics();
    const auto px = [&](double cx, double cy) {
        const Point p = g.metrics().toPixels({cx, cy});
        return g.readPixel(int(p.x), int(p.y));
    };
    EXPECT_TRUE(near(px(240, 280), 255, 0, 0)) << str(px(240, 280));
    EXPECT_TRUE(near(g.readPixel(0, 0), 255, 0, 0)) << "the board fills the visible area";
    EXPECT_TRUE(near(g.readPixel(1278, 1), 255, 0, 0));
    EXPECT_TRUE(near(g.readPixel(1, 718), 255, 0, 0));
    EXPECT_TRUE(near(px(60, 60), 0, 255, 0)) << str(px(60, 60));
    EXPECT_TRUE(near(px(69, 69), 0, 255, 0)) << "the picture is 20 units wide after scaling";
    EXPECT_TRUE(near(px(73, 60), 255, 0, 0)) << str(px(73, 60));
    EXPECT_TRUE(near(px(420, 250), 255, 128, 128)) << str(px(420, 250));
    EXPECT_TRUE(near(px(225, 250), 0, 0, 255)) << str(px(225, 250));
    EXPECT_TRUE(near(px(225, 255), 255, 0, 0)) << "the stroke is 6 units wide";
    EXPECT_TRUE(near(px(160, 90), 255, 255, 0)) << str(px(160, 90));
    EXPECT_TRUE(near(px(200, 90), 255, 0, 0)) << str(px(200, 90));
    // Some of the text's pixels are white, inside its box and nowhere outside.
    int white = 0;
    for (double x = text->x - text->width() / 2; x < text->x + text->width() / 2; x += 0.5) {
        white += near(px(x, text->y), 255, 255, 255, 40) ? 1 : 0;
    }
    EXPECT_GT(white, 10);
}

}  // namespace
}  // namespace kelvarro

namespace kelvarro {
namespace {

// SDL's software triangles overflow on big textured pieces; the painter splits them.
TEST(Screenshot, FullScreenTurnedPictureDrawsWithTheSoftwareRenderer) {
    const auto root = test::tempFolder("shot-big");
    test::writePng(root / "Default@2x.png", 640, 960, {0, 0, 255, 255});
    test::LogLines log;
    auto app = test::makeApp(log, root, 1920, 1080);
    ASSERT_TRUE(app->ok());
    ASSERT_EQ(app->graphics().rendererName(), "software");
    auto launch = app->stage().add<Image>(app->graphics().images().load("Default@2x.png"));
    launch->setPosition(240, 160);
    launch->setScale(270.0 / 640, 480.0 / 960);
    launch->rotation = 270;
    app->draw();
    for (auto [x, y] : {std::pair{2, 2}, std::pair{1917, 1077}, std::pair{960, 540}}) {
        const SDL_Color c = app->graphics().readPixel(x, y);
        EXPECT_TRUE(near(c, 0, 0, 255)) << x << "," << y << ": " << str(c);
    }
}

// A half-transparent green picture (20 x 20 pixels at density 2) ready to be
// drawn over a red board that fills the screen.
struct VeilOverRed {
    explicit VeilOverRed(const std::string& name) : root(test::tempFolder(name)) {
        test::writePng(root / "assets/graphics/veil.png", 20, 20, {0, 255, 0, 128});
        std::ofstream(root / "assets/density.json") << R"({"density": 2})";
        app = test::makeApp(log, root);
        if (!app->ok())
            return;
        auto board = app->stage().add<Rect>(640, 360, Color{1, 0, 0, 1});
        board->setPosition(240, 160);
        board->setScale(0.75, 0.75);
        texture = app->graphics().images().load("assets/graphics/veil.png");
    }
    std::filesystem::path root;
    test::LogLines log;
    std::unique_ptr<App> app;
    TexturePtr texture;
};

// The software renderer keeps a picture it draws scaled as a copy of that
// size from the second frame on; every frame looks the same.
TEST(Screenshot, AScaledPictureLooksTheSameFromItsFirstFrameOn) {
    VeilOverRed scene("shot-scaled");
    ASSERT_TRUE(scene.app->ok());
    App* app = scene.app.get();
    const TexturePtr texture = scene.texture;
    auto picture = app->stage().add<Image>(texture);
    picture->setPosition(60, 60);
    picture->setScale(1.5, 1.5);
    picture->alpha = 0.8;
    Graphics& g = app->graphics();
    // The middle, and a column at the picture's edge where the filter mixes it with nothing.
    const Point middle = g.metrics().toPixels({60, 60}), edge = g.metrics().toPixels({60 + 7.4, 60});
    std::vector<SDL_Color> first;
    for (int frame = 0; frame < 3; ++frame) {
        app->draw();
        const std::vector<SDL_Color> seen{g.readPixel(int(middle.x), int(middle.y)),
                                          g.readPixel(int(edge.x), int(edge.y))};
        if (frame == 0)
            first = seen;
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_TRUE(near(seen[i], first[i].r, first[i].g, first[i].b, 2))
                << "frame " << frame << ": " << str(seen[i]) << " against " << str(first[i]);
    }
    // Green at 128 / 255 times 0.8 over red.
    EXPECT_TRUE(near(first[0], 153, 102, 0)) << str(first[0]);
    ASSERT_EQ(texture->scaled.size(), 1U);
    EXPECT_NE(texture->scaled[0].handle, nullptr) << "drawn twice at that size, it is kept scaled";
}

}  // namespace
}  // namespace kelvarro

namespace kelvarro {
namespace {

// A picture turned in several places at once (the sparkles over the winning
// cells) is drawn from a copy of it turned; it looks the same, and what lies
// around it in the copy's box stays as it was.
TEST(Screenshot, ATurnedPictureLooksTheSameFromItsCopy) {
    VeilOverRed scene("shot-turned");
    ASSERT_TRUE(scene.app->ok());
    App* app = scene.app.get();
    const TexturePtr texture = scene.texture;
    // 30 units a side, turned into a diamond: its box's corners lie outside it.
    const Point places[] = {{100, 100}, {200, 100.3}, {300.6, 180.2}};
    for (Point at : places) {
        auto picture = app->stage().add<Image>(texture);
        picture->setPosition(at.x, at.y);
        picture->setScale(3, 3);
        picture->rotation = 45;
    }
    Graphics& g = app->graphics();
    for (int frame = 0; frame < 3; ++frame) {
        app->draw();
        for (Point at : places) {
            for (double d : {0.0, 10.0}) {
                const Point p = g.metrics().toPixels({at.x + d, at.y});
                EXPECT_TRUE(near(g.readPixel(int(p.x), int(p.y)), 127, 128, 0, 2))
                    << "frame " << frame << " at " << at.x << "+" << d << ": "
                    << str(g.readPixel(int(p.x), int(p.y)));
            }
            const Point corner = g.metrics().toPixels({at.x + 13, at.y + 13});
            EXPECT_TRUE(near(g.readPixel(int(corner.x), int(corner.y)), 255, 0, 0, 0))
                << "frame " << frame
                << " beside the diamond: " << str(g.readPixel(int(corner.x), int(corner.y)));
        }
    }
    const auto turned = std::count_if(texture->scaled.begin(), texture->scaled.end(),
                                      [](const ScaledCopy& c) { return c.turned() && c.handle; });
    EXPECT_EQ(turned, 1) << "one copy serves every place";
}

// The frame is cleared first unless its first picture is opaque and covers
// the whole screen: nothing of the frame before shows through.
TEST(Screenshot, NothingOfTheFrameBeforeShowsThrough) {
    const auto root = test::tempFolder("shot-cover");
    test::writePng(root / "cover.png", 1280, 720, {0, 0, 255, 255});
    SDL_Surface* holed = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(holed, nullptr, SDL_MapRGBA(holed->format, 0, 0, 255, 255));
    const SDL_Rect hole{600, 300, 80, 80};
    SDL_FillRect(holed, &hole, SDL_MapRGBA(holed->format, 0, 0, 0, 0));
    IMG_SavePNG(holed, (root / "holed.png").string().c_str());
    SDL_FreeSurface(holed);
    test::LogLines log;
    auto app = test::makeApp(log, root);
    ASSERT_TRUE(app->ok());
    Graphics& g = app->graphics();
    const auto cover = [&](const char* file) {
        // At its own size: 1280 pixels are 480 units.
        auto picture = app->stage().add<Image>(g.images().load(file));
        picture->setPosition(240, 160);
        picture->setScale(3.0 / 8, 3.0 / 8);
        return picture;
    };
    auto first = cover("cover.png");
    app->draw();
    EXPECT_TRUE(near(g.readPixel(640, 340), 0, 0, 255, 0)) << str(g.readPixel(640, 340));
    first->removeSelf();
    cover("holed.png");
    app->draw();
    EXPECT_TRUE(near(g.readPixel(640, 340), 0, 0, 0, 0)) << "the hole: " << str(g.readPixel(640, 340));
    EXPECT_TRUE(near(g.readPixel(10, 10), 0, 0, 255, 0)) << str(g.readPixel(10, 10));
    app->stage().clear();
    auto dot = app->stage().add<Rect>(10, 10, Color{1, 1, 1, 1});
    dot->setPosition(240, 160);
    app->draw();
    EXPECT_TRUE(near(g.readPixel(10, 10), 0, 0, 0, 0)) << "cleared: " << str(g.readPixel(10, 10));
}

}  // namespace
}  // namespace kelvarro
