/*
 * Turns the text of the configuration file into a DesktopConfig, starting from the defaults and
 * overwriting just the members that are present and valid. parseDesktopConfig asks a Reader for
 * each section and then for its members; a Reader method leaves its output untouched when a value
 * is missing or wrong, which is how the default survives. Wrong values add a line to the caller's
 * list of problems, missing ones are passed over quietly, and unknown names are not looked at.
 * loadDesktopConfig adds the reading of the file in front of this.
 */
#include "outside/DesktopConfig.h"

#include "core/SettingsFiles.h"

#include <nlohmann/json.hpp>

namespace kelvarro {

namespace {

using Json = nlohmann::json;

// Holds references to the parsed root and to the problem list, and section() hands out pointers
// into that root, so both must outlive the Reader.
class Reader {
  public:
    Reader(const Json& root, std::vector<std::string>& problems) : root_(root), problems_(problems) {}

    // The object `name` of the file; null (with a problem) when it is something else.
    const Json* section(const char* name) {
        auto it = root_.find(name);
        if (it == root_.end())
            return nullptr;
        if (!it->is_object()) {
            problems_.push_back(std::string("\"") + name + "\" should be an object; its defaults are used");
            return nullptr;
        }
        return &*it;
    }

    void flag(const Json* in, const char* section, const char* name, bool& out) {
        if (const Json* v = member(in, name, section, "true or false", &Json::is_boolean))
            out = v->get<bool>();
    }
    void millis(const Json* in, const char* section, const char* name, double& out) {
        const Json* v =
            member(in, name, section, "a number of milliseconds from 0 to 600000", &Json::is_number);
        if (!v)
            return;
        const double ms = v->get<double>();
        // Both ends are allowed: 600000 is taken, 600001 is reported and the default stays.
        if (ms >= 0 && ms <= 600000)
            out = ms;
        else
            wrong(section, name, "a number of milliseconds from 0 to 600000");
    }
    void text(const Json* in, const char* section, const char* name, std::string& out) {
        if (const Json* v = member(in, name, section, "a text", &Json::is_string))
            out = v->get<std::string>();
    }
    void choice(const Json* in, const char* section, const char* name,
                std::initializer_list<const char*> allowed, std::string& out) {
        // Starting from the default means that a missing or non-text value matches the list below
        // and adds no second problem. This needs each default to be among its allowed words.
        std::string value = out;
        text(in, section, name, value);
        for (const char* a : allowed) {
            // The comparison is exact: "Apple" is refused where "apple" is allowed.
            if (value == a) {
                out = value;
                return;
            }
        }
        // Builds the wording of the message, such as: one of "purchased", "failed".
        std::string list;
        for (const char* a : allowed)
            list += std::string(list.empty() ? "" : ", ") + "\"" + a + "\"";
        wrong(section, name, "one of " + list);
    }

    // Takes the list whole or not at all, so a configuration never ends up with mixed or empty
    // pictures.
    void pictures(std::vector<std::string>& out) {
        auto it = root_.find("pictures");
        if (it == root_.end())
            return;
        std::vector<std::string> list;
        if (it->is_array()) {
            for (const Json& p : *it) {
                if (p.is_string() && !p.get<std::string>().empty())
                    list.push_back(p.get<std::string>());
            }
        }
        // Bad entries were skipped above, so a shorter list means that something was wrong:
        // ["a.jpg", 5] keeps 1 of 2 and is refused. An empty array has equal sizes, hence the
        // second test; a value that is not an array leaves the list empty too.
        if (list.size() == it->size() && !list.empty())
            out = std::move(list);
        else
            problems_.push_back("\"pictures\" should be a list of picture paths; the defaults are used");
    }

  private:
    // Finds a member and checks its type through the given Json test, so that the get calls in the
    // callers cannot throw a type error. Null means "keep the default"; a problem is added just
    // for a member that exists with the wrong type.
    const Json* member(const Json* in, const char* name, const char* section, const std::string& want,
                       bool (Json::*kind)() const noexcept) {
        if (!in)
            return nullptr;
        auto it = in->find(name);
        if (it == in->end())
            return nullptr;
        if (!((*it).*kind)()) {
            wrong(section, name, want);
            return nullptr;
        }
        return &*it;
    }
    void wrong(const char* section, const char* name, const std::string& want) {
        problems_.push_back(std::string("\"") + section + "." + name + "\" should be " + want +
                            "; its default is used");
    }

    const Json& root_;
    std::vector<std::string>& problems_;
};

}  // namespace

DesktopConfig parseDesktopConfig(const std::string& text, std::vector<std::string>& problems) {
    DesktopConfig config;
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw. Empty
    // text is a syntax error as well.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        problems.push_back(root.is_discarded() ? "not valid JSON; every default is used"
                                               : "not a JSON object; every default is used");
        return config;
    }
    Reader r(root, problems);
    if (const Json* s = r.section("store")) {
        StoreConfig& c = config.store;
        // Passing the config's own field makes its current value the default that the Reader
        // keeps.
        r.choice(s, "store", "interface", {"apple", "android", "none"}, c.interface);
        r.flag(s, "store", "active", c.active);
        r.millis(s, "store", "inactiveAfterMs", c.inactiveAfterMs);
        r.flag(s, "store", "canMakePurchases", c.canMakePurchases);
        r.choice(s, "store", "outcome", {"purchased", "failed"}, c.outcome);
        r.text(s, "store", "failType", c.failType);
        r.text(s, "store", "failMessage", c.failMessage);
        r.millis(s, "store", "answerDelayMs", c.answerDelayMs);
    }
    if (const Json* s = r.section("video")) {
        r.flag(s, "video", "available", config.video.available);
        r.millis(s, "video", "cacheDelayMs", config.video.cacheDelayMs);
        r.millis(s, "video", "durationMs", config.video.durationMs);
    }
    if (const Json* s = r.section("interstitial")) {
        InterstitialConfig& c = config.interstitial;
        r.flag(s, "interstitial", "interstitial", c.interstitial);
        r.flag(s, "interstitial", "rewardedVideo", c.rewardedVideo);
        r.millis(s, "interstitial", "cacheDelayMs", c.cacheDelayMs);
        r.millis(s, "interstitial", "videoDurationMs", c.videoDurationMs);
    }
    if (const Json* s = r.section("mediation")) {
        r.flag(s, "mediation", "zone", config.mediation.zone);
        r.millis(s, "mediation", "loadDelayMs", config.mediation.loadDelayMs);
    }
    r.pictures(config.pictures);
    return config;
}

DesktopConfig loadDesktopConfig(const std::filesystem::path& file, std::vector<std::string>& problems) {
    // Read as the settings are: a regular file only, never waited on, of a bounded size.
    FileOps ops;
    const files::FileText read = files::readFile(ops, file);
    // No file is the ordinary case and gives no message; any other failure to read is reported.
    if (read.found == files::Found::Absent)
        return {};
    if (read.found != files::Found::Read) {
        problems.push_back(read.error + "; every default is used");
        return {};
    }
    return parseDesktopConfig(read.text, problems);
}

}  // namespace kelvarro
