#pragma once
// The links the game opens outside itself: the app's store page, the store
// pages of the maker's other games, and the two prepared mails to the maker.
// The targets and the contact address are configuration of the build.
#include <string>
#include <string_view>

namespace kelvarro::GameLinks {

inline constexpr int kNewGameCount = 9;

std::string_view rateURL();
// The store page of the maker's other game `index` (1 to 9; other values clamp).
std::string_view newGameURL(int index);
std::string_view contactAddress();

// Percent-encodes every byte but the unreserved ones (letters, digits, - . _ ~).
std::string percentEncode(std::string_view text);
// A mailto: link whose address, subject and body arrive whole, whatever they hold.
std::string mailLink(std::string_view address, std::string_view subject, std::string_view body);

std::string mailFriendLink();
std::string mailUsLink();

}  // namespace kelvarro::GameLinks
