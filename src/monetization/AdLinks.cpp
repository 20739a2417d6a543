/*
 * Looks up a key in the build's list of links by walking its entries from left to right, and
 * passes on only a link that isWebLink() accepts.
 */
#include "monetization/AdLinks.h"

#include "AdLinksConfig.h"

namespace kelvarro::AdLinks {

bool isWebLink(std::string_view link) {
    for (std::string_view scheme : {"https://", "http://"}) {
        // Strictly longer, so a bare scheme with nothing after it is refused.
        if (link.size() > scheme.size() && link.substr(0, scheme.size()) == scheme)
            return link.find_first_of(" \t\r\n\"'\\") == std::string_view::npos;
    }
    return false;
}

std::string linkIn(std::string_view list, std::string_view key) {
    while (!list.empty()) {
        const std::size_t end = list.find(' ');
        const std::string_view entry = list.substr(0, end);
        // Splits at the first equals sign, so the link may contain more of them.
        const std::size_t equals = entry.find('=');
        if (equals != std::string_view::npos && entry.substr(0, equals) == key) {
            const std::string_view link = entry.substr(equals + 1);
            // The first entry with the key decides: if its link is refused, later duplicates are
            // not tried.
            return isWebLink(link) ? std::string(link) : std::string();
        }
        if (end == std::string_view::npos)
            break;
        // Two blanks in a row leave an empty entry, which has no equals sign and is passed over.
        list.remove_prefix(end + 1);
    }
    return {};
}

std::string linkFor(std::string_view key) {
    return linkIn(KELVARRO_AD_LINKS, key);
}

}  // namespace kelvarro::AdLinks
