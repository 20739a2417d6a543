// The member "spinInProgress" of the settings record: a spin under way read
// member by member, and written as the rules always wrote it (one compact
// object, its members in the order of their names).
#include "core/SettingsKeptSpin.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "core/SettingsJson.h"

namespace kelvarro {

namespace {

using Json = nlohmann::json;  // sorted members: the order the rules' objects always had

// Each read names the member it looked at; the first that fails is the fault.
class SpinReader {
  public:
    // Empty while all checks so far have passed. Reads made after a failure still return a value,
    // such as 0, false or empty text, so a caller must look here before it uses what was read.
    const std::optional<std::string>& fault() const { return fault_; }

    void need(bool ok, std::string_view member) {
        if (!ok && !fault_)
            fault_ = "its member " + std::string(member) + " is not one the game writes";
    }
    // A missing member gives a reference to one shared null value, static so that it outlives the
    // call. The typed reads then refuse it like a null of the wrong type, and the optional ones
    // take it as absent.
    static const Ordered& at(const Ordered& object, const char* member) {
        static const Ordered none;
        const auto it = object.find(member);
        return it == object.end() ? none : *it;
    }

    // A JSON integer that fits in T; floats never count, even 3.0.
    template <class T>
    T wholeValue(const Ordered& value, std::string_view member) {
        // The unsigned case must come first because the library counts an unsigned number as an
        // integer too, and reading 9223372036854775808 as signed would wrap to a negative. For T =
        // int, 2147483647 and -2147483648 pass and 2147483648 fails. A value that is no number
        // fails both tests.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax<T>)
                              : value.is_number_integer() && value.get<std::int64_t>() >= kMin<T> &&
                                    value.get<std::int64_t>() <= kMax<T>;
        need(fits, member);
        // The casts run only once the range is proved, so nothing is cut off. On failure the 0
        // returned is a filler, and the fault tells it from a real 0.
        return fits ? static_cast<T>(value.is_number_unsigned()
                                         ? static_cast<std::int64_t>(value.get<std::uint64_t>())
                                         : value.get<std::int64_t>())
                    : T{};
    }
    template <class T>
    T whole(const Ordered& object, const char* member) {
        return wholeValue<T>(at(object, member), member);
    }
    bool flag(const Ordered& object, const char* member) {
        const Ordered& value = at(object, member);
        need(value.is_boolean(), member);
        return value.is_boolean() && value.get<bool>();
    }
    // Absent and null alike mean the member is not there.
    std::optional<bool> optionalFlag(const Ordered& object, const char* member) {
        const Ordered& value = at(object, member);
        need(value.is_null() || value.is_boolean(), member);
        return value.is_boolean() ? std::optional<bool>(value.get<bool>()) : std::nullopt;
    }
    std::string text(const Ordered& object, const char* member) {
        const Ordered& value = at(object, member);
        need(value.is_string(), member);
        return value.is_string() ? value.get<std::string>() : std::string();
    }

  private:
    template <class T>
    static constexpr std::int64_t kMin = std::numeric_limits<T>::min();
    template <class T>
    static constexpr std::int64_t kMax = std::numeric_limits<T>::max();

    std::optional<std::string> fault_;
};

// The members of an object that are not among `known`, as found.
JsonValue extraMembers(const Ordered& object, std::initializer_list<std::string_view> known) {
    // Stays null unless an unknown member turns up, and addExtra passes over a null. The
    // conversion to Json also sorts the members of nested objects.
    Json extra;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            extra[it.key()] = Json(it.value());
    }
    return extra;
}

std::vector<std::vector<int>> readGrid(SpinReader& r, const Ordered& grid) {
    std::vector<std::vector<int>> rows;
    // An empty grid is accepted, and rows may differ in length.
    r.need(grid.is_array(), "grid");
    if (!grid.is_array())
        return rows;
    for (const Ordered& row : grid) {
        // The fault is shared by the whole read, so one recorded by an earlier member also stops
        // the loop here. A bad cell adds 0 and lets its row finish, then the next row ends the
        // read.
        r.need(row.is_array(), "grid");
        if (r.fault())
            return rows;
        rows.emplace_back();
        for (const Ordered& cell : row)
            rows.back().push_back(r.wholeValue<int>(cell, "grid"));
    }
    return rows;
}

KeptSpinFlow readFlow(SpinReader& r, const Ordered& flow) {
    KeptSpinFlow f;
    r.need(flow.is_object(), "flow");
    // Leaves the flow at its defaults if it is not an object or if anything read before it has
    // failed; either way decodeFound drops the spin.
    if (r.fault())
        return f;
    f.isFreespin = r.flag(flow, "isFreespin");
    f.isSuperSpin = r.flag(flow, "isSuperSpin");
    f.isFirstSuperSpin = r.flag(flow, "isFirstSuperSpin");
    f.freespinLeft = r.whole<int>(flow, "freespinLeft");
    f.SuperSpinLeft = r.whole<int>(flow, "SuperSpinLeft");
    f.freeSpinTotalWin = r.whole<std::int64_t>(flow, "freeSpinTotalWin");
    f.lastWin = r.whole<std::int64_t>(flow, "lastWin");
    f.extra = extraMembers(flow, {"isFreespin", "freespinLeft", "isSuperSpin", "isFirstSuperSpin",
                                  "SuperSpinLeft", "freeSpinTotalWin", "lastWin"});
    return f;
}

std::array<std::uint64_t, 4> readRng(SpinReader& r, const Ordered& rng) {
    std::array<std::uint64_t, 4> words{};
    // Exactly four entries are needed, which also keeps rng[i] below within the array.
    r.need(rng.is_array() && rng.size() == words.size(), "rng");
    if (r.fault())
        return words;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string text = rng[i].is_string() ? rng[i].get<std::string>() : std::string();
        const bool digits =
            !text.empty() && text.size() <= 20 &&
            std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        // Two digit strings of equal length compare as text just as their numbers do, so a
        // 20-digit one can be held against the largest 64-bit value: one ending in 615 passes, one
        // ending in 616 fails. Shorter strings always fit.
        r.need(digits && (text.size() < 20 || text <= "18446744073709551615"), "rng");
        if (r.fault())
            return words;
        // Builds the number digit by digit: "42" gives 4, then 4 * 10 + 2 = 42. The check above
        // rules out overflow. Leading zeros are accepted but not kept, so "007" is written back as
        // "7".
        for (char digit : text)
            words[i] = words[i] * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    return words;
}

std::optional<KeptJackpotProgress> readJackpot(SpinReader& r, const Ordered& progress) {
    // Null or absent means no progress and is no fault, unlike any other value that is not an
    // object.
    if (progress.is_null())
        return std::nullopt;
    r.need(progress.is_object(), "jackpotProgress");
    if (r.fault())
        return std::nullopt;
    KeptJackpotProgress p;
    p.potBefore = r.whole<std::int64_t>(progress, "potBefore");
    p.share = r.whole<std::int64_t>(progress, "share");
    p.win = r.whole<std::int64_t>(progress, "win");
    p.counted = r.flag(progress, "counted");
    p.awarded = r.flag(progress, "awarded");
    p.extra = extraMembers(progress, {"potBefore", "share", "counted", "awarded", "win"});
    return p;
}

// In the order the start has always judged them, so that the first fault is named the same.
KeptSpin readSpin(SpinReader& r, const Ordered& j) {
    KeptSpin k;
    const Ordered& name = SpinReader::at(j, "machine");
    // A name that is not a string and one that names no machine end in the same fault. This is the
    // one early return here, since there is no machine to store; later failures let the reads run
    // on.
    const auto machine = name.is_string() ? machineFromName(name.get<std::string>()) : std::nullopt;
    r.need(machine.has_value(), "machine");
    if (r.fault())
        return k;
    k.machine = *machine;
    k.stage = r.text(j, "stage");
    k.kind = r.text(j, "kind");
    k.generator = r.text(j, "generator");
    // Moving a read changes which fault is reported: with both superCount and level of the wrong
    // type, superCount is named because it is read first.
    k.superCount = r.whole<int>(j, "superCount");
    k.superSpin = r.flag(j, "superSpin");
    k.jackpotOwed = r.flag(j, "jackpotOwed");
    k.anotherSpinOwed = r.flag(j, "anotherSpinOwed");
    // A null is not written back: extraMembers passes over the name as known, and spinJson writes
    // the flag only when it holds a value.
    k.respinOwed = r.optionalFlag(j, "respinOwed");
    k.freeSpinOwed = r.optionalFlag(j, "freeSpinOwed");
    k.boost = r.whole<int>(j, "boost");
    k.level = r.whole<int>(j, "level");
    k.grid = readGrid(r, SpinReader::at(j, "grid"));
    k.flow = readFlow(r, SpinReader::at(j, "flow"));
    k.rng = readRng(r, SpinReader::at(j, "rng"));
    k.jackpotProgress = readJackpot(r, SpinReader::at(j, "jackpotProgress"));
    // Only the outer type is checked. What the object holds is kept whole and goes back as it is,
    // apart from the sorting of its members.
    const Ordered& recall = SpinReader::at(j, "recall");
    r.need(recall.is_null() || recall.is_object(), "recall");
    if (recall.is_object())
        k.recall = JsonValue(Json(recall));
    // Each member read above must be listed here. One left out would land in extra as well, and a
    // null respinOwed, for instance, would then be written back instead of dropped.
    k.extra = extraMembers(j, {"machine", "stage", "kind", "generator", "superCount", "superSpin",
                               "jackpotOwed", "anotherSpinOwed", "respinOwed", "freeSpinOwed", "boost",
                               "grid", "flow", "level", "rng", "jackpotProgress", "recall"});
    return k;
}

std::string compact(const Json& value) {
    // Indent -1 puts everything on one line. The replace handler swaps invalid UTF-8 for the
    // replacement character, where the default handler would throw and break the promise that
    // encoding never does.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Members the game does not write go back beside those it does.
void addExtra(Json& object, const JsonValue& extra) {
    if (!extra->is_object())
        return;
    for (const auto& [key, value] : extra->items()) {
        // The record's own value wins when a name is in both, so a kept extra cannot overwrite
        // what the game has set.
        if (!object.contains(key))
            object[key] = value;
    }
}

Json spinJson(const KeptSpin& k) {
    const KeptSpinFlow& f = k.flow;
    // The order of the entries here and below has no effect on the text, because Json sorts its
    // members by name.
    Json flow{{"isFreespin", f.isFreespin},
              {"freespinLeft", f.freespinLeft},
              {"isSuperSpin", f.isSuperSpin},
              {"isFirstSuperSpin", f.isFirstSuperSpin},
              {"SuperSpinLeft", f.SuperSpinLeft},
              {"freeSpinTotalWin", f.freeSpinTotalWin},
              {"lastWin", f.lastWin}};
    addExtra(flow, f.extra);
    Json rng = Json::array();
    for (std::uint64_t word : k.rng)
        rng.push_back(std::to_string(word));  // as text: JSON numbers stop short of 64 bits
    Json kept{{"machine", std::string(sceneName(k.machine))},
              {"stage", k.stage},
              {"kind", k.kind},
              {"generator", k.generator},
              {"superCount", k.superCount},
              {"superSpin", k.superSpin},
              {"jackpotOwed", k.jackpotOwed},
              {"anotherSpinOwed", k.anotherSpinOwed},
              {"boost", k.boost},
              {"grid", k.grid},
              {"flow", flow},
              {"level", k.level},
              {"rng", rng}};
    // Written only when held, so that an absent flag stays absent and does not come back as false.
    if (k.respinOwed)
        kept["respinOwed"] = *k.respinOwed;
    if (k.freeSpinOwed)
        kept["freeSpinOwed"] = *k.freeSpinOwed;
    if (const auto& p = k.jackpotProgress) {
        Json progress{{"potBefore", p->potBefore},
                      {"share", p->share},
                      {"counted", p->counted},
                      {"awarded", p->awarded},
                      {"win", p->win}};
        addExtra(progress, p->extra);
        kept["jackpotProgress"] = progress;
    }
    if (k.recall)
        kept["recall"] = **k.recall;
    addExtra(kept, k.extra);
    return kept;
}

// `text` is the member as found: what an unreadable one writes back.
SpinUnderWay decodeFound(const Ordered& value, std::string text) {
    SpinUnderWay member;
    // A null counts as unreadable here too, not as the absence of a spin.
    if (!value.is_object()) {
        member = UnreadableSpin{std::move(text), "it is not a JSON object", Json(value)};
        return member;
    }
    SpinReader reader;
    // The spin is read to the end even after a fault and is then dropped whole, so a partly read
    // spin never leaves this function.
    KeptSpin spin = readSpin(reader, value);
    if (reader.fault())
        member = UnreadableSpin{std::move(text), *reader.fault(), Json(value)};
    else
        member = std::move(spin);
    return member;
}

}  // namespace

SpinUnderWay decodeSpinUnderWay(const Ordered& value) {
    // The source text is gone by now, so it is rebuilt from the value: member order is kept,
    // spacing is not.
    return decodeFound(value, value.dump(-1, ' ', false, Ordered::error_handler_t::replace));
}

SpinUnderWay decodeSpinUnderWay(std::string_view text) {
    bool tooDeep = false;
    const Ordered::parser_callback_t depth = [&tooDeep](int level, Ordered::parse_event_t, Ordered&) {
        // Once the limit is passed the flag stays set and every later event is refused, so the
        // rest of the text is not collected.
        tooDeep = tooDeep || level > kMaxSettingsDepth;
        return !tooDeep;
    };
    // The last argument turns exceptions off: malformed text gives a discarded value, tested
    // below.
    const Ordered value = Ordered::parse(text, depth, false);
    if (value.is_discarded() || tooDeep) {
        SpinUnderWay member;
        // Text that does not parse or is nested too deep is kept unchanged, with no parsed value
        // beside it.
        member = UnreadableSpin{std::string(text), "it is not a JSON object", {}};
        return member;
    }
    // Unlike the overload above, this one has the original text, so an unreadable member goes back
    // with its spacing intact.
    return decodeFound(value, std::string(text));
}

std::optional<std::string> encodeSpinUnderWay(const SpinUnderWay& member) {
    if (const KeptSpin* spin = member.spin())
        return compact(spinJson(*spin));
    // The text goes out as stored, without being parsed again, so a member that could not be read
    // survives a load and save.
    if (const UnreadableSpin* found = member.unreadable())
        return found->text;
    return std::nullopt;
}

}  // namespace kelvarro
