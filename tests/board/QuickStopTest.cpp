// A quick stop lands the reels at once and nothing else: the grid, the pay,
// the balances, the saves and the spins that follow are those of the same
// spins left alone, on every machine and with their features; only the time
// the reels took is cut.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "rules/SpinSequence.h"

namespace kelvarro {
namespace {

using test::BoardWorld;

struct Played {
    std::vector<nlohmann::json> grids, cells;
    std::vector<std::int64_t> wins;
    std::string record;
    std::size_t saves = 0;
    double tookMs = 0;
    int stops = 0;
};

struct StopCase {
    const char* what;
    MachineId machine;
    std::uint64_t seed;
    bool autospin;
    int spins;          // played (and, in autospin, when the picture is tapped)
    const char* press;  // what lands the reels
};

// Plays the case's spins to rest; with `quick`, lands the reels 300 ms into every spin.
Played play(const StopCase& c, bool quick) {
    BoardWorld w(c.machine, c.seed, [](GameSettings& s) { s.showReview = false; });
    Played out;
    const double start = w.app->now();
    w.command(c.autospin ? "hold Spin 1100" : "tap Spin");
    std::int64_t seen = 0;
    double turningSince = -1;
    while (w.app->now() - start < 240000) {
        const nlohmann::json b = w.board();
        if (b["spinsPlayed"] != seen) {
            seen = b["spinsPlayed"];
            turningSince = w.app->now();
        }
        if (quick && b["reelsTurning"] && turningSince >= 0 && w.app->now() - turningSince >= 300) {
            w.command(c.press);
            ++out.stops;
            turningSince = -1;
        }
        if (c.autospin && b["isAutospin"] && seen == c.spins && !b["reelsTurning"])
            w.tap("SpinAuto");
        if (!b["reelsTurning"] && b["settled"] && out.grids.size() < static_cast<std::size_t>(seen)) {
            out.grids.push_back(b["grid"]);
            out.cells.push_back(b["cells"]);
            out.wins.push_back(b["lastWin"]);
        }
        if (seen >= c.spins && b["phase"] == "idle" && w.app->scenes().overlay() == nullptr)
            break;
        if (w.app->scenes().overlay() != nullptr)
            w.command("wait 3000");
        w.app->step();
    }
    out.tookMs = w.app->now() - start;
    out.record = w.store.text().value_or("");
    out.saves = w.store.saveCount();
    return out;
}

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.what;
}

// One case each, so ctest runs them side by side.
class QuickStop : public testing::TestWithParam<StopCase> {};

TEST_P(QuickStop, LandsTheSameGridAndPaysTheSameAsASpinLeftAlone) {
    const StopCase c = GetParam();
    const Played alone = play(c, false);
    const Played stopped = play(c, true);
    EXPECT_EQ(alone.stops, 0);
    EXPECT_GE(stopped.stops, c.spins) << "every spin's reels were landed";
    ASSERT_GE(alone.grids.size(), static_cast<std::size_t>(c.spins));
    EXPECT_EQ(stopped.grids, alone.grids);
    EXPECT_EQ(stopped.cells, alone.cells) << "the reels show the grid they landed on";
    EXPECT_EQ(stopped.wins, alone.wins);
    EXPECT_FALSE(alone.record.empty());
    EXPECT_EQ(stopped.record, alone.record);
    EXPECT_EQ(stopped.saves, alone.saves);
    EXPECT_LT(stopped.tookMs, alone.tookMs - stopped.stops * (SpinTiming::totalSpinTime - 400));
}

const StopCase kStopCases[] = {
    {"title board, super symbols spread", MachineId::Pirate, 1, false, 1, "tap Spin"},
    {"jaguar, a split double symbol", MachineId::Jaguar, 2, false, 1, "key Space"},
    {"deer, a fire column and its two re-spins", MachineId::Deer, 2, false, 3, "key S"},
    {"title board in autospin, by the S key", MachineId::Pirate, 3, true, 6, "key S"},
    {"jaguar in autospin, by a tap on the reels", MachineId::Jaguar, 4, true, 6, "tap ReelStop"},
    {"deer in autospin", MachineId::Deer, 1, true, 5, "key S"},
};
INSTANTIATE_TEST_SUITE_P(Cases, QuickStop, testing::ValuesIn(kStopCases));

}  // namespace
}  // namespace kelvarro
