#include "tools/sim/Json.h"

#include <vector>

namespace kelvarro::sim {

nlohmann::ordered_json winsJson(const WinsBySource& won) {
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
    const SlotMachine& machine = *record.machine;
    const SlotRule& rule = machine.slotRule;
    const PayoutReport& report = *record.report;
    const GameSettings& settings = machine.context().settings;
    const Grid& grid = rule.endingFrameIndex;

    nlohmann::ordered_json out;
    out["n"] = record.n;
    out["kind"] = spinKindName(record.kind);
    out["generator"] = generatorName(record.generator);
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int row = 1; row <= grid.rows(); ++row) {
        std::vector<int> cells;
        for (int column = 1; column <= kColumns; ++column)
            cells.push_back(grid.at(column, row));
        rows.push_back(cells);
    }
    out["grid"] = rows;
    out["lineSum"] = report.lineSum;
    out["win"] = report.win;
    const bool evaluated = report.evaluated;
    out["winningLineIndex"] =
        evaluated ? std::vector<int>(rule.winningLineIndex.begin(), rule.winningLineIndex.end())
                  : std::vector<int>{};
    out["winningLineNumber"] =
        evaluated ? std::vector<int>(rule.winningLineNumber.begin(), rule.winningLineNumber.end())
                  : std::vector<int>{};
    out["freeSpinsStarted"] = report.freeSpinsStarted;
    out["freespinLeft"] = machine.spinSetting.freespinLeft;
    out["totalAmount"] = settings.totalAmount.get();
    out["totalGem"] = settings.totalGem.get();
    out["totalScore"] = settings.totalScore.get();
    out["level"] = machine.level;
    out["jackpot"] = {{"amount", settings.pirateJackpot.amount.get()},
                      {"number", settings.pirateJackpot.number.get()},
                      {"total", settings.pirateJackpot.total.get()}};
    if (rule.machine == MachineId::Pirate)
        out["superCount"] = record.superCount;
    return out;
}

}  // namespace kelvarro::sim
