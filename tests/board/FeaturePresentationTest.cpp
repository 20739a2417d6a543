// The features on the board, through the driver on the virtual clock: the
// title board's super spin and jackpot step, jaguar's split-symbol
// announcement and the deer's fire column. Seeds are picked with
// kelvarro-sim, which plays the same spins.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "PresentationFixture.h"
#include "core/Settings.h"
#include "overlays/SceneBonus.h"
#include "rules/SpinSequence.h"
#include "runtime/Graphics.h"
#include "runtime/ImageStore.h"
#include "runtime/SceneManager.h"
#include "runtime/Text.h"

namespace kelvarro {
namespace {

using test::BoardWorld;
using test::shown;
constexpr double T = SpinTiming::totalSpinTime;

bool inView(BoardWorld& w, const std::string& piece) {
    const nlohmann::json pieces = shown(w)["pieces"];
    return std::find(pieces.begin(), pieces.end(), piece) != pieces.end();
}

// Taps Spin; the clock when the spin started.
double spin(BoardWorld& w) {
    w.tap("Spin");
    return w.app->now();
}

void waitUntil(BoardWorld& w, double at) {
    w.wait(at - w.app->now());
}

int shownFrame(BoardWorld& w, int column, int row) {
    return w.board()["cells"][row - 1][column - 1];
}

TEST(FeaturePresentation, SuperSymbolsSpreadRowByRowAsTheSpritesPassAndTheEvaluationSeesTheSpreadGrid) {
    // Seed 1, spin 1: super symbols in column 1 of grid rows 2 and 4; the rules
    // convert column 2 of row 2 and columns 2 and 3 of row 4.
    BoardWorld w(MachineId::Pirate, 1);
    const double s = spin(w);
    waitUntil(w, s + T + 100);
    EXPECT_TRUE(inView(w, "SuperSpinFrontSprite"));
    EXPECT_FALSE(inView(w, "SuperSpinFrontImage")) << "the banner comes in after 1050";
    waitUntil(w, s + T + 2000);
    EXPECT_TRUE(inView(w, "SuperSpinFrontImage"));

    const double spread = s + T + 3000;
    const struct {
        int column, row;
        double at;  // after the spread starts
    } cells[] = {{2, 2, 1000.0 * 3 / 7}, {2, 4, 500 + 1000.0 * 3 / 7}, {3, 4, 500 + 1000.0 * 4 / 7}};
    for (const auto& c : cells) {
        waitUntil(w, spread + c.at - 45);
        EXPECT_NE(shownFrame(w, c.column, c.row), 1)
            << c.column << "," << c.row << " turns only as the sprite passes";
        EXPECT_EQ(w.board()["grid"][c.row - 1][c.column - 1], 1) << "the grid spread at once";
        waitUntil(w, spread + c.at + 10);
        EXPECT_EQ(shownFrame(w, c.column, c.row), 1) << c.column << "," << c.row;
    }
    EXPECT_TRUE(inView(w, "SuperSpinSprite2"));
    EXPECT_TRUE(inView(w, "SuperSpinSprite4"));
    EXPECT_EQ(w.object("SuperSpinFrontImage")->rotation, 40) << "row 4 tilts the banner by 40 degrees";
    EXPECT_EQ(shownFrame(w, 4, 4), 11) << "a cell the rules did not convert keeps its symbol";

    // Rows at 0 and 500, one tilt: the sprites stop 1100 + 1200 after the spread,
    // as the payout evaluates the spread grid (the simulator's lines for this spin).
    waitUntil(w, spread + 2300 - 45);
    EXPECT_TRUE(inView(w, "SuperSpinSprite4"));
    EXPECT_TRUE(test::line(w).is_null());
    waitUntil(w, spread + 2300 + 10);
    EXPECT_FALSE(inView(w, "SuperSpinSprite2"));
    EXPECT_FALSE(inView(w, "SuperSpinSprite4"));
    EXPECT_FALSE(inView(w, "SuperSpinFrontSprite"));
    const std::vector<int> lines = w.board()["winningLineIndex"];
    EXPECT_EQ(lines.size(), 27u);
    EXPECT_EQ(std::vector<int>(lines.begin(), lines.begin() + 5), (std::vector<int>{2, 3, 4, 5, 8}));
    EXPECT_EQ(test::line(w)["payline"], 2);
    waitUntil(w, spread + 2300 + 600);
    EXPECT_FALSE(inView(w, "SuperSpinFrontImage"));
}

TEST(FeaturePresentation, ThreeSuperSymbolsCoverTheAllSuperColumnsWithLongSpritesUntilTheNextSpin) {
    // Seed 1, spin 2: three super symbols; columns 1 to 4 become all super.
    BoardWorld w(MachineId::Pirate, 1);
    w.tap("Spin");
    w.until("idle", 60000);
    w.wait(500);
    const double s = spin(w);
    waitUntil(w, s + T + 5300 - 45);
    EXPECT_FALSE(inView(w, "LongSprite1"));
    waitUntil(w, s + T + 5300 + 10);
    for (int c = 1; c <= 5; ++c) {
        const bool covered = c <= 4;
        EXPECT_EQ(inView(w, "LongSprite" + std::to_string(c)), covered) << c;
        EXPECT_EQ(inView(w, "LongBackSprite" + std::to_string(c)), covered) << c;
        for (int r = 2; r <= 4; ++r)
            EXPECT_EQ(test::cell(w, c, r)->alpha, covered ? 0 : 1) << c << "," << r;
    }
    EXPECT_TRUE(test::line(w).is_null()) << "the evaluation comes at T + 6300";
    waitUntil(w, s + T + 6300 - 45);
    EXPECT_TRUE(test::line(w).is_null());
    waitUntil(w, s + T + 6300 + 10);
    EXPECT_FALSE(test::line(w).is_null());
    EXPECT_EQ(w.board()["winningLineIndex"].size(), 40u);
    w.until("idle", 60000);
    EXPECT_TRUE(inView(w, "LongSprite1")) << "they stay until the next spin";
    w.tap("Spin");
    for (int c = 1; c <= 4; ++c) {
        EXPECT_FALSE(inView(w, "LongSprite" + std::to_string(c)));
        EXPECT_EQ(test::cell(w, c, 3)->alpha, 1);
    }
}

// The super spin's large sheets hold their pictures only while they show:
// none at rest, the banner's for its sweep, the long columns' until the next spin.
TEST(FeaturePresentation, SuperSpinSheetsHoldTheirPicturesOnlyWhileTheyShow) {
    BoardWorld w(MachineId::Pirate, 1);
    const auto loaded = [&w](const std::string& id) {
        return static_cast<Sprite*>(w.object(id))->sheet()->texture != nullptr;
    };
    const ImageStore& store = w.app->graphics().images();
    const std::string front = "assets/pirate/superSpinFrontSprite.png";
    const auto frontFrames = [&w] {
        return static_cast<Sprite*>(w.object("SuperSpinFrontSprite"))->sheet()->numFrames;
    };
    for (const char* id : {"SuperSpinFrontSprite", "LongSprite1", "LongBackSprite1", "SuperSpinSprite2"})
        EXPECT_FALSE(loaded(id)) << id;
    EXPECT_TRUE(store.isPacked(front));
    EXPECT_FALSE(store.isLoaded(front));
    w.tap("Spin");
    w.until("idle", 60000);
    w.wait(500);
    EXPECT_FALSE(loaded("SuperSpinFrontSprite")) << "let go once the banner left";
    const double s = spin(w);  // seed 1, spin 2: three super symbols
    // Each sheet is unpacked ahead, over the step before the one that shows it.
    waitUntil(w, s + T - 100);
    EXPECT_TRUE(store.isLoaded(front)) << "over the reels' spin";
    EXPECT_FALSE(loaded("SuperSpinFrontSprite"));
    waitUntil(w, s + T + 100);
    EXPECT_TRUE(loaded("SuperSpinFrontSprite"));
    EXPECT_EQ(frontFrames(), 30);
    EXPECT_FALSE(loaded("LongSprite1"));
    EXPECT_FALSE(loaded("SuperSpinSprite2"));
    // Its play over, the banner's sprite rests on its last frame: that frame is all it keeps.
    waitUntil(w, s + T + 1500 + 100);
    EXPECT_TRUE(loaded("SuperSpinFrontSprite"));
    EXPECT_EQ(frontFrames(), 1);
    EXPECT_FALSE(store.isLoaded(front));
    EXPECT_TRUE(store.isLoaded("assets/pirate/superSpinSprite.png")) << "over the banner's play";
    EXPECT_FALSE(loaded("SuperSpinSprite2"));
    waitUntil(w, s + T + 3000 + 10);
    EXPECT_TRUE(loaded("SuperSpinSprite2")) << "the rows' sweep";
    waitUntil(w, s + T + 5300 - 100);
    EXPECT_TRUE(store.isLoaded("assets/pirate/longSprite.png")) << "over the rows' sweep";
    EXPECT_FALSE(loaded("LongSprite1"));
    waitUntil(w, s + T + 5300 + 10);
    for (int c = 1; c <= 5; ++c) {
        EXPECT_TRUE(loaded("LongSprite" + std::to_string(c))) << c;
        EXPECT_TRUE(loaded("LongBackSprite" + std::to_string(c))) << c;
    }
    w.until("idle", 60000);
    EXPECT_FALSE(loaded("SuperSpinFrontSprite"));
    EXPECT_FALSE(loaded("SuperSpinSprite2"));
    EXPECT_TRUE(loaded("LongSprite1")) << "they stay until the next spin";
    w.tap("Spin");
    EXPECT_FALSE(loaded("LongSprite1"));
    EXPECT_FALSE(loaded("LongBackSprite1"));
    // Still packed, for the next super spin.
    EXPECT_TRUE(store.isPacked(front));
}

// An announcement's picture is kept packed while the board is open, unpacked
// when one opens and let go when it closes; the sparkles they share stay with
// the board. The lobby's pictures are let go on the board.
TEST(FeaturePresentation, AnnouncementPicturesAreHeldOnlyWhileOneShows) {
    BoardWorld w(MachineId::Pirate, 1);  // seed 1, spin 1: a big win
    const ImageStore& store = w.app->graphics().images();
    const std::string sparkles = SceneBonus::kSparkleSheet, picture = "assets/graphics/megaWin.png";
    for (const std::string& file : SceneBonus::pictures()) {
        EXPECT_FALSE(store.isLoaded(file)) << file;
        EXPECT_TRUE(store.isPacked(file)) << file;
    }
    EXPECT_TRUE(store.isLoaded(sparkles));
    EXPECT_FALSE(store.isPacked(sparkles));
    EXPECT_FALSE(store.isLoaded("assets/graphics/border.png")) << "the title board's borders never run";
    w.tap("Spin");
    for (int i = 0; i < 200 && !w.app->scenes().overlay(); ++i)
        w.wait(50);
    ASSERT_NE(w.app->scenes().overlay(), nullptr);
    EXPECT_EQ(w.app->scenes().overlay()->name(), "SceneBonusMegaWin");
    EXPECT_TRUE(store.isLoaded(picture));
    for (int i = 0; i < 200 && w.app->scenes().overlay(); ++i)
        w.wait(50);
    ASSERT_EQ(w.app->scenes().overlay(), nullptr);
    w.wait(100);
    EXPECT_FALSE(store.isLoaded(picture));
    EXPECT_TRUE(store.isPacked(picture));
    EXPECT_TRUE(store.isLoaded(sparkles));
    // Leaving the board lets the packed pictures and the sparkles go.
    w.app->scenes().gotoScene("SceneMenu");
    w.wait(500);
    EXPECT_FALSE(store.isPacked(picture));
    EXPECT_FALSE(store.isLoaded(sparkles));
    // On the board again the lobby's pictures are not kept; on the way back they are there.
    const std::string lobby = "assets/menupage/background.png";
    EXPECT_TRUE(store.isLoaded(lobby));
    w.app->scenes().gotoScene("SceneBoardPirate");
    w.wait(500);
    EXPECT_FALSE(store.isLoaded(lobby));
    EXPECT_TRUE(store.isLoaded("assets/pirate/slotGraphics.png"));
    w.tap("Menu");
    w.wait(1000);
    EXPECT_EQ(w.app->scenes().currentName(), "SceneMenu");
    EXPECT_TRUE(store.isLoaded(lobby));
    EXPECT_EQ(w.log.count("missing picture"), 0);
}

TEST(FeaturePresentation, JackpotSymbolsFlyToTheMeterAndAPaidJackpotRainsCoinsThenAnnouncesAndCreditsIt) {
    // Seed 2, spin 2: the jackpot generator puts two jackpot symbols in column 4.
    // Two short of the target, they win the pot.
    BoardWorld w(MachineId::Pirate, 2, [](GameSettings& s) {
        s.pirateJackpot.number = 48;
        s.pirateJackpot.amount = 123456;
    });
    w.tap("Spin");
    w.until("idle", 60000);
    w.wait(500);
    w.until("idle", 60000);
    const double J = spin(w) + SpinTiming::plainPayoutFactor * T + 5;
    waitUntil(w, J + 100);
    std::vector<std::string> jackpots;
    const nlohmann::json effects = shown(w)["effects"];
    for (const auto& e : effects) {
        EXPECT_EQ(e["symbol"], 12);
        EXPECT_EQ(e["sequence"], "seq12");
        jackpots.push_back(std::to_string(e["column"].get<int>()) + "," +
                           std::to_string(e["row"].get<int>()));
    }
    EXPECT_EQ(jackpots, (std::vector<std::string>{"4,2", "4,4"}));
    EXPECT_TRUE(shown(w)["covers"]["jackpot"].empty());
    waitUntil(w, J + 500 + 250);
    EXPECT_EQ(shown(w)["covers"]["jackpot"].size(), 2u) << "the covers fly from J + 500";
    EXPECT_EQ(gameSettings.pirateJackpot.number.get(), 48);
    waitUntil(w, J + 1000 + 40);
    EXPECT_TRUE(shown(w)["covers"]["jackpot"].empty()) << "back on their cells, transparent";
    EXPECT_EQ(gameSettings.pirateJackpot.number.get(), 50) << "counted at J + 1000";
    const std::int64_t pot = gameSettings.pirateJackpot.amount.get();
    EXPECT_GE(pot, 123456);

    // The award at A = J + 1500: the shower for 3000, then the announcement.
    const double A = J + 1500;
    waitUntil(w, A - 45);
    EXPECT_FALSE(inView(w, "jackpotCoinShower"));
    waitUntil(w, A + 10);
    EXPECT_TRUE(inView(w, "jackpotCoinShower"));
    EXPECT_EQ(gameSettings.pirateJackpot.number.get(), 0) << "paid at J + 1500";
    const std::int64_t before = gameSettings.totalAmount.get();
    waitUntil(w, A + 3000 - 45);
    EXPECT_TRUE(inView(w, "jackpotCoinShower"));
    EXPECT_EQ(w.app->scenes().overlay(), nullptr);
    waitUntil(w, A + 3000 + 10);
    EXPECT_FALSE(inView(w, "jackpotCoinShower"));
    ASSERT_NE(w.app->scenes().overlay(), nullptr);
    EXPECT_EQ(w.app->scenes().overlay()->name(), "SceneBonusJackpot");
    bool amountShown = false;
    forEachObject(w.app->scenes().overlay()->view(), [&](DisplayObject& o) {
        amountShown = amountShown || (o.kind() == Kind::Text &&
                                      static_cast<Text&>(o).text().find("123,") != std::string::npos);
    });
    EXPECT_TRUE(amountShown);
    waitUntil(w, A + 6000 - 45);
    EXPECT_EQ(gameSettings.totalAmount.get(), before);
    waitUntil(w, A + 8000 + 60);
    EXPECT_EQ(gameSettings.totalAmount.get(), before + pot);
    EXPECT_EQ(w.phase(), "jackpot") << "the step holds the buttons until A + 9000";
    waitUntil(w, A + 9000 + 60);
    EXPECT_EQ(w.phase(), "idle");
}

TEST(FeaturePresentation, JaguarsSplitAnnouncementDimsTheBoardForExactly2000) {
    // Jaguar seed 2, spin 1: a split double symbol in the visible grid.
    BoardWorld w(MachineId::Jaguar, 2);
    const double s = spin(w);
    waitUntil(w, s + T - 45);
    EXPECT_FALSE(inView(w, "tintOverlay"));
    waitUntil(w, s + T + 10);
    EXPECT_TRUE(inView(w, "tintOverlay"));
    EXPECT_TRUE(inView(w, "SuperSpinImageBefore"));
    EXPECT_FALSE(inView(w, "SuperSpinSprite"));
    waitUntil(w, s + T + 1000);
    EXPECT_TRUE(inView(w, "SuperSpinImageAfter"));
    EXPECT_TRUE(inView(w, "SuperSpinSprite"));
    waitUntil(w, s + T + 1400);
    EXPECT_FALSE(inView(w, "SuperSpinSprite")) << "the sprite goes at 1300";
    EXPECT_FALSE(inView(w, "SuperSpinImageBefore"));
    waitUntil(w, s + T + 2000 - 45);
    EXPECT_TRUE(inView(w, "tintOverlay"));
    EXPECT_TRUE(w.board()["winningLineIndex"].empty());
    waitUntil(w, s + T + 2000 + 10);
    EXPECT_FALSE(inView(w, "tintOverlay"));
    EXPECT_FALSE(inView(w, "SuperSpinImageAfter"));
    EXPECT_FALSE(w.board()["winningLineIndex"].empty()) << "the evaluation follows at T + 2000";
}

TEST(FeaturePresentation, DeerCoversHoldTheFireUntilTheEvaluationAfterTheSecondRespin) {
    // Deer seed 2: spin 1 fills column 1 with fire; two re-spins follow.
    BoardWorld w(MachineId::Deer, 2);
    const double s = spin(w);
    waitUntil(w, s + SpinTiming::firstLineSpinTime + 20);
    EXPECT_EQ(w.phase(), "spinning") << "the other columns still turn";
    EXPECT_TRUE(inView(w, "tintOverlay"));
    EXPECT_TRUE(inView(w, "FireSprite"));
    EXPECT_TRUE(inView(w, "StackImage"));
    const nlohmann::json column1 = {{1, 2}, {1, 3}, {1, 4}};
    for (int payout = 1; payout <= 2; ++payout) {
        // The trigger's payout at T, the first re-spin's 1200 + T later.
        const double at = s + payout * T + (payout - 1) * 1200;
        waitUntil(w, at + 20);
        const nlohmann::json fire = shown(w)["covers"]["fire"];
        for (const auto& cell : column1)
            EXPECT_NE(std::find(fire.begin(), fire.end(), cell), fire.end()) << payout << " " << cell;
        EXPECT_TRUE(inView(w, "FireSprite")) << payout;
        EXPECT_TRUE(w.board()["winningLineIndex"].empty());
    }
    const double last = s + 3 * T + 2 * 1200;
    waitUntil(w, last - 45);
    EXPECT_FALSE(shown(w)["covers"]["fire"].empty()) << "held through the second re-spin";
    EXPECT_TRUE(inView(w, "tintOverlay"));
    waitUntil(w, last + 20);
    EXPECT_TRUE(shown(w)["covers"]["fire"].empty());
    EXPECT_TRUE(shown(w)["covers"]["wild"].empty());
    EXPECT_FALSE(inView(w, "tintOverlay"));
    EXPECT_TRUE(inView(w, "StackImage")) << "the stack stays until the next spin";
    w.until("idle", 30000);
    w.tap("Spin");
    EXPECT_FALSE(inView(w, "StackImage"));
}

TEST(FeaturePresentation, EachPaytableOpensOnItsFirstPageTurnsInACircleAndCloses) {
    for (MachineId machine : {MachineId::Pirate, MachineId::Jaguar, MachineId::Deer}) {
        BoardWorld w(machine, 1);
        const std::string name = std::string("SceneInfo") + (machine == MachineId::Pirate   ? "Pirate"
                                                             : machine == MachineId::Jaguar ? "Jaguar"
                                                                                            : "Deer");
        const auto page = [&] { return w.app->scenes().overlay()->state()["currentPage"].get<int>(); };
        w.tap("PayTable");
        w.command("expect-scene " + name);
        EXPECT_EQ(page(), 1);
        const struct {
            const char* button;
            int page;
        } turns[] = {{"prev", 3}, {"prev", 2}, {"next", 3}, {"next", 1}, {"next", 2}};
        for (const auto& t : turns) {
            w.tap(t.button);
            EXPECT_EQ(page(), t.page) << name << " " << t.button;
        }
        int shownPages = 0;
        forEachObject(w.app->scenes().overlay()->view(), [&](DisplayObject& o) {
            shownPages += o.kind() == Kind::Image && o.effectivelyVisible();
        });
        EXPECT_EQ(shownPages, 1) << "one page at a time";
        w.tap("Back");
        EXPECT_EQ(w.app->scenes().overlay(), nullptr);
        w.tap("PayTable");
        EXPECT_EQ(page(), 1) << "built afresh: page 1 again";
    }
}

}  // namespace
}  // namespace kelvarro
