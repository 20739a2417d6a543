// The boost drawer through the driver.
#include <gtest/gtest.h>

#include "BoardFixture.h"

namespace kelvarro {
namespace {

using test::BoardWorld;

// Use4 is tapped before Use2 so the test shows that the later choice replaces the earlier one,
// leaving a single badge once the drawer is closed.
TEST(BoostPanel, AChosenBoostShowsItsBadgeAndCostsItsGemsOnTheNextSpin) {
    BoardWorld w(MachineId::Pirate, 6);
    w.tap("Boost");
    EXPECT_TRUE(w.board()["drawerOpen"]);
    w.tap("Use4");
    w.tap("Use2");
    w.tap("Boost");
    auto state = w.board();
    EXPECT_FALSE(state["drawerOpen"]);
    EXPECT_EQ(state["useBoostNumber"], 2);
    int badges = 0;
    forEachObject(w.app->scenes().current()->view(), [&](DisplayObject& o) {
        if (o.kind() == Kind::Image && o.id.rfind("Use", 0) == 0 && o.effectivelyVisible()) {
            ++badges;
            EXPECT_EQ(o.id, "Use2");
        }
    });
    EXPECT_EQ(badges, 1);
    w.tap("Spin");
    // Boost 2 takes 2 of the 10 gems, leaving 8, and the bet takes 4000 coins. Both are read right
    // after the tap, without waiting for the spin's result.
    EXPECT_EQ(gameSettings.totalGem.get(), 10 - 2);
    EXPECT_EQ(gameSettings.totalAmount.get(), 300000 - 4000);
}

TEST(BoostPanel, TheSelectedSwitchTurnsTheBoostOffAndTheOpenDrawerHoldsTheBar) {
    BoardWorld w(MachineId::Deer, 1);
    w.tap("Boost");
    for (const char* id : {"Spin", "Buy2", "Menu", "Option", "PlusBet"})
        EXPECT_FALSE(w.button(id).isEnabled()) << id;
    // Boost has to stay enabled, since the same button closes the drawer.
    EXPECT_TRUE(w.button("Boost").isEnabled());
    w.tap("Use3");
    EXPECT_EQ(w.board()["useBoostNumber"], 3);
    w.tap("Use3");  // now the highlighted off-switch
    // With no boost chosen the number is 1, not 0.
    EXPECT_EQ(w.board()["useBoostNumber"], 1);
    EXPECT_EQ(w.log.count("Use3 on released"), 1);
    EXPECT_EQ(w.log.count("Use3 off released"), 1);
    w.tap("Boost");
    for (const char* id : {"Spin", "Buy2", "Menu", "Option", "PlusBet"})
        EXPECT_TRUE(w.button(id).isEnabled()) << id;
}

}  // namespace
}  // namespace kelvarro
