#include "rules/KeptSpinCheck.h"

#include <algorithm>
#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/GlobalVariable.h"
#include "core/UtilityBasic.h"
#include "rules/SlotRule.h"
#include "rules/SpinSequence.h"

namespace kelvarro {

namespace {

using Json = nlohmann::json;

bool isWhole(const Json& j, std::int64_t lo, std::int64_t hi) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(hi) && static_cast<std::int64_t>(u) >= lo;
    }
    if (!j.is_number_integer())
        return false;
    const auto v = j.get<std::int64_t>();
    return v >= lo && v <= hi;
}

bool oneOf(const Json& j, std::initializer_list<std::string_view> names) {
    return j.is_string() && std::find(names.begin(), names.end(), j.get<std::string>()) != names.end();
}

constexpr std::int64_t kCoins = std::numeric_limits<std::int64_t>::max();

// Each check names the member it looked at; the first that fails is the fault.
struct Checker {
    const Json& j;
    std::optional<std::string> fault;

    void need(bool ok, const char* member) {
        if (!ok && !fault)
            fault = std::string("its member ") + member + " is not one the game writes";
    }
    const Json& at(const Json& object, const char* member) {
        static const Json none;
        const auto it = object.find(member);
        return it == object.end() ? none : *it;
    }
    void flag(const Json& object, const char* member, bool optional = false) {
        const Json& v = at(object, member);
        need(v.is_boolean() || (optional && v.is_null()), member);
    }
};

void checkGrid(Checker& c, const Json& grid, const SlotRule& rule) {
    const int rows = rule.endingFrameIndex.rows();
    c.need(grid.is_array() && static_cast<int>(grid.size()) == rows, "grid");
    if (c.fault)
        return;
    for (const Json& row : grid) {
        c.need(row.is_array() && static_cast<int>(row.size()) == kColumns, "grid");
        if (c.fault)
            return;
        for (const Json& cell : row)
            c.need(isWhole(cell, 1, rule.symbolCount), "grid");
    }
}

void checkFlow(Checker& c, const Json& flow, const SlotRule& rule) {
    c.need(flow.is_object(), "flow");
    if (c.fault)
        return;
    c.flag(flow, "isFreespin");
    c.flag(flow, "isSuperSpin");
    c.flag(flow, "isFirstSuperSpin");
    c.need(isWhole(c.at(flow, "freespinLeft"), -1, kMaxOwedFreeSpins), "freespinLeft");
    c.need(isWhole(c.at(flow, "SuperSpinLeft"), -1, std::max(rule.SuperSpinNumber, 3)), "SuperSpinLeft");
    c.need(isWhole(c.at(flow, "freeSpinTotalWin"), 0, kCoins), "freeSpinTotalWin");
    c.need(isWhole(c.at(flow, "lastWin"), 0, kCoins), "lastWin");
}

void checkRng(Checker& c, const Json& rng) {
    c.need(rng.is_array() && rng.size() == 4, "rng");
    if (c.fault)
        return;
    for (const Json& word : rng) {
        const std::string text = word.is_string() ? word.get<std::string>() : std::string();
        const bool digits =
            !text.empty() && text.size() <= 20 &&
            std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        c.need(digits && (text.size() < 20 || text <= "18446744073709551615"), "rng");
    }
}

void checkJackpot(Checker& c, const Json& progress) {
    if (progress.is_null())
        return;
    c.need(progress.is_object(), "jackpotProgress");
    if (c.fault)
        return;
    for (const char* member : {"potBefore", "share", "win"})
        c.need(isWhole(c.at(progress, member), 0, kCoins), member);
    c.flag(progress, "counted");
    c.flag(progress, "awarded");
}

std::optional<std::int64_t> betToGiveBack(const Json& j, MachineId machine) {
    if (j.value("stage", Json()) != "drawn" || j.value("kind", Json()) != "paid")
        return std::nullopt;  // paid out already: the spin was played
    const auto draft = j.find("recall");
    if (draft == j.end() || !draft->is_object() || !isWhole(draft->value("bet", Json()), 1, kCoins))
        return std::nullopt;
    const auto bet = draft->at("bet").get<std::int64_t>();
    const SlotRule rule = makeSlotRule(machine);
    for (std::int64_t m = GlobalVariable::MinLineMultiplier;; m = UtilityBasic::increaseLineMultiplier(m)) {
        if (rule.totalBet(m) == bet)
            return bet;
        if (m >= GlobalVariable::MaxLineMultiplier)
            return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> keptSpinFault(const std::string& text) {
    const Json j = Json::parse(text, nullptr, false);
    if (!j.is_object())
        return "it is not a JSON object";
    Checker c{j, std::nullopt};
    const Json& name = c.at(j, "machine");
    const auto machine = name.is_string() ? machineFromName(name.get<std::string>()) : std::nullopt;
    c.need(machine.has_value(), "machine");
    if (c.fault)
        return c.fault;
    const SlotRule rule = makeSlotRule(*machine);
    c.need(oneOf(c.at(j, "stage"), {"drawn", "paid", "jackpot", "owed"}), "stage");
    c.need(oneOf(c.at(j, "kind"), {"paid", "free", "respin"}), "kind");
    c.need(c.at(j, "generator").is_string(), "generator");
    c.need(isWhole(c.at(j, "superCount"), 0, std::numeric_limits<int>::max()), "superCount");
    for (const char* member : {"superSpin", "jackpotOwed", "anotherSpinOwed"})
        c.flag(j, member);
    c.flag(j, "respinOwed", true);
    c.flag(j, "freeSpinOwed", true);
    c.need(isWhole(c.at(j, "boost"), 1, 5), "boost");
    c.need(isWhole(c.at(j, "level"), 1, std::numeric_limits<int>::max()), "level");
    checkGrid(c, c.at(j, "grid"), rule);
    checkFlow(c, c.at(j, "flow"), rule);
    checkRng(c, c.at(j, "rng"));
    checkJackpot(c, c.at(j, "jackpotProgress"));
    const Json& recall = c.at(j, "recall");
    c.need(recall.is_null() || recall.is_object(), "recall");
    return c.fault;
}

std::optional<SetAsideSpin> setAsideUnreadableSpin(GameSettings& settings) {
    const auto text = settings.spinInProgress.text;
    if (!text)
        return std::nullopt;
    auto fault = keptSpinFault(*text);
    if (!fault)
        return std::nullopt;
    SetAsideSpin aside{*text, *fault, 0};
    const Json j = Json::parse(*text, nullptr, false);
    const Json name = j.is_object() ? j.value("machine", Json()) : Json();
    if (const auto machine = name.is_string() ? machineFromName(name.get<std::string>()) : std::nullopt) {
        if (const auto bet = betToGiveBack(j, *machine)) {
            aside.refund = *bet;
            settings.totalAmount += *bet;
        }
    }
    settings.spinInProgress.text.reset();
    return aside;
}

}  // namespace kelvarro
