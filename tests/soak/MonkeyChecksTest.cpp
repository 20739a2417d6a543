// What the monkey soak holds a run to besides the ledger: each trace line's
// number and evaluation, and which coins may arrive outside spins.
#include "tools/soak/MonkeyChecks.h"

#include <gtest/gtest.h>

#include "core/Log.h"
#include "rules/Evaluation.h"
#include "rules/SlotRule.h"

namespace kelvarro::soak {
namespace {

// A jaguar trace line (five rows, the hidden one first) whose grid holds one symbol in every cell.
Json jaguarLine(std::int64_t n, int symbol, int lineSumOffset) {
    SlotRule rule = makeSlotRule(MachineId::Jaguar);
    Json rows = Json::array();
    for (int row = 1; row <= rule.endingFrameIndex.rows(); ++row) {
        rows.push_back(Json::array());
        for (int column = 1; column <= kColumns; ++column) {
            rule.endingFrameIndex.at(column, row) = symbol;
            rows.back().push_back(symbol);
        }
    }
    const int lineSum = evaluateLines(rule, Log::silent());
    return Json{{"n", n},
                {"grid", rows},
                {"lineSum", lineSum + lineSumOffset},
                {"winningLineIndex", Json::array({1})}};
}

TEST(MonkeyChecks, ATraceLineIsHeldToItsNumberAndToTheRulesEvaluationOfItsGrid) {
    EXPECT_EQ(checkTraceLine(jaguarLine(7, 2, 0), 7), "");
    EXPECT_NE(checkTraceLine(jaguarLine(7, 2, 1), 7).find("evaluates to"), std::string::npos);
    EXPECT_NE(checkTraceLine(jaguarLine(8, 2, 0), 7).find("where n=7 was next"), std::string::npos);
    EXPECT_NE(checkTraceLine(Json{{"n", 1}}, 1).find("without n, grid and lineSum"), std::string::npos);
}

TEST(MonkeyChecks, OnlyTheGamesOwnCreditsCountAsCoinsFromOutsideSpins) {
    struct Case {
        std::int64_t coins;
        bool credit;
    };
    for (const Case c : {Case{3000, true}, Case{1000, true}, Case{4'000'000'000, true},
                         Case{4'000'003'000, true}, Case{3001, false}, Case{0, false}, Case{-3000, false}}) {
        SCOPED_TRACE(c.coins);
        EXPECT_EQ(isCreditOutsideSpins(c.coins), c.credit);
    }
}

}  // namespace
}  // namespace kelvarro::soak
