/*
 * Builds one JSON record for a paid spin and what follows from it. begin opens the draft, paid and
 * jackpotPaid add payouts to it, and finish closes it with balances worked out from the draft's
 * own sums. Free spins and re-spins join the chain of the paid spin that led to them. A null draft
 * means that no spin is open, and payouts are then ignored.
 */
#include "rules/SpinRecall.h"
#include <nlohmann/json.hpp>

#include <string>

#include "core/Settings.h"

namespace kelvarro {

namespace {

using Json = nlohmann::json;

// A payout held back by a fire sequence gives an empty list, since its lines were not evaluated.
Json winningLinesOf(const SlotMachine& machine, const PayoutReport& report) {
    Json lines = Json::array();
    if (report.evaluated) {
        for (int line : machine.slotRule.winningLineIndex)
            lines.push_back(line);
    }
    return lines;
}

// Numbers start at 1 when no counter is stored; a stored 41 gives 42. Nothing is saved here, so
// the caller's next save has to carry the new count.
std::int64_t nextSpinNumber(GameSettings& settings) {
    std::int64_t n = 0;
    if (const auto text = extraMember(settings, kSpinsOnRecord)) {
        try {
            n = std::stoll(*text);
        } catch (const std::exception&) {
            n = 0;  // a damaged counter starts again; the recall refuses no new number
        }
    }
    setExtraMember(settings, kSpinsOnRecord, std::to_string(n + 1));
    return n + 1;
}

}  // namespace

Json gridOf(const SlotMachine& machine) {
    Json rows = Json::array();
    const Grid& grid = machine.slotRule.endingFrameIndex;
    for (int row = 1; row <= grid.rows(); ++row) {
        Json cells = Json::array();
        for (int column = 1; column <= kColumns; ++column)
            cells.push_back(grid.at(column, row));
        rows.push_back(cells);
    }
    return rows;
}

// The coin figure is totalAmount and pendingCredit together, so moving coins from the second to
// the first leaves it unchanged.
Holdings holdingsOf(const GameSettings& settings) {
    return {saturatingAdd(settings.totalAmount, settings.pendingCredit), settings.totalGem};
}

void SpinRecall::begin(SlotMachine& machine, const Holdings& before, std::int64_t wallSeconds) {
    GameSettings& settings = machine.context().settings;
    *draft_ =
        Json{{"n", nextSpinNumber(settings)},
             {"time", wallSeconds},
             {"machine", std::string(sceneName(machine.machine()))},
             {"kind", "paid"},
             {"bet", machine.totalBet()},
             {"boost", machine.slotRule.useBoostNumber},
             {"grid", gridOf(machine)},
             {"winningLines", Json::array()},
             {"win", 0},
             {"parts", {{"lines", 0}, {"superSpin", 0}, {"freeSpins", 0}, {"jackpot", 0}, {"levelUp", 0}}},
             {"bonus", 0},
             {"balanceBefore", before.coins},
             {"gemsBefore", before.gems},
             {"resumed", false},
             {"chain", Json::array()}};
}

// Keeps win equal to the sum of the parts; finish works out the balance from win alone.
void SpinRecall::addPart(const char* part, std::int64_t coins) {
    if (coins == 0)
        return;
    (*draft_)["parts"][part] = (*draft_)["parts"][part].get<std::int64_t>() + coins;
    (*draft_)["win"] = (*draft_)["win"].get<std::int64_t>() + coins;
}

void SpinRecall::paid(const SpinStart& start, const SlotMachine& machine, const PayoutReport& report) {
    if (!active())
        return;
    // The grid is read again because super symbols may have spread since begin.
    if (start.kind == SpinKind::Paid) {
        (*draft_)["grid"] = gridOf(machine);
        (*draft_)["winningLines"] = winningLinesOf(machine, report);
        // The trigger spin of a fire sequence adds 0 here; the win comes with the last re-spin,
        // also under superSpin.
        addPart(start.superSpin ? "superSpin" : "lines", report.win);
    } else {
        (*draft_)["chain"].push_back(Json{{"kind", std::string(spinKindName(start.kind))},
                                          {"grid", gridOf(machine)},
                                          {"winningLines", winningLinesOf(machine, report)},
                                          {"win", report.win}});
        addPart(start.kind == SpinKind::Free ? "freeSpins" : "superSpin", report.win);
    }
    if (report.levelUpBonus > 0) {
        // The level-up counts in win and is also kept apart in bonus: lines of 300 and a level-up
        // of 500 give win 800 and bonus 500.
        addPart("levelUp", report.levelUpBonus);
        (*draft_)["bonus"] = (*draft_)["bonus"].get<std::int64_t>() + report.levelUpBonus;
    }
}

void SpinRecall::jackpotPaid(std::int64_t win) {
    if (active())
        addPart("jackpot", win);
}

// The record holds the spin's own account: what it took and what it paid.
// Coins or gems that arrived from outside while it ran (a purchase answered
// late, say) come between this record and the next, not into it.
Json SpinRecall::finish(const GameSettings& /*settings*/) {
    // Needs an open draft, because value() below throws on a null one.
    Json record = std::move(*draft_);
    *draft_ = Json();
    const std::int64_t boost = record.value("boost", 1);
    // A balance of 1000, a bet of 50 and a win of 200 give 1150.
    record["balanceAfter"] = record.value("balanceBefore", std::int64_t{0}) -
                             record.value("bet", std::int64_t{0}) + record.value("win", std::int64_t{0});
    // A boost of 5 costs 5 gems, a boost of 1 none.
    record["gemsAfter"] = record.value("gemsBefore", std::int64_t{0}) - (boost > 1 ? boost : 0);
    return record;
}

bool SpinRecall::active() const {
    return !draft_->is_null();
}

// Anything but an object is ignored and leaves the present draft as it was.
void SpinRecall::resume(Json draft) {
    if (!draft.is_object())
        return;
    *draft_ = std::move(draft);
    (*draft_)["resumed"] = true;
}

}  // namespace kelvarro
