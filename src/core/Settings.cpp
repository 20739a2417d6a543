/*
 * Builds, compares and edits the settings record. One table pairs each member's name with a
 * pointer to it and its fresh value; createDefaultSettings and sameRecord both walk that table,
 * and the type of each pointer picks the matching setFresh or same overload. Members outside the
 * table travel as name and JSON text in the record's unknown list, which the last three functions
 * search and change.
 */
#include "core/Settings.h"

#include "core/GlobalVariable.h"
#include "core/SettingsJson.h"
#include "core/SettingsMembers.h"

namespace kelvarro {

// Starts default-constructed, without the table's fresh values; those come only from
// createDefaultSettings.
GameSettings gameSettings;

// Any id other than Pirate and Jaguar falls through to Deer, so a new machine needs its own branch
// here and in the lookups below, or it would share Deer's member.
Field<std::int64_t>& MachineCounts::of(MachineId id) {
    return id == MachineId::Pirate   ? SceneBoardPirate
           : id == MachineId::Jaguar ? SceneBoardJaguar
                                     : SceneBoardDeer;
}
const Field<std::int64_t>& MachineCounts::of(MachineId id) const {
    return id == MachineId::Pirate   ? SceneBoardPirate
           : id == MachineId::Jaguar ? SceneBoardJaguar
                                     : SceneBoardDeer;
}
Field<bool>& MachineFlags::of(MachineId id) {
    return id == MachineId::Pirate   ? SceneBoardPirate
           : id == MachineId::Jaguar ? SceneBoardJaguar
                                     : SceneBoardDeer;
}
const Field<bool>& MachineFlags::of(MachineId id) const {
    return id == MachineId::Pirate   ? SceneBoardPirate
           : id == MachineId::Jaguar ? SceneBoardJaguar
                                     : SceneBoardDeer;
}

Field<std::int64_t>& GameSettings::bigWinFrequency(MachineId id) {
    return id == MachineId::Pirate   ? pirateBigWinFrequency
           : id == MachineId::Jaguar ? jaguarBigWinFrequency
                                     : deerBigWinFrequency;
}

namespace {

using From = FreshValue::From;
// One double carries numbers and flags alike: true travels as 1.0 and is cast back to the field's
// own type in setFresh.
constexpr FreshValue value(double v) {
    return {From::Value, v};
}
// Holds an age, not a time; it becomes a clock time only when setFresh subtracts it from
// nowSeconds.
constexpr FreshValue secondsAgo(double seconds) {
    return {From::SecondsAgo, seconds};
}
// Both bonus clocks start two bonus intervals before now, so that both bonuses can be collected at once.
constexpr FreshValue kBonusClock = secondsAgo(2.0 * GlobalVariable::bonusInterval);

// A member left out of this table would get no fresh value and would be ignored by sameRecord. A
// new member type also needs its own setFresh and same overloads, or the visits below do not
// compile.
const RecordMember kRecordMembers[] = {
    {"totalAmount", &GameSettings::totalAmount, value(300000)},
    {"totalGem", &GameSettings::totalGem, value(10)},
    {"totalScore", &GameSettings::totalScore, value(1)},
    {"soundOn", &GameSettings::soundOn, value(true)},
    {"startTime", &GameSettings::startTime, kBonusClock},
    {"menuBonusStartTime", &GameSettings::menuBonusStartTime, kBonusClock},
    {"firstTimeUser", &GameSettings::firstTimeUser, value(true)},
    {"firstTimePlay", &GameSettings::firstTimePlay, value(true)},
    {"showNewGameAd", &GameSettings::showNewGameAd, value(true)},
    {"showReview", &GameSettings::showReview, value(true)},
    {"showBuyAd", &GameSettings::showBuyAd, value(true)},
    {"reviewFrequency", &GameSettings::reviewFrequency, value(5)},
    {"buyAdFrequency", &GameSettings::buyAdFrequency, value(10)},
    {"lineMultiplier", &GameSettings::lineMultiplier, value(100)},
    {"pirateBigWinFrequency", &GameSettings::pirateBigWinFrequency, value(4)},
    {"jaguarBigWinFrequency", &GameSettings::jaguarBigWinFrequency, value(4)},
    {"deerBigWinFrequency", &GameSettings::deerBigWinFrequency, value(4)},
    {"totalBoostTimes", &GameSettings::totalBoostTimes, value(0)},
    {"totalSpinTimes", &GameSettings::totalSpinTimes},
    {"unlockStage", &GameSettings::unlockStage},
    {"pirateJackpot", &GameSettings::pirateJackpot},
    {"showAd", &GameSettings::showAd},
    {"newGameBonus", &GameSettings::newGameBonus, value(true)},
    {"firstStartTime", &GameSettings::firstStartTime, secondsAgo(0)},
    {"pendingCredit", &GameSettings::pendingCredit},
    {"creditedTransactions", &GameSettings::creditedTransactions},
    {"spinInProgress", &GameSettings::spinInProgress},
};

template <class T>
void setFresh(Field<T>& field, const FreshValue& fresh, std::int64_t nowSeconds) {
    // With nowSeconds 1000, an age of 600 stores 400 and an age of 0 stores 1000. Any other source
    // leaves the field as it was constructed.
    if (fresh.from == From::Value)
        field = static_cast<T>(fresh.value);
    else if (fresh.from == From::SecondsAgo)
        field = static_cast<T>(nowSeconds - static_cast<std::int64_t>(fresh.value));
}
// The per-machine and jackpot overloads ignore the table's fresh value and set their own starting
// figures. They also mark the group itself present, which is separate from the presence of the
// fields inside it.
void setFresh(MachineCounts& counts, const FreshValue&, std::int64_t) {
    counts.present = true;
    for (MachineId id : kAllMachines)
        counts.of(id) = 0;
}
void setFresh(MachineFlags& flags, const FreshValue&, std::int64_t) {
    flags.present = true;
    for (MachineId id : kAllMachines)
        flags.of(id) = false;
}
void setFresh(PirateJackpot& jackpot, const FreshValue&, std::int64_t) {
    jackpot.present = true;
    jackpot.amount = 0;
    jackpot.number = 0;
    jackpot.total = 50;
    jackpot.ratio = 0.05;
}
// The text list and the spin under way keep their constructed state in a fresh record.
void setFresh(TextList&, const FreshValue&, std::int64_t) {}
void setFresh(SpinUnderWay&, const FreshValue&, std::int64_t) {}
void setFresh(AdFlags& ads, const FreshValue&, std::int64_t) {
    // Flags are keyed by advertiser id, so the fresh set follows whatever the advertising list
    // holds.
    for (const auto& advertiser : GlobalVariable::advertising)
        ads.set(std::string(advertiser.id), true);
}

// Presence counts as well as value: an absent field differs from a present 0, while two absent
// fields are equal whatever they hold.
template <class T>
bool same(const Field<T>& a, const Field<T>& b) {
    return a.present() == b.present() && (!a.present() || a.get() == b.get());
}
template <class PerMachine>
bool samePerMachine(const PerMachine& a, const PerMachine& b) {
    bool equal = a.present == b.present && a.unknown == b.unknown;
    for (MachineId id : kAllMachines)
        equal = equal && same(a.of(id), b.of(id));
    return equal;
}
bool same(const MachineCounts& a, const MachineCounts& b) {
    return samePerMachine(a, b);
}
bool same(const MachineFlags& a, const MachineFlags& b) {
    return samePerMachine(a, b);
}
bool same(const PirateJackpot& a, const PirateJackpot& b) {
    return a.present == b.present && same(a.amount, b.amount) && same(a.number, b.number) &&
           same(a.total, b.total) && same(a.ratio, b.ratio) && a.unknown == b.unknown;
}
// Compared in encoded form, so two spins are the same exactly when they encode alike.
bool same(const SpinUnderWay& a, const SpinUnderWay& b) {
    return encodeSpinUnderWay(a) == encodeSpinUnderWay(b);
}
bool same(const TextList& a, const TextList& b) {
    return a.present == b.present && a.items == b.items;
}
bool same(const AdFlags& a, const AdFlags& b) {
    return a.present == b.present && a.flags == b.flags;
}

}  // namespace

std::span<const RecordMember> recordMembers() {
    return kRecordMembers;
}

GameSettings createDefaultSettings(std::int64_t nowSeconds) {
    GameSettings s;
    // The generic lambda receives a pointer to member, so s.*member has the member's real type and
    // overload resolution finds the right setFresh.
    for (const RecordMember& m : kRecordMembers)
        std::visit([&](auto member) { setFresh(s.*member, m.fresh, nowSeconds); }, m.member);
    return s;
}

bool sameRecord(const GameSettings& a, const GameSettings& b) {
    // Unknown members compare as text and in order, so the same pairs listed in another order make
    // the records differ.
    bool equal = a.unknown == b.unknown;
    // After the first difference the && skips the remaining comparisons, though the loop runs on.
    for (const RecordMember& m : kRecordMembers)
        equal = equal && std::visit([&](auto member) { return same(a.*member, b.*member); }, m.member);
    return equal;
}

// Returns a copy of the first match's JSON text, unparsed; nullopt means the name is not in the
// unknown list.
std::optional<std::string> extraMember(const GameSettings& settings, std::string_view name) {
    for (const auto& [key, json] : settings.unknown) {
        if (key == name)
            return json;
    }
    return std::nullopt;
}

void setExtraMember(GameSettings& settings, std::string_view name, std::string json) {
    for (auto& [key, value] : settings.unknown) {
        if (key == name) {
            // Replaced in place, so the member keeps its position, which sameRecord takes into
            // account; a new name goes to the end.
            value = std::move(json);
            return;
        }
    }
    settings.unknown.emplace_back(std::string(name), std::move(json));
}

void eraseExtraMember(GameSettings& settings, std::string_view name) {
    // Removes every entry with this name; when there is none, the list stays as it was.
    std::erase_if(settings.unknown, [&](const auto& member) { return member.first == name; });
}

}  // namespace kelvarro
