#pragma once
// The two timed free-coin bonuses: the lobby's, due an hour after it was last
// collected, and the boards' (shared by the three boards), due half an hour
// after. Both grow with the level up to a cap; a bonus not yet due can be
// collected at once for gems.
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvarro::FreeCoins {

inline constexpr std::int64_t kMenuSpeedUpGems = 4;
inline constexpr std::int64_t kBoardSpeedUpGems = 2;

inline constexpr std::string_view kSpeedUpTitle = "Speed Up!";
inline constexpr std::string_view kGetGemsMessage = "Get more gems to win more free coins right now!";
inline constexpr std::string_view kGetGems = "Get Gems";
inline constexpr std::string_view kNextTime = "Next Time";
inline constexpr std::string_view kUseGems = "Use Gems";
inline constexpr std::string_view kAwardedTitle = "Free Coins Awarded!";
inline constexpr std::string_view kPlayNow = "Play Now!";
// The lobby asks "Get Gems" first and "Next Time" second; Next Time is its no.
inline constexpr int kNextTimeInLobby = 2;

std::int64_t menuBonusAmount(int level);
std::int64_t freeBonusAmount(int level);

// Seconds until the bonus started at `start` falls due; 0 or less: due.
std::int64_t remaining(std::int64_t now, std::int64_t start, std::int64_t interval);
// The countdown beside the button: hh:mm:ss, or "now!" once due.
std::string countdownText(std::int64_t remainingSeconds);

std::string useGemsMessage(std::int64_t gems);
std::string awardedMessage(std::int64_t amount);

}  // namespace kelvarro::FreeCoins
