#pragma once
// The two prompts that ask for something outside the game: the review prompt
// (a rating in the store) and the rewarded-video offer. The title board's
// review prompt logs analytics events; the jaguar and deer boards show the
// same prompt silently.
#include <string_view>

#include "runtime/Alerts.h"

namespace kelvarro {

struct Services;

namespace UtilityPopup {

enum class Events { Logged, Silent };

inline constexpr std::string_view kReviewTitle = "LIKE THE GAME?";
inline constexpr std::string_view kVideoTitle = "FREE COINS NOW!";

// Pauses autospin and free spins (never resumed here) and shows the review prompt.
void generateReviewPopup(Services& services, Events events = Events::Logged);
void onCompleteForRate(Services& services, const AlertEvent& event, Events events = Events::Logged);

// Pauses autospin and free spins and offers a video for free coins.
void generateRewardedVideoPopup(Services& services);
void onCompleteRewardedVideo(Services& services, const AlertEvent& event);

// Logs an analytics event when the outside services are there.
void logEvent(Services& services, std::string_view name);
// Saves the settings record when the run has a rules context.
void saveSettings(Services& services);

}  // namespace UtilityPopup
}  // namespace kelvarro
