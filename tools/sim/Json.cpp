/*
 * Turns a run's totals and its single spins into JSON values. summaryJson nests the result of
 * winsJson under `coinsWon`, and the ordered type keeps the keys in the order they are inserted
 * here.
 */
#include "tools/sim/Json.h"

#include <vector>

namespace kelvarro::sim {

nlohmann::ordered_json winsJson(const WinsBySource& won) {
    // nlohmann reads a braced list as an object only while each element is a pair starting with a
    // string; otherwise it becomes an array.
    return {{"paidLines", won.paidLines}, {"superSpins", won.superSpins}, {"freeSpins", won.freeSpins},
            {"jackpot", won.jackpot},     {"levelUp", won.levelUp},       {"total", won.total()}};
}

nlohmann::ordered_json summaryJson(const RunSummary& s) {
    nlohmann::ordered_json out;
    out["machine"] = shortName(s.options.machine);
    out["seed"] = s.options.seed;
    out["lineMultiplier"] = s.options.lineMultiplier;
    out["boost"] = s.options.boost;
    out["spinsPaid"] = s.spinsPaid;
    out["spinsPlayed"] = s.spinsPlayed;
    out["freeSpinsPlayed"] = s.freeSpinsPlayed;
    out["respinsPlayed"] = s.respinsPlayed;
    out["coinsBet"] = s.coinsBet;
    out["gemsSpent"] = s.gemsSpent;
    out["coinsWon"] = winsJson(s.won);
    out["finalBalance"] = s.finalBalance;
    out["finalGems"] = s.finalGems;
    out["totalScore"] = s.totalScore;
    out["level"] = s.level;
    out["jackpot"] = {{"amount", s.jackpotAmount},
                      {"number", s.jackpotNumber},
                      {"total", s.jackpotTotal},
                      {"payouts", s.jackpotPayouts}};
    out["freeSpinTriggers"] = s.freeSpinTriggers;
    out["superSpins"] = s.superSpins;
    return out;
}

nlohmann::ordered_json traceJson(const SpinRecord& record) {
    // Goes through the text of spinTraceLine, so the keys are set there; text that is not valid
    // JSON makes parse throw.
    return nlohmann::ordered_json::parse(spinTraceLine(record));
}

}  // namespace kelvarro::sim
