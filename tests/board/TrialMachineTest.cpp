// A machine that is not in the game, defined here whole: its rules (tables,
// generator, outcome choice, step plan), its board table and one feature.
// It plays on the board template through the driver on the virtual clock; its
// board's trace is the simulator's for the same seed, and every spin pays what
// its own paytable says of the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameWorld.h"
#include "board/BoardFeature.h"
#include "board/SceneBoard.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "rules/Generators.h"
#include "tools/sim/SimRun.h"

namespace kelvarro {
namespace {

// The rules. Three rows, five paylines, four symbols that pay runs from the
// left and a scatter that starts free spins; every fifth spin from the second
// lines up the first symbol on the middle row, which lights the lanterns.
constexpr int kScatter = 5;
constexpr Payline kLines[] = {
    {2, 2, 2, 2, 2}, {1, 1, 1, 1, 1}, {3, 3, 3, 3, 3}, {1, 2, 3, 2, 1}, {3, 2, 1, 2, 3}};
constexpr PayRow kPays[] = {row543(50, 20, 5), row543(30, 10, 4), row543(20, 8, 3), row543(10, 4, 2), kNoPay};
constexpr double kLanternTime = 1000;

void trialTables(SlotRule& rule) {
    rule.visibleRows = 3;
    rule.payoffLineIndex = kLines;
    rule.payoffTable = kPays;
    rule.symbolCount = 5;
    rule.scatterIndex = kScatter;
    rule.freeSpinNumber = 3;
    rule.randomDraws = {ColumnDraw{1, 5}, ColumnDraw{1, 5}, ColumnDraw{1, 5}, ColumnDraw{1, 4},
                        ColumnDraw{1, 4}};
}

int trialSuper(SlotRule& rule, Rng& rng, std::int64_t, const Log&) {
    generateRandomResult(rule, rng);
    for (int column = 1; column <= 3; ++column)
        rule.endingFrameIndex.at(column, 3) = 1;
    return 0;
}

bool trialSuperOn(const SlotRule& rule) {
    const Grid& grid = rule.endingFrameIndex;
    return grid.at(1, 3) == 1 && grid.at(2, 3) == 1 && grid.at(3, 3) == 1;
}

Outcome trialOutcome(SlotRule& rule, const RuleContext& context, std::int64_t spins) {
    if (spins % 5 == 1) {
        trialSuper(rule, context.rng, 0, context.log);
        return {Generator::Super, 0};
    }
    generateRandomResult(rule, context.rng);
    return {Generator::Random, 0};
}

void trialPlan(const SpinStart& start, SpinPlan& plan) {
    const double T = SpinTiming::totalSpinTime;
    if (start.superSpin) {
        plan.push_back({SpinStep::SuperFront, T});
        plan.push_back({SpinStep::Payout, T + kLanternTime});
    } else {
        plan.push_back({SpinStep::Payout, SpinTiming::plainPayoutFactor * T});
    }
}

// The record's per-machine members are the game's three machines'; the trial
// machine keeps its spin counter in the jaguar's.
const MachineDefinition kTrialRules{
    .id = MachineId::Jaguar,
    .tables = trialTables,
    .chooseOutcome = trialOutcome,
    .superSpinResult = trialSuper,
    .superSpinOn = trialSuperOn,
    .plan = trialPlan,
};

// The feature: a lantern over the reels, lit from the super spin's step until the next spin.
class Lanterns final : public BoardFeature {
  public:
    void addPictures(std::vector<std::string>& files) const override { files.emplace_back(kPiece.file); }
    void build(FeatureStage& stage, std::vector<DisplayPtr>& named) override {
        lantern_ = buildPieces(stage, kPiece, named).front();
    }
    void present(SpinStep step) override {
        if (step != SpinStep::SuperFront)
            return;
        lantern_->alpha = 1;
        ++lit_;
    }
    void clear() override { lantern_->alpha = 0; }
    void addState(nlohmann::json& presentation) const override { presentation["lanternsLit"] = lit_; }

  private:
    static constexpr FeaturePiece kPiece{Layer::SuperFront,
                                         "TrialLantern",
                                         "assets/graphics/star.png",
                                         0,
                                         0,
                                         0,
                                         0,
                                         "center",
                                         FeaturePiece::Count::One,
                                         [](const ReelGeometry&, int) { return FeaturePiece::Placement{}; }};
    DisplayPtr lantern_;
    int lit_ = 0;
};

constexpr std::array<FeatureMaker, 1> kTrialFeatures{
    [] { return std::unique_ptr<BoardFeature>(std::make_unique<Lanterns>()); }};

const MachineDefinition& trialRules() {
    return kTrialRules;
}

// The board: the deer's background, reels and sheet, the bar and status bar
// every board has, the lantern's layer.
const BoardTable& trialBoard() {
    static const BoardTable table = [] {
        const BoardTable& deer = boardTable(MachineId::Deer);
        return BoardTable{
            MachineId::Jaguar,
            trialRules,
            deer.background,
            deer.reels,
            kSharedSounds,
            {false, false, 0, false, false, false, 3},
            {2000, 0, 1, {0, 0, 0, 0}, {}},
            false,
            "SceneInfoTrial",
            "SceneTrialVideo",
            "SceneTrialFreeCoins",
            {Layer::Background, Layer::Cells, Layer::Borders, Layer::Frame, Layer::SuperFront, Layer::Drawer,
             Layer::Badges, Layer::Status, Layer::FlyingStars, Layer::Buttons, Layer::FreeSpinCounter,
             Layer::WinLines, Layer::Countdown, Layer::Busy},
            14,
            false,
            GlobalVariable::RouletteBlack,
            0,
            false,
            "",
            kTrialFeatures,
            ReviewPrompt::ByChance,
            false,
        };
    }();
    return table;
}

constexpr const char* kTrialScene = "SceneBoardTrial";

// What the paytable says of a traced grid (its rows from the hidden one, so a
// payline's visible row r is the grid's row r): every payline's run of one
// symbol from the left, paid from three on.
struct Paid {
    int lineSum = 0;
    std::vector<int> lines, runs;
};
Paid paidByTable(const nlohmann::json& grid) {
    Paid paid;
    for (int line = 1; line <= 5; ++line) {
        const Payline& rows = kLines[line - 1];
        const int symbol = grid[rows[0]][0];
        int run = 1;
        while (run < kColumns && grid[rows[run]][run] == symbol)
            ++run;
        if (symbol == kScatter || run < 3)
            continue;
        paid.lineSum += kPays[symbol - 1].at(6 - run);
        paid.lines.push_back(line);
        paid.runs.push_back(run);
    }
    return paid;
}

struct TrialWorld : test::GameWorld {
    explicit TrialWorld(std::uint64_t seed) {
        AppOptions o;
        o.seed = seed;
        o.device.wallClockStart = 1'700'000'000;
        o.device.country = "US";
        makeApp(o);
        app->scenes().registerScene(kTrialScene, [](Services& s) {
            return std::make_unique<SceneBoard>(s, kTrialScene, trialBoard());
        });
        start(store, kTrialScene);
    }
    ~TrialWorld() { app.reset(); }
    nlohmann::json board() const { return app->scenes().current()->state(); }
    bool lanternInView() const {
        const nlohmann::json pieces = board()["shown"]["pieces"];
        return std::find(pieces.begin(), pieces.end(), "TrialLantern") != pieces.end();
    }

    MemorySettingsStore store;
};

std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(TrialMachine, PlaysOnTheBoardTemplateTheSimulatorsSpinsAndPaysByItsOwnTable) {
    constexpr std::uint64_t seed = 4;
    const auto dir = test::tempFolder("trial-machine");
    TrialWorld w(seed);
    ASSERT_EQ(w.board()["phase"], "idle");
    std::string error;
    ASSERT_TRUE(w.app->services().spinTrace.open(dir / "board.jsonl", error)) << error;
    w.command("hold Spin 1100");  // autospin
    w.wait(400'000);
    const auto board = linesOf(dir / "board.jsonl");
    ASSERT_GE(board.size(), 60U);

    std::vector<std::string> sim;
    sim::RunOptions options;
    options.definition = &kTrialRules;
    options.spins = static_cast<std::int64_t>(board.size());
    options.seed = seed;
    sim::run(options, [&](const SpinRecord& record) { sim.push_back(spinTraceLine(record)); });
    ASSERT_GE(sim.size(), board.size());

    int superSpins = 0, freeSpins = 0, wins = 0;
    for (std::size_t i = 0; i < board.size(); ++i) {
        ASSERT_EQ(board[i], sim[i]) << "spin " << i + 1;
        const nlohmann::json spin = nlohmann::json::parse(board[i]);
        const Paid paid = paidByTable(spin["grid"]);
        EXPECT_EQ(spin["lineSum"], paid.lineSum) << board[i];
        EXPECT_EQ(spin["winningLineIndex"], paid.lines) << board[i];
        EXPECT_EQ(spin["winningLineNumber"], paid.runs) << board[i];
        EXPECT_EQ(spin["win"], paid.lineSum * 100) << board[i];
        superSpins += spin["generator"] == "super";
        freeSpins += spin["kind"] == "free";
        wins += paid.lineSum > 0;
    }
    // The run met what the trial machine has: its scripted super spins, wins and free spins.
    EXPECT_GE(superSpins, 3);
    EXPECT_GT(wins, 3);
    EXPECT_GT(freeSpins, 0);
    EXPECT_GE(w.board()["shown"]["lanternsLit"].get<int>(), superSpins - 1);
    std::filesystem::remove_all(dir);
}

TEST(TrialMachine, ItsFeatureShowsAtItsStepAndClearsWithTheNextSpin) {
    TrialWorld w(1);
    // The first spin is plain: no lantern at its payout.
    w.tap("Spin");
    w.wait(SpinTiming::totalSpinTime + 200);
    EXPECT_FALSE(w.lanternInView());
    w.wait(3000);
    ASSERT_EQ(w.board()["phase"], "idle");
    // The second is the scripted super spin: lit from its step, over the payout, until the next spin.
    w.tap("Spin");
    w.wait(SpinTiming::totalSpinTime - 200);
    EXPECT_FALSE(w.lanternInView()) << "the reels still turn";
    w.wait(400);
    EXPECT_TRUE(w.lanternInView());
    w.wait(kLanternTime + 2000);
    EXPECT_TRUE(w.lanternInView()) << "it stays on show with the win";
    EXPECT_EQ(w.board()["shown"]["lanternsLit"], 1);
    ASSERT_EQ(w.board()["phase"], "idle");
    w.tap("Spin");
    w.wait(100);
    EXPECT_FALSE(w.lanternInView());
}

}  // namespace
}  // namespace kelvarro
