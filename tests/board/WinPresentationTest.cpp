// The win display on the three boards, through the driver on the virtual
// clock: the winning lines and their cycle, the point lists, the cells'
// effects, the deer's borders and the clearing before the next spin. Seeds
// are picked with kelvarro-sim, which plays the same spins.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "PresentationFixture.h"
#include "board/BoardTable.h"
#include "display/UtilityImage.h"
#include "rules/SlotRule.h"
#include "runtime/Graphics.h"
#include "runtime/Services.h"

namespace kelvarro {
namespace {

using test::BoardWorld;
using test::line;
using test::playToPayout;
using test::shown;

TEST(WinPresentation, ThreeWinningLinesCycleEverySecondWithAFreshColourEachTime) {
    // Seed 41, spin 4: lines 5, 13 and 33 with runs of 5, 5 and 4; no announcement.
    BoardWorld w(MachineId::Pirate, 41);
    const double payout = playToPayout(w, 4);
    const struct {
        double at;
        int payline, run;
    } expected[] = {{0, 5, 5}, {1000, 13, 5}, {2000, 33, 4}, {3000, 5, 5}, {4000, 13, 5}};
    for (const auto& e : expected) {
        w.wait(payout + e.at + 5 - w.app->now());
        const nlohmann::json l = line(w);
        ASSERT_FALSE(l.is_null()) << e.at;
        EXPECT_EQ(l["payline"], e.payline) << e.at;
        EXPECT_EQ(l["runLength"], e.run) << e.at;
        EXPECT_TRUE(l["cycling"]);
        // Framed cells take eight points, the others one.
        EXPECT_EQ(l["points"], 8 * e.run + (kColumns - e.run)) << e.at;
        const Color drawn{l["color"][0], l["color"][1], l["color"][2], l["color"][3]};
        EXPECT_NE(std::find_if(GlobalVariable::lineColors.begin(), GlobalVariable::lineColors.end(),
                               [&](const Color& c) {
                                   return c.r == drawn.r && c.g == drawn.g && c.b == drawn.b && c.a == 1;
                               }),
                  GlobalVariable::lineColors.end());
        w.wait(900);
        EXPECT_EQ(line(w)["payline"], e.payline) << "still shown 905 ms after it came, at " << e.at;
    }
    // Every drawing removes the line before: one polyline on screen at a time.
    int lines = 0;
    forEachObject(w.app->scenes().current()->view(),
                  [&](DisplayObject& o) { lines += o.kind() == Kind::Line; });
    EXPECT_EQ(lines, 1);
}

TEST(WinPresentation, ARunOfThreeFramesTheThreeLeftmostCellsAndCrossesTheOthersAtTheirCentres) {
    // Seed 11, spin 3: lines 5 and 33, both runs of 3.
    BoardWorld w(MachineId::Pirate, 11);
    playToPayout(w, 3);
    ASSERT_EQ(line(w)["payline"], 5);
    const Line* drawn = nullptr;
    forEachObject(w.app->scenes().current()->view(), [&](DisplayObject& o) {
        if (o.kind() == Kind::Line)
            drawn = static_cast<const Line*>(&o);
    });
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->points.size(), 3u * 8 + 2);
    const ReelGeometry& g = boardTable(MachineId::Pirate).reels;
    const SlotRule rule = makeSlotRule(MachineId::Pirate);
    UtilityImage images(w.app->services());
    const double W = g.widthAfterScale, H = g.heightAfterScale;
    const auto near = [](Point a, Point b) {
        return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6;
    };
    for (int c = 1; c <= 3; ++c) {
        const Point p = g.location(c, rule.gridRow(5, c));
        const Point box[8] = {{p.x, p.y + H / 2}, {p.x, p.y}, {p.x + W, p.y}, {p.x + W, p.y + H},
                              {p.x, p.y + H},     {p.x, p.y}, {p.x + W, p.y}, {p.x + W, p.y + H / 2}};
        for (int k = 0; k < 8; ++k)
            EXPECT_TRUE(near(drawn->points[(c - 1) * 8 + k], images.place(box[k]))) << c << " " << k;
    }
    for (int c = 4; c <= 5; ++c) {
        const Point p = g.location(c, rule.gridRow(5, c));
        EXPECT_TRUE(near(drawn->points[24 + c - 4], images.place({p.x + W / 2, p.y + H / 2}))) << c;
    }
}

TEST(WinPresentation, AWildOnATitleLineShowsItsOwnSequenceAndJaguarCellsShowTheirOwnSymbols) {
    {
        // Seed 41, spin 4: wilds in columns 3 and 4 of the first visible row complete lines of 5.
        BoardWorld w(MachineId::Pirate, 41);
        playToPayout(w, 4);
        const nlohmann::json state = w.board();
        int wilds = 0;
        for (const auto& e : state["shown"]["effects"]) {
            const int symbol = state["grid"][e["row"].get<int>() - 1][e["column"].get<int>() - 1];
            if (symbol == 11) {
                ++wilds;
                EXPECT_EQ(e["symbol"], 11);
                EXPECT_EQ(e["sequence"], "seq11");
                EXPECT_TRUE(e["playing"]);
            } else {
                EXPECT_NE(e["symbol"], 11);
            }
        }
        EXPECT_GT(wilds, 0);
    }
    {
        // Jaguar seed 2, spin 1: split symbols and wilds among the winning cells.
        BoardWorld w(MachineId::Jaguar, 2);
        playToPayout(w, 1);
        const nlohmann::json state = w.board();
        ASSERT_FALSE(state["shown"]["effects"].empty());
        for (const auto& e : state["shown"]["effects"]) {
            const int symbol = state["grid"][e["row"].get<int>() - 1][e["column"].get<int>() - 1];
            EXPECT_EQ(e["symbol"], symbol);
            if (symbol <= 3 || symbol >= 11) {
                EXPECT_EQ(e["sequence"], "seq" + std::to_string(symbol));
            }
        }
    }
}

TEST(WinPresentation, SpinDuringTheEffectsLeavesEveryCellPlainUprightAndOpaque) {
    BoardWorld w(MachineId::Pirate, 41);
    const double payout = playToPayout(w, 4);
    // 700 ms in, the first flips and fades are half way and the buttons are back.
    w.wait(payout + 700 - w.app->now());
    const auto cells = test::cells(w);
    const auto moved = std::count_if(cells.begin(), cells.end(), [](const Sprite* c) {
        return c->alpha < 1 || c->corners != std::array<double, 8>{} || c->sequence() != "seq";
    });
    ASSERT_GT(moved, 0) << "some effect runs when Spin is pressed";
    w.tap("Spin");
    for (double later : {0.0, 3000.0}) {  // also once the effects' later steps would have come
        w.wait(later);
        for (const Sprite* c : cells) {
            EXPECT_EQ(c->alpha, 1) << c->id << " at +" << later;
            EXPECT_EQ(c->corners, (std::array<double, 8>{})) << c->id;
            EXPECT_EQ(c->sequence(), "seq") << c->id;
        }
        EXPECT_TRUE(line(w).is_null());
        EXPECT_TRUE(shown(w)["effects"].empty());
    }
}

TEST(WinPresentation, DeerBordersRunOnTheWinningCellsAndEveryLineSwitchPlaysTheLineSound) {
    // Deer seed 1, spin 1: lines 1, 16 and 17, runs of 4.
    const std::filesystem::path assets = test::generatedAssets();
    BoardWorld w(MachineId::Deer, 1, {}, assets);
    const double payout = playToPayout(w, 1);
    const nlohmann::json borders = shown(w)["borders"];
    ASSERT_FALSE(borders.empty());
    EXPECT_EQ(line(w)["points"], kColumns);  // through the five centres, no frames
    for (const auto& cell : borders) {
        const auto* border = test::border(w, cell[0], cell[1]);
        EXPECT_TRUE(border->isPlaying());
    }
    for (int k = 0; k < 3; ++k) {
        w.wait(payout + 1000 * k + 5 - w.app->now());
        EXPECT_EQ(w.app->audio().isPlaying(2), w.app->audio().deviceOpen() && assets != ".") << k;
    }
    w.wait(3000);
    EXPECT_FALSE(shown(w)["borders"].empty()) << "the borders run until the next spin";
    w.until("idle");
    w.tap("Spin");
    EXPECT_TRUE(shown(w)["borders"].empty());
    for (const auto& cell : borders) {
        const auto* border = test::border(w, cell[0], cell[1]);
        EXPECT_FALSE(border->isPlaying());
        EXPECT_EQ(border->sheetFrame(), 30);
    }
}

TEST(WinPresentation, ASpinWithoutWinningLinesDrawsNothingAndStartsNoCycle) {
    // Pirate seed 2, spin 2: the jackpot generator's grid wins no line.
    BoardWorld w(MachineId::Pirate, 2);
    playToPayout(w, 2);
    w.wait(1500);
    EXPECT_TRUE(line(w).is_null());
    EXPECT_TRUE(w.board()["winningLineIndex"].empty());
}

// A few pixels of each board: the line on screen lands in its colour where
// nothing lies over it, and (with the generated pictures) a known cell draws
// its symbol.
TEST(WinPresentation, TheCellsAndTheLineReachTheScreen) {
    const std::filesystem::path assets = test::generatedAssets();
    const bool pictures = assets != ".";
    const struct {
        MachineId machine;
        std::uint64_t seed;
        int spin;
    } cases[] = {{MachineId::Pirate, 11, 3}, {MachineId::Jaguar, 13, 2}, {MachineId::Deer, 1, 1}};
    for (const auto& c : cases) {
        BoardWorld w(c.machine, c.seed, {}, assets);
        playToPayout(w, c.spin);
        const nlohmann::json l = line(w);
        ASSERT_FALSE(l.is_null());
        const Line* drawn = nullptr;
        forEachObject(w.app->scenes().current()->view(), [&](DisplayObject& o) {
            if (o.kind() == Kind::Line)
                drawn = static_cast<const Line*>(&o);
        });
        Graphics& g = w.app->graphics();
        const auto pixel = [&](Point content) {
            const Point p = g.metrics().toPixels(content);
            return g.readPixel(int(p.x), int(p.y));
        };
        // Half way between the centres of the last two cells, in the gap between the cells.
        const std::size_t n = drawn->points.size();
        const Point a = drawn->points[n - 2], b = drawn->points[n - 1];
        const Point mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        w.app->draw();
        const SDL_Color on = pixel(mid);
        EXPECT_NEAR(on.r, 255 * l["color"][0].get<double>(), 3) << shortName(c.machine);
        EXPECT_NEAR(on.g, 255 * l["color"][1].get<double>(), 3) << shortName(c.machine);
        EXPECT_NEAR(on.b, 255 * l["color"][2].get<double>(), 3) << shortName(c.machine);

        if (!pictures)
            continue;  // without the pictures every picture draws the same stand-in
        Sprite& cell = *test::cell(w, 1, 2);
        const Point centre = cell.contentPoint(0.5, 0.5);
        w.wait(20000);  // effects over
        w.app->draw();
        const SDL_Color shownCell = pixel(centre);
        cell.isVisible = false;
        w.app->draw();
        const SDL_Color without = pixel(centre);
        EXPECT_TRUE(shownCell.r != without.r || shownCell.g != without.g || shownCell.b != without.b)
            << shortName(c.machine) << ": the cell draws its symbol";
    }
}

}  // namespace
}  // namespace kelvarro
