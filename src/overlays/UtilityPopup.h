#pragma once
// The two prompts that ask for something outside the game: the review prompt
// (a rating in the store) and the rewarded-video offer. The title board's
// review prompt logs analytics events; the jaguar and deer boards show the
// same prompt silently.
#include <functional>
#include <string_view>

#include "runtime/Alerts.h"

namespace kelvarro {

struct Services;

namespace UtilityPopup {

enum class Events { Logged, Silent };

inline constexpr std::string_view kReviewTitle = "LIKE THE GAME?";
inline constexpr std::string_view kVideoTitle = "FREE COINS NOW!";

// Shows the review prompt; the board that asks for it pauses its play first
// (pausePlay; never resumed here, as no play is running when a review is due).
void generateReviewPopup(Services& services, Events events = Events::Logged,
                         const std::function<void()>& pausePlay = {});
void onCompleteForRate(Services& services, const AlertEvent& event, Events events = Events::Logged);

// Offers a video for free coins. A board under it starts no spin until it is answered.
void generateRewardedVideoPopup(Services& services);
void onCompleteRewardedVideo(Services& services, const AlertEvent& event);

// Saves the settings record through the run's rules context.
void saveSettings(Services& services);

}  // namespace UtilityPopup
}  // namespace kelvarro
