/*
 * Turns the player's record into JSON text and back. Encoding walks recordMembers() and writes the
 * members that are present, then the unknown ones. Decoding parses the text with ExactDomParser,
 * which builds the document and notes how real numbers were spelled; Decoder then takes both and
 * fills a GameSettings through the same member table. A number, flag or object of the wrong type
 * refuses the whole record, while a member the table lacks is carried along as JSON text. A new
 * type of member needs anyPresent, encodeNested and a Decoder::read overload here.
 */
#include "core/SettingsJson.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/SettingsKeptSpin.h"
#include "core/SettingsMembers.h"

namespace kelvarro {

namespace {

// Ordered, so that unknown members keep the order they had in the file.
using Json = nlohmann::ordered_json;

// Joins several lambdas into one callable, so that std::visit in encodeSettings picks one by the
// type of the member pointer.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// --- Encoding -------------------------------------------------------------------

std::string jsonString(std::string_view text) {
    // Replaces bytes that are not UTF-8 instead of throwing; decoded names are always valid.
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// In the valueText overloads nothing means "leave the member out". An absent field must not be
// written with its fallback, or the next load would take it for one that was set.
std::optional<std::string> valueText(const Field<std::int64_t>& field) {
    if (!field.present())
        return std::nullopt;
    return std::to_string(field.get());
}
std::optional<std::string> valueText(const Field<double>& field) {
    // JSON has no NaN or infinity: nlohmann would write null, and Decoder would refuse the whole
    // record for it at the next load. Left out, the member reads as its fallback instead.
    if (!field.present() || !std::isfinite(field.get()))
        return std::nullopt;
    return Json(field.get()).dump();  // shortest text that reads back as the same double
}
std::optional<std::string> valueText(const Field<bool>& field) {
    if (!field.present())
        return std::nullopt;
    return field.get() ? "true" : "false";
}

// Writes one object; the root one member per line, nested ones on one line.
class ObjectWriter {
  public:
    // The opening brace is written here and the closing one by finish(), so finish() has to be
    // called once, after the last member. The writer appends to the caller's string, which must
    // outlive it.
    ObjectWriter(std::string& out, bool multiline) : out_(out), multiline_(multiline) { out_ += '{'; }

    void member(std::string_view name, std::string_view value) {
        // The comma goes before each member but the first, so no caller needs to know which one is
        // last. Two nested members come out as {"amount": 5,"number": 2}.
        if (count_++ > 0)
            out_ += ',';
        if (multiline_)
            out_ += "\n  ";
        out_ += jsonString(name);
        out_ += ": ";
        out_ += value;
    }
    template <class T>
    void field(std::string_view name, const Field<T>& field) {
        // A field without text adds nothing, not even a comma, since count_ moves only in
        // member().
        if (auto text = valueText(field))
            member(name, *text);
    }
    void unknown(const UnknownMembers& members) {
        for (const auto& [name, text] : members) {
            // Only JSON text can be written back as it stands.
            if (Json::accept(text))
                member(name, text);
        }
    }
    void finish() {
        if (multiline_ && count_ > 0)
            out_ += '\n';
        out_ += '}';
    }

  private:
    std::string& out_;
    bool multiline_;
    int count_ = 0;
};

// The anyPresent overloads decide whether a nested member is written at all. `present` alone is
// not enough: assigning counts.of(id) marks the field but not the object around it. An empty
// object that was in the file still counts, and goes back as {}.
bool anyPresent(const MachineCounts& counts) {
    bool any = counts.present || !counts.unknown.empty();
    for (MachineId id : kAllMachines)
        any = any || counts.of(id).present();
    return any;
}
bool anyPresent(const MachineFlags& flags) {
    bool any = flags.present || !flags.unknown.empty();
    for (MachineId id : kAllMachines)
        any = any || flags.of(id).present();
    return any;
}
bool anyPresent(const PirateJackpot& jackpot) {
    return jackpot.present || !jackpot.unknown.empty() || jackpot.amount.present() ||
           jackpot.number.present() || jackpot.total.present() || jackpot.ratio.present();
}
bool anyPresent(const TextList& list) {
    return list.present || !list.items.empty();
}
bool anyPresent(const SpinUnderWay& member) {
    // Only JSON text can be written back as it stands.
    const UnreadableSpin* found = member.unreadable();
    return member.spin() || (found && Json::accept(found->text));
}
bool anyPresent(const AdFlags& ads) {
    return ads.present || !ads.flags.empty();
}

// Known machines come first, in the order of kAllMachines, and unknown members follow in the order
// they were read.
template <class PerMachine>
std::string encodePerMachine(const PerMachine& object) {
    std::string text;
    ObjectWriter writer(text, false);
    for (MachineId id : kAllMachines)
        writer.field(sceneName(id), object.of(id));
    writer.unknown(object.unknown);
    writer.finish();
    return text;
}

std::string encodeNested(const MachineCounts& counts) {
    return encodePerMachine(counts);
}
std::string encodeNested(const MachineFlags& flags) {
    return encodePerMachine(flags);
}
std::string encodeNested(const PirateJackpot& jackpot) {
    std::string text;
    ObjectWriter writer(text, false);
    writer.field("amount", jackpot.amount);
    writer.field("number", jackpot.number);
    writer.field("total", jackpot.total);
    writer.field("ratio", jackpot.ratio);
    writer.unknown(jackpot.unknown);
    writer.finish();
    return text;
}
std::string encodeNested(const TextList& list) {
    // Building a Json array leaves quoting and escaping to nlohmann. The replace handler keeps a
    // text that is not valid UTF-8 from throwing in the middle of a save.
    Json array = Json::array();
    for (const std::string& item : list.items)
        array.push_back(item);
    return array.dump(-1, ' ', false, Json::error_handler_t::replace);
}
std::string encodeNested(const SpinUnderWay& member) {
    // encodeSettings asks anyPresent first. Should encodeSpinUnderWay still give nothing, "null"
    // keeps the surrounding object valid JSON.
    return encodeSpinUnderWay(member).value_or("null");
}
std::string encodeNested(const AdFlags& ads) {
    std::string text;
    ObjectWriter writer(text, false);
    for (const auto& [id, on] : ads.flags)
        writer.member(id, on ? "true" : "false");
    writer.finish();
    return text;
}

// --- Decoding ---------------------------------------------------------------------

std::string found(const Json& value) {
    if (value.is_number())
        return "number " + value.dump();
    return value.type_name();
}

// The whole number a JSON number text stands for exactly, when it has no
// fraction and its magnitude fits in 64 bits ("3.0", "1e2", "-0.0").
struct ExactWhole {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

// Gathers the digits without their point and keeps a power of ten beside them, so no rounding
// takes place. "2.50e1" gives digits 250 with exponent -2, then -1 after the written exponent;
// dropping the trailing zero leaves 25 with exponent 0, so the result is 25. "2.5" ends as 25 with
// exponent -1, which is a fraction and gives nothing. The text is expected to be a number the JSON
// parser has already accepted, as its grammar is not checked again here.
std::optional<ExactWhole> exactWhole(std::string_view text) {
    ExactWhole whole;
    whole.negative = !text.empty() && text.front() == '-';
    if (whole.negative)
        text.remove_prefix(1);
    std::string digits;
    std::int64_t exponent = 0;
    std::size_t i = 0;
    const auto isDigit = [&](std::size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    for (; isDigit(i); ++i)
        digits += text[i];
    if (i < text.size() && text[i] == '.') {
        for (++i; isDigit(i); ++i, --exponent)
            digits += text[i];
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool down = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        // The cap keeps a very long exponent from overflowing 64 bits. It changes no answer for
        // "1e-99999999999999999999": the exponent stops at -1'000'000'000'000, still negative, so
        // the number is refused as a fraction.
        std::int64_t written = 0;
        for (; isDigit(i); ++i)
            written = std::min<std::int64_t>(written * 10 + (text[i] - '0'), 1'000'000'000'000);
        exponent += down ? -written : written;
    }
    // Leading zeros go first so that the count of digits below measures the size of the number:
    // "0.001e3" gives 0001 with exponent 0, which becomes 1.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return whole;  // zero, whatever its exponent
    digits.erase(0, first);
    // The loop ends because the first digit left is not zero.
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    // Without trailing zeros, a negative exponent leaves a fraction; more than
    // 20 digits is past 2^64.
    if (exponent < 0 || static_cast<std::int64_t>(digits.size()) + exponent > 20)
        return std::nullopt;
    // Twenty digits can stand for more than 64 bits hold, up to 99999999999999999999, but they fit
    // in 128. The value is therefore worked out in full and compared with the limit afterwards.
    unsigned __int128 value = 0;
    for (char digit : digits)
        value = value * 10 + static_cast<unsigned>(digit - '0');
    for (std::int64_t k = 0; k < exponent; ++k)
        value *= 10;
    if (value > std::numeric_limits<std::uint64_t>::max())
        return std::nullopt;
    whole.magnitude = static_cast<std::uint64_t>(value);
    return whole;
}

// Where a member sits: its key, and its object's key for a nested one.
using KeyPath = std::vector<std::string>;
// The text of every real number among the members at those two levels.
using RealTexts = std::map<KeyPath, std::string>;

// Thrown by ExactDomParser::enter to leave the parse from whatever depth it has reached, and
// caught in decodeSettings.
struct TooDeep {};

// Builds the document exactly as nlohmann's own parser does, refuses nesting
// deeper than kMaxSettingsDepth, and keeps the text of the real numbers of
// the first two levels, so that a whole number written as one (3.0, 1e2) is
// judged from its text, never through a double. Where a key comes twice the
// last one wins, in the document and here alike.
class ExactDomParser : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    // `true` lets nlohmann throw its parse errors; decodeSettings relies on catching them and does
    // not look at the result of sax_parse.
    explicit ExactDomParser(Json& root) : Base(root, true) {}

    const RealTexts& realTexts() const { return reals_; }
    const std::vector<std::string>& duplicates() const { return duplicates_; }

    bool key(string_t& name) {
        // The innermost frame is the object this key belongs to. Its key is stored before the
        // value arrives, because number_float builds its path from the keys of the open frames.
        Frame& frame = frames_.back();
        // Each repeat is noted, so a key that comes three times is noted twice, until the list is
        // full. Keys are compared within one object: the same name in two objects is no duplicate.
        if (!frame.keys.insert(name).second && duplicates_.size() < kMaxDuplicatesNoted)
            duplicates_.push_back(name);
        frame.key = name;
        return Base::key(name);
    }
    bool number_float(number_float_t value, const string_t& text) {
        // For {"pirateJackpot": {"amount": 3.0}} two frames are open, with the keys pirateJackpot
        // and amount, and "3.0" is stored under that pair. Decoder looks it up by the same path.
        // An element of an array has no key, so a path that crosses an array is not stored.
        if (!frames_.empty() && frames_.size() <= 2) {
            KeyPath path;
            for (const Frame& frame : frames_) {
                if (!frame.object)
                    return Base::number_float(value, text);
                path.push_back(frame.key);
            }
            reals_[path] = text;
        }
        return Base::number_float(value, text);
    }
    bool start_object(std::size_t elements) {
        // The depth is checked before the base class adds the level. Each start must push one
        // frame and each end pop one, or the paths of later numbers would be wrong.
        enter(true);
        return Base::start_object(elements);
    }
    bool end_object() {
        frames_.pop_back();
        return Base::end_object();
    }
    bool start_array(std::size_t elements) {
        enter(false);
        return Base::start_array(elements);
    }
    bool end_array() {
        frames_.pop_back();
        return Base::end_array();
    }

  private:
    static constexpr std::size_t kMaxDuplicatesNoted = 8;
    struct Frame {
        bool object;
        std::string key;
        std::set<std::string> keys{};
    };
    void enter(bool object) {
        // The root enters with no frame open, so it is not counted: kMaxSettingsDepth levels may
        // be open beneath it, and one more throws.
        if (static_cast<int>(frames_.size()) > kMaxSettingsDepth)
            throw TooDeep{};
        frames_.push_back({object, {}, {}});
    }
    std::vector<Frame> frames_;
    RealTexts reals_;
    std::vector<std::string> duplicates_;
};

// An integer within 64 bits, or a real number whose text is exactly one.
std::optional<std::int64_t> wholeNumber(const Json& value, const std::string* realText) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // nlohmann keeps whole numbers without a minus sign as unsigned, and is_number_integer() is
    // true for them too. They are tested first so that 9223372036854775808, one past the limit, is
    // refused instead of turning negative in the conversion.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > kMax)
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (!value.is_number_float() || !realText)
        return std::nullopt;
    // A double would already have lost digits here: 9007199254740993.0 is rounded to
    // 9007199254740992 as a double, while its text gives the exact number. Integers too long for
    // 64 bits also reach this line, as nlohmann parses them as reals, and the limits below refuse
    // them.
    const auto whole = exactWhole(*realText);
    // The negative side reaches one further than the positive. That last magnitude, 2^63, has no
    // positive int64 to negate, so the minimum is returned for it directly.
    if (!whole || whole->magnitude > kMax + (whole->negative ? 1 : 0))
        return std::nullopt;
    if (whole->negative)
        return whole->magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                            : -static_cast<std::int64_t>(whole->magnitude);
    return static_cast<std::int64_t>(whole->magnitude);
}

// Moves a parsed document into a GameSettings. The read overloads are chosen by the type of the
// field; the first one that fails sets error_ and returns false, and its callers pass that up at
// once, leaving the settings partly filled. `path` is the dotted name for messages, while at_ is
// the list of keys used to find a number's text.
class Decoder {
  public:
    explicit Decoder(const RealTexts& reals) : reals_(reals) {}
    const std::string& error() const { return error_; }

    bool read(const Json& value, const std::string& path, Field<std::int64_t>& field) {
        // at_ has to name this very member, or a whole number written as 3.0 finds no text and is
        // refused. Integers don't depend on it.
        const auto text = reals_.find(at_);
        const auto number = wholeNumber(value, text == reals_.end() ? nullptr : &text->second);
        if (!number)
            return fail(path, "a whole number within 64 bits", value);
        field = *number;
        return true;
    }
    bool read(const Json& value, const std::string& path, Field<double>& field) {
        // Integers are accepted as well: a ratio written as 1 is read as 1.0.
        if (!value.is_number() || !std::isfinite(value.get<double>()))
            return fail(path, "a finite number", value);
        field = value.get<double>();
        return true;
    }
    bool read(const Json& value, const std::string& path, Field<bool>& field) {
        if (!value.is_boolean())
            return fail(path, "a boolean", value);
        field = value.get<bool>();
        return true;
    }

    template <class PerMachine>
    bool readPerMachine(const Json& value, const std::string& path, PerMachine& object) {
        if (!value.is_object())
            return fail(path, "an object", value);
        object.present = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            const auto id = machineFromName(it.key());
            // The key must equal sceneName exactly. Any other key that machineFromName resolves is
            // kept as unknown, because encoding writes the field under sceneName and would change
            // the key found in the file.
            if (id && it.key() == sceneName(*id)) {
                const Nested nested(at_, it.key());
                if (!read(it.value(), path + "." + it.key(), object.of(*id)))
                    return false;
            } else {
                object.unknown.emplace_back(it.key(), it.value().dump());
            }
        }
        return true;
    }
    bool read(const Json& value, const std::string& path, MachineCounts& counts) {
        return readPerMachine(value, path, counts);
    }
    bool read(const Json& value, const std::string& path, MachineFlags& flags) {
        return readPerMachine(value, path, flags);
    }
    bool read(const Json& value, const std::string& path, PirateJackpot& jackpot) {
        if (!value.is_object())
            return fail(path, "an object", value);
        jackpot.present = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string& key = it.key();
            const std::string memberPath = path + "." + key;
            const Nested nested(at_, key);
            bool good = true;
            if (key == "amount") {
                good = read(it.value(), memberPath, jackpot.amount);
            } else if (key == "number") {
                good = read(it.value(), memberPath, jackpot.number);
            } else if (key == "total") {
                good = read(it.value(), memberPath, jackpot.total);
            } else if (key == "ratio") {
                good = read(it.value(), memberPath, jackpot.ratio);
            } else {
                jackpot.unknown.emplace_back(key, it.value().dump());
            }
            if (!good)
                return false;
        }
        return true;
    }
    // Only a list of texts is one; readRoot keeps anything else as a member we don't know.
    static bool isTextList(const Json& value) {
        return value.is_array() &&
               std::all_of(value.begin(), value.end(), [](const Json& item) { return item.is_string(); });
    }
    bool read(const Json& value, const std::string&, TextList& list) {
        // Counts on readRoot having checked isTextList: get<std::string> throws for an item that
        // is not a string, and decodeSettings calls readRoot outside its try block.
        list.present = true;
        list.items.clear();
        for (const Json& item : value)
            list.items.push_back(item.get<std::string>());
        return true;
    }

    // Whatever the file holds there is carried: a spin, or the value as found.
    bool read(const Json& value, const std::string&, SpinUnderWay& member) {
        member = decodeSpinUnderWay(value);
        return true;
    }

    bool read(const Json& value, const std::string& path, AdFlags& ads) {
        if (!value.is_object())
            return fail(path, "an object", value);
        ads.present = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            // Any id is accepted as a key, but a single value that is not a boolean refuses the
            // record.
            if (!it.value().is_boolean())
                return fail(path + "." + it.key(), "a boolean", it.value());
            ads.set(it.key(), it.value().get<bool>());
        }
        return true;
    }

    bool readRoot(const Json& root, GameSettings& settings) {
        for (auto it = root.begin(); it != root.end(); ++it) {
            const RecordMember* known = nullptr;
            for (const RecordMember& candidate : recordMembers()) {
                if (candidate.name == it.key())
                    known = &candidate;
            }
            // A list of texts in a file written by hand may be anything: it is carried along as found.
            const bool notAList = known && std::holds_alternative<TextList GameSettings::*>(known->member) &&
                                  !isTextList(it.value());
            // With a value that is no list of texts, the list itself stays absent and the value
            // goes to the unknown members under the same key.
            if (!known || notAList) {
                settings.unknown.emplace_back(it.key(), it.value().dump());
                continue;
            }
            // Starts the path afresh for each root member; Nested adds the second key where there
            // is one.
            at_ = {it.key()};
            // The lambda is generic, so the type behind the member pointer selects the matching
            // read overload at compile time. A member type without an overload does not compile.
            const bool good = std::visit(
                [&](auto member) { return read(it.value(), it.key(), settings.*member); }, known->member);
            if (!good)
                return false;
        }
        return true;
    }

  private:
    // The key of a nested member, on the path for as long as it is read.
    class Nested {
      public:
        // Popping in the destructor restores the path on the early returns as well. Copies are
        // ruled out because each would pop a key of its own.
        Nested(KeyPath& path, const std::string& key) : path_(path) { path_.push_back(key); }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        ~Nested() { path_.pop_back(); }

      private:
        KeyPath& path_;
    };

    // Returns false so that a reader can fail in one statement. A totalAmount of 1.5 gives: member
    // "totalAmount" must be a whole number within 64 bits, found number 1.5.
    bool fail(const std::string& path, std::string_view expected, const Json& value) {
        error_ =
            "member " + jsonString(path) + " must be " + std::string(expected) + ", found " + found(value);
        return false;
    }

    const RealTexts& reals_;
    KeyPath at_;
    std::string error_;
};

std::string withoutPrefix(std::string_view what) {
    // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
    const auto end = what.find("] ");
    if (!what.empty() && what.front() == '[' && end != std::string_view::npos)
        what.remove_prefix(end + 2);
    return std::string(what);
}

}  // namespace

std::string encodeSettings(const GameSettings& settings) {
    std::string text;
    ObjectWriter writer(text, true);
    for (const RecordMember& named : recordMembers()) {
        // The three named lambdas take the plain fields, since an exact match that is not a
        // template is preferred to the generic one. The generic lambda is left with the nested
        // members, which need anyPresent to tell an absent object from an empty one.
        std::visit(Overloaded{
                       [&](WholeMember member) { writer.field(named.name, settings.*member); },
                       [&](RealMember member) { writer.field(named.name, settings.*member); },
                       [&](FlagMember member) { writer.field(named.name, settings.*member); },
                       [&](auto member) {
                           const auto& nested = settings.*member;
                           if (anyPresent(nested))
                               writer.member(named.name, encodeNested(nested));
                       },
                   },
                   named.member);
    }
    writer.unknown(settings.unknown);
    writer.finish();
    text += '\n';
    return text;
}

std::optional<GameSettings> decodeSettings(std::string_view text, std::string* error,
                                           std::vector<std::string>* oddities) {
    // Both `error` and `oddities` may be null; the outcome is the same, just without the
    // explanation.
    auto failed = [&](std::string reason) -> std::optional<GameSettings> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    // nlohmann's lexer takes a NUL byte for the end of its input. Without this check, whatever
    // follows a complete object and a NUL would be dropped without an error.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        return failed("contains a NUL byte at offset " + std::to_string(nul));
    }
    Json root;
    RealTexts reals;
    try {
        ExactDomParser parser(root);
        Json::sax_parse(text.begin(), text.end(), &parser);
        // Copied out because the parser ends with the try block, while Decoder holds a reference
        // to the texts until reading is done.
        reals = parser.realTexts();
        if (oddities) {
            for (const std::string& key : parser.duplicates())
                oddities->push_back("the key \"" + key + "\" comes more than once; the last one counts");
        }
    } catch (const TooDeep&) {
        return failed("nested deeper than " + std::to_string(kMaxSettingsDepth) + " levels");
    } catch (const Json::exception& e) {
        return failed("not valid JSON: " + withoutPrefix(e.what()));
    }
    // Valid JSON may also be a list, a text or a bare number, and readRoot expects the members of
    // an object.
    if (!root.is_object())
        return failed(std::string("not a JSON object but ") + found(root));

    // Starts with every field absent, so a member the file lacks stays that way. On failure this
    // half-filled record is dropped and the caller gets nothing but the reason.
    GameSettings settings;
    Decoder decoder(reals);
    if (!decoder.readRoot(root, settings))
        return failed(decoder.error());
    if (oddities) {
        // A negative balance is reported, yet the record is still accepted with its value
        // unchanged. An absent balance reads as 0 and is not reported.
        for (const auto& [name, field] :
             {std::pair{"totalAmount", &settings.totalAmount}, std::pair{"totalGem", &settings.totalGem},
              std::pair{"pendingCredit", &settings.pendingCredit}}) {
            if (field->get() < 0)
                oddities->push_back(std::string(name) + " is negative: " + std::to_string(field->get()));
        }
    }
    return settings;
}

}  // namespace kelvarro
