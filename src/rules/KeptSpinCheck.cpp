/*
 * Decides whether the spin kept in the settings can be taken up again, and removes it when it
 * cannot. keptSpinFault builds the machine's rule and puts the spin's members through one Checker.
 * setAsideUnreadableSpin acts on the fault found: it encodes the member, works out a refund
 * through factsOf and betToGiveBack, and resets the member last, since those steps still read from
 * it.
 */
#include "rules/KeptSpinCheck.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/GlobalVariable.h"
#include "core/SettingsJson.h"
#include "core/UtilityBasic.h"
#include "rules/SlotRule.h"

namespace kelvarro {

namespace {

using Json = nlohmann::json;

constexpr std::int64_t kCoins = std::numeric_limits<std::int64_t>::max();

bool within(std::int64_t value, std::int64_t lo, std::int64_t hi) {
    return value >= lo && value <= hi;
}

bool oneOf(const std::string& text, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), text) != names.end();
}

// Each check names the member it looked at; the first that fails is the fault.
// The codec has checked the shape and the types already.
struct Checker {
    // Empty while all checks have passed; later failures leave it alone, so the order of the need
    // calls decides which member is reported.
    std::optional<std::string> fault;

    void need(bool ok, const char* member) {
        if (!ok && !fault)
            fault = std::string("its member ") + member + " is not one the game writes";
    }
};

void checkGrid(Checker& c, const std::vector<std::vector<int>>& grid, const SlotRule& rule) {
    c.need(static_cast<int>(grid.size()) == rule.endingFrameIndex.rows(), "grid");
    for (const std::vector<int>& row : grid) {
        c.need(static_cast<int>(row.size()) == kColumns, "grid");
        // A 0, the mark of a cell never filled, fails just like an id past the machine's last
        // symbol.
        for (int cell : row)
            c.need(within(cell, 1, rule.symbolCount), "grid");
    }
}

void checkFlow(Checker& c, const KeptSpinFlow& flow, const SlotRule& rule) {
    c.need(within(flow.freespinLeft, -1, kMaxOwedFreeSpins), "freespinLeft");
    // The upper bound is at least 3: a SuperSpinNumber of 0 still admits 3, and one of 5 admits 5.
    c.need(within(flow.SuperSpinLeft, -1, std::max(rule.SuperSpinNumber, 3)), "SuperSpinLeft");
    c.need(within(flow.freeSpinTotalWin, 0, kCoins), "freeSpinTotalWin");
    c.need(within(flow.lastWin, 0, kCoins), "lastWin");
}

void checkJackpot(Checker& c, const std::optional<KeptJackpotProgress>& progress) {
    if (!progress)
        return;
    c.need(progress->potBefore >= 0, "potBefore");
    c.need(progress->share >= 0, "share");
    c.need(progress->win >= 0, "win");
}

// What a set-aside spin tells of itself, from the spin or from the value as found.
struct AsideFacts {
    std::optional<MachineId> machine;
    bool drawnAndUnpaid = false;
    // Points into the member the facts were read from, so it must not be used after that member is
    // reset.
    const Json* draft = nullptr;
};

AsideFacts factsOf(const SpinUnderWay& member) {
    AsideFacts facts;
    if (const KeptSpin* spin = member.spin()) {
        facts.machine = spin->machine;
        // A free spin or re-spin leaves this false, so betToGiveBack returns nothing for it.
        facts.drawnAndUnpaid = spin->stage == "drawn" && spin->kind == "paid";
        facts.draft = spin->recall ? &**spin->recall : nullptr;
    } else if (const UnreadableSpin* found = member.unreadable(); found && found->found->is_object()) {
        const Json& j = *found->found;
        const Json name = j.value("machine", Json());
        facts.machine = name.is_string() ? machineFromName(name.get<std::string>()) : std::nullopt;
        // The null default makes a missing member compare unequal instead of throwing.
        facts.drawnAndUnpaid = j.value("stage", Json()) == "drawn" && j.value("kind", Json()) == "paid";
        const auto draft = j.find("recall");
        facts.draft = draft == j.end() ? nullptr : &*draft;
    }
    return facts;
}

bool isWhole(const Json& j, std::int64_t lo, std::int64_t hi) {
    if (j.is_number_unsigned()) {
        // The upper bound is tested as unsigned before the cast, so 2^63 is refused here rather
        // than turned into a negative number.
        const auto u = j.get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(hi) && static_cast<std::int64_t>(u) >= lo;
    }
    return j.is_number_integer() && within(j.get<std::int64_t>(), lo, hi);
}

std::optional<std::int64_t> betToGiveBack(const AsideFacts& facts) {
    if (!facts.machine || !facts.drawnAndUnpaid)
        return std::nullopt;  // paid out already: the spin was played
    const Json* draft = facts.draft;
    if (!draft || !draft->is_object() || !isWhole(draft->value("bet", Json()), 1, kCoins))
        return std::nullopt;
    const auto bet = draft->at("bet").get<std::int64_t>();
    const SlotRule rule = makeSlotRule(*facts.machine);
    // Climbs from the lowest multiplier and accepts the bet only if it equals the total bet at
    // some step. The limit is tested after the comparison, so the step that reaches
    // MaxLineMultiplier is still tried.
    for (std::int64_t m = GlobalVariable::MinLineMultiplier;; m = UtilityBasic::increaseLineMultiplier(m)) {
        if (rule.totalBet(m) == bet)
            return bet;
        if (m >= GlobalVariable::MaxLineMultiplier)
            return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> keptSpinFault(const SpinUnderWay& member) {
    // Answered before the test for no spin, which would otherwise report no fault for a value that
    // could not be read.
    if (const UnreadableSpin* found = member.unreadable())
        return found->reason;
    const KeptSpin* spin = member.spin();
    if (!spin)
        return std::nullopt;
    const SlotRule rule = makeSlotRule(spin->machine);
    Checker c;
    c.need(oneOf(spin->stage, {"drawn", "paid", "jackpot", "owed"}), "stage");
    c.need(oneOf(spin->kind, {"paid", "free", "respin"}), "kind");
    c.need(spin->superCount >= 0, "superCount");
    c.need(within(spin->boost, 1, 5), "boost");
    c.need(spin->level >= 1, "level");
    checkGrid(c, spin->grid, rule);
    checkFlow(c, spin->flow, rule);
    checkJackpot(c, spin->jackpotProgress);
    return c.fault;
}

std::optional<SetAsideSpin> setAsideUnreadableSpin(GameSettings& settings) {
    const SpinUnderWay& member = settings.spinInProgress;
    auto fault = keptSpinFault(member);
    if (!fault)
        return std::nullopt;
    SetAsideSpin aside{encodeSpinUnderWay(member).value_or(""), *fault, 0};
    if (const auto bet = betToGiveBack(factsOf(member))) {
        aside.refund = *bet;
        settings.totalAmount += *bet;
    }
    settings.spinInProgress.reset();
    return aside;
}

}  // namespace kelvarro
