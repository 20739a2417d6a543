// The game's own boxes: the nine parts of a panel tile it whole at any size, without a gap
// between them, and its corners keep their shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "runtime/GameBox.h"
#include "runtime/Shapes.h"
#include "runtime/TestApp.h"
#include "runtime/Text.h"

namespace kelvarro {
namespace {

// Edges instead of a size, so that neighbouring parts can be compared by a plain subtraction.
struct Box {
    double left, top, right, bottom;
};

// Keeps the panel's child order, which the tiling test reads as row * 3 + column. The cast is
// unchecked and relies on each child being an Image; the pointers are borrowed, so the panel must
// outlive the result.
std::vector<std::pair<Box, const Image*>> partsOf(Group& panel) {
    std::vector<std::pair<Box, const Image*>> parts;
    for (const auto& child : panel.children()) {
        const auto* image = static_cast<const Image*>(child.get());
        const Point a = child->contentPoint(0, 0), b = child->contentPoint(1, 1);
        parts.push_back({{a.x, a.y, b.x, b.y}, image});
    }
    return parts;
}

TEST(GameBox, APanelsPartsTileItWholeWithoutSeamsAtAnySize) {
    test::LogLines log;
    auto app = test::makeApp(log);
    ASSERT_TRUE(app->ok()) << app->error();
    for (const auto& [w, h] : {std::pair{280.0, 150.0}, std::pair{350.0, 320.0}, std::pair{72.0, 60.0}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Group layer;
        GroupPtr panel = GameBox::addPanel(layer, app->graphics(), {240, 160}, w, h);
        const auto parts = partsOf(*panel);
        ASSERT_EQ(parts.size(), 9u);
        // Starts inside out, so the first part replaces all four edges and the rest can only widen
        // the box.
        Box all{1e9, 1e9, -1e9, -1e9};
        for (const auto& [box, image] : parts) {
            all = {std::min(all.left, box.left), std::min(all.top, box.top), std::max(all.right, box.right),
                   std::max(all.bottom, box.bottom)};
        }
        // The panel is centred on the point it was given: 280 wide around x 240, it runs from 100
        // to 380.
        EXPECT_NEAR(all.left, 240 - w / 2, 1e-6);
        EXPECT_NEAR(all.right, 240 + w / 2, 1e-6);
        EXPECT_NEAR(all.top, 160 - h / 2, 1e-6);
        EXPECT_NEAR(all.bottom, 160 + h / 2, 1e-6);
        // In reading order: each part meets the next of its row and the one below it, at most
        // a unit over it, never short of it.
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const Box& here = parts[row * 3 + column].first;
                if (column < 2) {
                    // Positive is an overlap, negative a gap. The small tolerance below zero
                    // allows for rounding only.
                    const double over = here.right - parts[row * 3 + column + 1].first.left;
                    EXPECT_GE(over, -1e-6);
                    EXPECT_LE(over, 1.0);
                }
                if (row < 2) {
                    const double over = here.bottom - parts[(row + 1) * 3 + column].first.top;
                    EXPECT_GE(over, -1e-6);
                    EXPECT_LE(over, 1.0);
                }
            }
        }
        // The corners of the 3 by 3 grid. Equal scales on both axes keep their shape; the other
        // five parts may stretch along one axis, so they are not checked.
        for (const int corner : {0, 2, 6, 8})
            EXPECT_NEAR(parts[corner].second->xScale, parts[corner].second->yScale, 1e-9) << corner;
    }
}

TEST(GameBox, AButtonsLabelKeepsInsideItHoweverLong) {
    test::LogLines log;
    auto app = test::makeApp(log);
    ASSERT_TRUE(app->ok()) << app->error();
    Group layer;
    // A label far too long for a button 90 units wide, so it has to be fitted in some way to pass.
    auto button = GameBox::addButton(layer, app->graphics(), "b", "Remind Me Later, and later again",
                                     {240, 160}, 90, 26, false, {});
    EXPECT_EQ(button->id, "b");
    // Relies on the label being the last child put into the layer; the cast is unchecked, so
    // another order of children would break this test.
    const auto* label = static_cast<const Text*>(layer.children().back().get());
    // The width is multiplied by the text's own scale, so shrinking the label counts as fitting
    // it.
    EXPECT_LE(label->width() * label->xScale, 90.0);
}

}  // namespace
}  // namespace kelvarro
