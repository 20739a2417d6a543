/*
 * Serves the link targets the build sets as macros and assembles mailto: links from them. Every
 * part of a mail goes through percentEncode before it is joined, so the separators in the finished
 * link are only those mailLink puts there itself.
 */
#include "core/GameLinks.h"

#include <algorithm>
#include <array>

namespace kelvarro::GameLinks {

namespace {

constexpr std::array<std::string_view, kNewGameCount> kNewGames{
    KELVARRO_NEW_GAME_URL_1, KELVARRO_NEW_GAME_URL_2, KELVARRO_NEW_GAME_URL_3,
    KELVARRO_NEW_GAME_URL_4, KELVARRO_NEW_GAME_URL_5, KELVARRO_NEW_GAME_URL_6,
    KELVARRO_NEW_GAME_URL_7, KELVARRO_NEW_GAME_URL_8, KELVARRO_NEW_GAME_URL_9};

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string_view rateURL() {
    return KELVARRO_RATE_URL;
}

std::string_view newGameURL(int index) {
    // Callers count from 1 and the array from 0: index 9 reads entry 8, while 0 or -3 clamps to 1
    // and reads entry 0.
    return kNewGames[static_cast<std::size_t>(std::clamp(index, 1, kNewGameCount) - 1)];
}

std::string_view contactAddress() {
    return KELVARRO_CONTACT_ADDRESS;
}

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the worst case, so the loop never reallocates.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Where char is signed, a byte from 0x80 up would be negative and c >> 4 would index
        // outside kHex. As unsigned, 0xC3 gives 12 and 3, hence %C3.
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

std::string mailLink(std::string_view address, std::string_view subject, std::string_view body) {
    // The address keeps its one '@'; everything else that could end or split a part is encoded.
    std::string to;
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos) {
        to = percentEncode(address);
    } else {
        to = percentEncode(address.substr(0, at)) + "@" + percentEncode(address.substr(at + 1));
    }
    return "mailto:" + to + "?subject=" + percentEncode(subject) + "&body=" + percentEncode(body);
}

std::string mailFriendLink() {
    return mailLink(contactAddress(), "Play Kelvarro now!", "Play Kelvarro now! " + std::string(rateURL()));
}

std::string mailUsLink() {
    return mailLink(contactAddress(), "Join Kelvarro Mailing List", "Please add me to the mailing list.");
}

}  // namespace kelvarro::GameLinks
