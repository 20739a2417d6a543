/*
 * Checks that the builders turn a Props into display objects with the right place, size, anchor
 * and state. The fixture writes two small pictures and a density file, makes an app on that folder
 * and builds with the app's services, so a Props passes through the same picture, font and screen
 * code as in the game. Locations are board units around the middle of the screen. The expected
 * numbers convert them by hand to content units around (240, 160), at 0.75 content units to a
 * board unit on the fixture's app. What is built hangs in the fixture's parent group, where some
 * tests look for it.
 */
#include "display/UtilityImage.h"

#include <gtest/gtest.h>

#include "runtime/Graphics.h"
#include "runtime/TestApp.h"

namespace kelvarro {
namespace {

class Builders : public ::testing::Test {
  protected:
    void SetUp() override {
        root = test::tempFolder("builders");
        test::writePng(root / "assets/graphics/box.png", 80, 40,
                       {255, 255, 255, 255});  // 40 x 20 at density 2
        test::writePng(root / "assets/graphics/sheet.png", 60, 40,
                       {255, 255, 255, 255});  // 3 x 2 frames of 10
        // Written before the app is made on this folder, so that pixel sizes are halved: the 80 x
        // 40 box counts as 40 x 20 units and the 60 x 40 sheet as 30 x 20.
        std::ofstream(root / "assets/density.json") << R"({"density": 2})";
        app = test::makeApp(log, root);
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null
        // images.
        ASSERT_TRUE(app->ok());
        images = std::make_unique<UtilityImage>(app->services());
    }
    Props box(Point at, std::string align = "center") {
        Props p;
        p.file = std::string("assets/graphics/box.png");
        p.location = at;
        p.align = std::move(align);
        return p;
    }

    // The order matters at the end: members are destroyed from the last to the first, so images
    // goes before the app whose services it was built on, and the app before the log it was given.
    std::filesystem::path root;
    test::LogLines log;
    std::unique_ptr<App> app;
    std::unique_ptr<UtilityImage> images;
    Group parent;
};

TEST(AlignObject, KeywordTable) {
    struct Case {
        const char* keyword;
        double ax, ay;
    };
    // The match is exact. Two-word keywords work in both orders for the edge middles, but of the
    // corners just the top left one is known; "topright", "bottomleft" and the like fall back to
    // the centre, as does "Left" with a capital.
    const Case cases[] = {{"left", 0, 0.5},        {"right", 1, 0.5},        {"topleft", 0, 0},
                          {"lefttop", 0, 0},       {"centerleft", 0, 0.5},   {"leftcenter", 0, 0.5},
                          {"centertop", 0.5, 0},   {"topcenter", 0.5, 0},    {"centerright", 1, 0.5},
                          {"rightcenter", 1, 0.5}, {"bottomcenter", 0.5, 1}, {"centerbottom", 0.5, 1},
                          {"center", 0.5, 0.5},    {"", 0.5, 0.5},           {"topright", 0.5, 0.5},
                          {"righttop", 0.5, 0.5},  {"bottomleft", 0.5, 0.5}, {"bottomright", 0.5, 0.5},
                          {"Left", 0.5, 0.5}};
    for (const Case& c : cases) {
        Rect r(10, 10, {1, 1, 1, 1});
        // Starts from a value that no row expects, so a keyword that left the anchor untouched
        // would fail instead of passing by luck. The fallback has to write 0.5, not merely skip.
        r.anchorX = r.anchorY = 0.25;
        UtilityImage::alignObject(r, c.keyword);
        EXPECT_DOUBLE_EQ(r.anchorX, c.ax) << c.keyword;
        EXPECT_DOUBLE_EQ(r.anchorY, c.ay) << c.keyword;
    }
}

TEST_F(Builders, CentreAndTopLeftCornerLandOnTheVisibleAreaOnEveryScreenShape) {
    // One screen of 16:9, one narrower (4:3) and one wider (20:9). The middle stays at (240, 160)
    // on each, while the visible edges are taken from that app's own metrics.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}, std::pair{2400, 1080}}) {
        test::LogLines l;
        auto other = test::makeApp(l, root, w, h);
        UtilityImage b(other->services());
        const ScreenMetrics& m = other->graphics().metrics();
        auto centred = b.createImage(parent, box({0, 0}));
        const Point c = centred->contentPoint(0.5, 0.5);
        EXPECT_NEAR(c.x, 240, 1e-9);
        EXPECT_NEAR(c.y, 160, 1e-9);
        // (-320, -180) is the top left corner of the board. With the anchor in the picture's own
        // top left corner, its content point (0, 0) has to meet the corner of the visible area.
        auto corner = b.createImage(parent, box({-320, -180}, "lefttop"));
        const Point tl = corner->contentPoint(0, 0);
        EXPECT_NEAR(tl.x, m.visibleLeft, 1e-9) << w << "x" << h;
        EXPECT_NEAR(tl.y, m.visibleTop, 1e-9) << w << "x" << h;
    }
}

TEST_F(Builders, PictureTakesScaleAngleVisibilityAndOpacityAboutItsAnchor) {
    Props p = box({80, -45}, "left");
    // The scale is applied as given and not multiplied by the board factor again: the 40 wide
    // picture becomes 30 long, not 22.5.
    p.scale = {0.75, 0.5};
    p.angle = 90;
    p.isVisible = false;
    p.alpha = 0.3;
    auto img = images->createImage(parent, p);
    EXPECT_DOUBLE_EQ(img->width(), 40);  // logical size at density 2
    EXPECT_EQ(parent.children().back(), img);
    EXPECT_DOUBLE_EQ(img->x, 240 + 60);
    EXPECT_DOUBLE_EQ(img->y, 160 - 33.75);
    EXPECT_FALSE(img->isVisible);
    EXPECT_DOUBLE_EQ(img->alpha, 0.3);
    // The anchor (left middle) stays on the placed point; the picture hangs down from it (clockwise).
    const Point anchor = img->contentPoint(0, 0.5);
    EXPECT_NEAR(anchor.x, 300, 1e-9);
    EXPECT_NEAR(anchor.y, 126.25, 1e-9);
    // Turned by 90 degrees, the width runs down the screen, so the far end keeps x = 300 and lies
    // at y = 126.25 + 30 = 156.25.
    const Point farEnd = img->contentPoint(1, 0.5);
    EXPECT_NEAR(farEnd.x, 300, 1e-9);
    EXPECT_NEAR(farEnd.y, 126.25 + 40 * 0.75, 1e-9);
    // A relative location is still converted to content units but gets no screen centre added: 80
    // * 0.75 = 60 and -45 * 0.75 = -33.75.
    p.useRelativeLocation = true;
    auto relative = images->createImage(parent, p);
    EXPECT_DOUBLE_EQ(relative->x, 60);
    EXPECT_DOUBLE_EQ(relative->y, -33.75);
}

TEST_F(Builders, ArraysMatricesAndMultiPictures) {
    Props p = box({0, 0});
    // The outer index is the column and the inner one the row, and the result keeps that shape.
    // Swapped indexes would give four lists of five.
    Matrix<Point> grid(5, std::vector<Point>(4));
    for (int c = 0; c < 5; ++c) {
        for (int r = 0; r < 4; ++r)
            grid[c][r] = {c * 80.0, r * 45.0};
    }
    p.location = grid;
    const auto matrix = images->createImageMatrix(parent, p);
    ASSERT_EQ(matrix.size(), 5u);
    for (const auto& column : matrix)
        EXPECT_EQ(column.size(), 4u);
    // The last cell lies at board point (320, 135), which is 240 + 240 = 480 across and 160 +
    // 101.25 = 261.25 down.
    EXPECT_DOUBLE_EQ(matrix[4][3]->x, 240 + 320 * 0.75);
    EXPECT_DOUBLE_EQ(matrix[4][3]->y, 160 + 135 * 0.75);

    Props multi = box({0, 0});
    multi.file = std::vector<std::string>{"assets/graphics/box.png", "assets/graphics/sheet.png"};
    // Names pair with files by index, so "two" is the sheet, 60 pixels or 30 units wide.
    multi.name = {"one", "two"};
    EXPECT_EQ(images->createImageMulti(parent, multi).size(), 2u);
    const auto byName = images->createImageMultiByName(parent, multi);
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_DOUBLE_EQ(byName.at("two")->width(), 30);

    Props row = box({0, 0});
    row.location = std::vector<Point>{{0, 0}, {10, 0}, {20, 0}};
    // An opacity of zero is a value like the others and must not be taken for one that was not
    // given.
    row.alpha = 0;
    const auto array = images->createImageArray(parent, row);
    ASSERT_EQ(array.size(), 3u);
    EXPECT_DOUBLE_EQ(array[2]->x, 240 + 15);
    EXPECT_DOUBLE_EQ(array[2]->alpha, 0);
}

TEST_F(Builders, ButtonArrayMakesOneButtonPerPointCentredWithItsHandler) {
    std::vector<std::string> events;
    // Three names and three file pairs but two points: the points decide how many buttons are
    // made, so "Menu" gets none. The single handler goes to the first button.
    Props p;
    p.name = {"Spin", "Boost", "Menu"};
    p.file = std::vector<std::array<std::string, 2>>{{"assets/graphics/box.png", "assets/graphics/sheet.png"},
                                                     {"assets/graphics/box.png", "assets/graphics/box.png"},
                                                     {"assets/graphics/box.png", "assets/graphics/box.png"}};
    p.location = std::vector<Point>{{264, 126}, {-264, 126}};
    p.scale = {0.375, 0.375};
    p.align = "lefttop";  // not read by this builder
    p.event = {
        [&](const TouchEvent& e) { events.push_back(e.target->id + " " + std::string(e.phaseName())); }};
    const auto buttons = images->newGeneralButtonArray(parent, p);
    ASSERT_EQ(buttons.size(), 2u);
    const auto& spin = buttons.at("Spin");
    EXPECT_EQ(spin->id, "Spin");
    EXPECT_DOUBLE_EQ(spin->anchorX, 0.5);
    EXPECT_DOUBLE_EQ(spin->x, 240 + 264 * 0.75);
    EXPECT_DOUBLE_EQ(spin->xScale, 0.375);
    // The test sets no target, yet the handler reads the id from it, so touch has to fill it in
    // before it calls the handler. The same event then serves for the end of the touch with just
    // its phase changed.
    TouchEvent e;
    const Point c = spin->contentPoint();
    e.x = c.x;
    e.y = c.y;
    spin->touch(e);
    e.phase = TouchPhase::Ended;
    spin->touch(e);
    buttons.at("Boost")->touch(e);  // no handler given: nothing happens
    EXPECT_EQ(events, (std::vector<std::string>{"Spin began", "Spin ended"}));
}

TEST_F(Builders, RectanglesTextsAndLines) {
    Props r;
    r.width = 100;
    r.height = 50;
    r.color = GlobalVariable::RouletteTransparent;
    r.scale = {0.75, 0.75};
    r.location = Point{0, 0};
    auto rect = images->createRect(parent, r);
    // Without an id in the Props a rectangle is named by a single space, not by an empty string.
    EXPECT_EQ(rect->id, " ");
    EXPECT_DOUBLE_EQ(rect->fill.a, 0.01);
    r.id = "row3";
    EXPECT_EQ(images->createRect(parent, r)->id, "row3");

    Props t;
    t.string = "300,000";
    t.font = "Caribbean";
    t.fontSize = 14;
    t.color = GlobalVariable::RouletteGold;
    t.align = "left";
    t.location = Point{-240, -168};
    t.isVisible = false;
    auto text = images->createText(parent, t);
    EXPECT_FALSE(text->isVisible);
    EXPECT_DOUBLE_EQ(text->anchorX, 0);
    // Kept as a number because updateText changes the same object; the longer string must then
    // measure wider.
    const double narrow = text->width();
    EXPECT_GT(narrow, 0);
    Group other;
    t.string = "300,000,000";
    t.location = Point{0, 0};
    t.isVisible = true;
    images->updateText(*text, t);
    EXPECT_EQ(text->text(), "300,000,000");
    EXPECT_GT(text->width(), narrow);
    EXPECT_DOUBLE_EQ(text->x, 240);
    EXPECT_FALSE(text->isVisible);  // updateText leaves visibility and parent alone
    EXPECT_EQ(text->parent(), &parent);

    Props l;
    // Each point is converted like a location: (0, -45) becomes (240, 126.25). The stroke width is
    // not converted and stays 4.
    l.location = std::vector<Point>{{-320, 0}, {0, -45}, {320, 0}};
    l.width = 4;
    l.color = {0, 1, 0, 1};
    auto line = images->createLine(parent, l);
    ASSERT_EQ(line->points.size(), 3u);
    EXPECT_EQ(line->points[1], (Point{240, 160 - 33.75}));
    EXPECT_DOUBLE_EQ(line->strokeWidth, 4);
    EXPECT_EQ(parent.children().back(), line);
}

TEST_F(Builders, ATextInABoxKeepsItsSizeWhereItFitsAndIsDrawnAsLargeAsFitsWhereNot) {
    struct Case {
        const char* string;
        TextBox box;  // board units
        bool shrinks;
    };
    const std::vector<Case> cases = {
        {"300,000", {120, 28, true}, false},
        {"4,013,054,701,000", {120, 28, true}, true},      // too wide
        {"9,223,372,036,854,775,807", {60, 0}, true},      // open height
        {"7", {0, 12}, true},                              // too tall
        {"Winning lines: 1, 2, 3, 4, 5", {30, 60}, true},  // wrapped below, still too wide
        {"", {120, 28, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.string);
        Props t;
        t.string = c.string;
        t.font = "Caribbean";
        t.fontSize = 14;
        t.align = "left";
        t.location = Point{-240, -168};
        t.box = c.box;
        auto text = images->createText(parent, t);
        // The case gives the box in board units, while the text measures itself in content units,
        // so the size is converted before the two are compared.
        const Point box = images->boxSize(c.box);
        const auto fits = [&] {
            // A side of zero sets no limit, which the huge number stands for. The small margin
            // absorbs rounding.
            EXPECT_LE(text->width(), box.x > 0 ? box.x + 1e-6 : 1e9);
            EXPECT_LE(text->height(), box.y > 0 ? box.y + 1e-6 : 1e9);
        };
        fits();
        EXPECT_EQ(text->fontSize(), 14);  // what was asked for stays asked for
        if (!c.shrinks) {
            EXPECT_EQ(text->shownSize(), 14);
            continue;
        }
        EXPECT_LT(text->shownSize(), 14);
        // About as large as fits (glyphs snap to whole pixels): a quarter larger would not.
        Text larger(app->graphics().fonts(), c.string, "Caribbean", text->shownSize() * 1.25, {1, 1, 1, 1});
        EXPECT_TRUE((box.x > 0 && larger.width() > box.x) || (box.y > 0 && larger.height() > box.y));
        // At another pixel size the text is rendered again, and fits again.
        app->graphics().fonts().setPixelScale(1.37);
        text->refresh();
        fits();
        // The fonts belong to the app that all cases share, so the scale is put back before the
        // next case measures anything.
        app->graphics().fonts().setPixelScale(app->graphics().metrics().scale);
        text->refresh();
        // A short value in a box it fits is drawn at the full size again.
        t.string = "1";
        // The height is opened because of the box that is 12 high, where even one digit at size 14
        // is too tall. The widths that remain all have room for it.
        t.box.height = 0;
        images->updateText(*text, t);
        EXPECT_EQ(text->shownSize(), 14);
    }
    // Without a box a text is as wide as it is.
    Props open;
    open.string = "9,223,372,036,854,775,807";
    open.fontSize = 14;
    EXPECT_GT(images->createText(parent, open)->width(), 150);
}

TEST_F(Builders, SpritesShareOneSheetAndStartStopped) {
    Props p;
    p.file = std::string("assets/graphics/sheet.png");
    // Frames of 10 x 10 on a sheet of 30 x 20 units give three columns and two rows, which holds
    // the six frames.
    p.width = 10;
    p.height = 10;
    p.numFrames = 6;
    p.time = 600;
    p.initialFrame = 4;
    p.align = "lefttop";
    p.location = Matrix<Point>{{{0, 0}, {0, 45}}, {{80, 0}, {80, 45}}};
    const auto cells = images->createSpriteMatrix(parent, p);
    ASSERT_EQ(cells.size(), 2u);
    // Compares the pointers: the cells use one sheet object instead of cutting the picture anew
    // for each cell.
    EXPECT_EQ(cells[0][0]->sheet(), cells[1][1]->sheet());
    EXPECT_EQ(cells[0][0]->sequence(), "seq");
    EXPECT_EQ(cells[1][0]->sheetFrame(), 4);
    EXPECT_FALSE(cells[1][0]->isPlaying());
    EXPECT_EQ(cells[0][0]->sheet()->columns, 3);

    // A sequence given in the Props is the one the cells start on, in place of the default "seq".
    p.sequence = {{"win", 0, 0, {2, 5}, 100, 2}};
    const auto winCells = images->createSpriteMatrix(parent, p);
    EXPECT_EQ(winCells[0][0]->sequence(), "win");
    EXPECT_TRUE(winCells[0][0]->setSequence("win"));

    Props single = p;
    single.location = Point{0, 0};
    single.isVisible = false;
    EXPECT_FALSE(images->createSprite(parent, single)->isVisible);
    single.location = std::vector<Point>{{0, 0}, {1, 1}};
    const auto array = images->createSpriteArray(parent, single);
    ASSERT_EQ(array.size(), 2u);
    EXPECT_TRUE(array[0]->isVisible);  // the array builder does not read isVisible
    // These Props list just "win", yet the array builder's sprites can still be set to the default
    // sequence.
    EXPECT_TRUE(array[0]->setSequence("seq"));
}

TEST_F(Builders, MissingPictureIsAPlaceholderNotAFailure) {
    Props p = box({0, 0});
    p.file = std::string("assets/graphics/nothing.png");
    auto img = images->createImage(parent, p);
    // The texture must exist even though the file does not, so that code using the picture needs
    // no null check. The loss shows in one log line.
    ASSERT_NE(img->texture(), nullptr);
    EXPECT_TRUE(img->texture()->placeholder);
    EXPECT_EQ(log.count("missing picture assets/graphics/nothing.png"), 1);
}

}  // namespace
}  // namespace kelvarro
