/*
 * Translates a page's query into the game's argument list, taking only a fixed set of keys. Pairs
 * are split at & and = before they are unescaped, so an escaped separator stays part of its key or
 * value. One unknown key or broken escape rejects the whole query, not just its pair. The record
 * folder is appended at the end, whatever the query holds.
 */
#include "WebArguments.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kelvarro::web {
namespace {

constexpr std::array<std::string_view, 6> kPageKeys = {"seed",       "scene",  "country",
                                                       "wall-clock", "script", "simulator"};

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            // Both digits must lie inside the text: "%4" is rejected, while "%41" gives 4 * 16 + 1
            // = 65, an A.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}

}  // namespace

std::optional<std::vector<std::string>> argumentsForQuery(const std::string& query, std::string& error) {
    std::vector<std::string> args{"kelvarro"};
    std::string_view rest(query);
    if (rest.starts_with('?'))
        rest.remove_prefix(1);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        // Without another & the position is npos, and substr then takes all that is left.
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty())
            continue;
        const std::size_t eq = pair.find('=');
        const auto key = unescape(pair.substr(0, eq));
        // A key without = gets an empty value, not an error.
        const auto value = unescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!key || !value) {
            error = "a broken %-escape in the page's address";
            return std::nullopt;
        }
        if (std::find(kPageKeys.begin(), kPageKeys.end(), *key) == kPageKeys.end()) {
            error = "the page's address may not set \"" + key->substr(0, 40) + "\"";
            return std::nullopt;
        }
        // This key and script take effect by being present; their values are not passed on, and
        // the script is read from kDriverScript whatever its name.
        if (*key == "simulator") {
            args.push_back("--simulator");
        } else if (*key == "script") {
            args.insert(args.end(), {"--headless", "--script", kDriverScript, "--trace", kDriverTrace});
        } else {
            // The value stays an argument of its own, so blanks in it do not split it.
            args.insert(args.end(), {"--" + *key, *value});
        }
    }
    args.insert(args.end(), {"--data-dir", kRecordFolder});
    return args;
}

}  // namespace kelvarro::web
