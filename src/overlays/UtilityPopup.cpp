/*
 * Shows the two prompts and acts on their answers. Each generate function opens an alert whose
 * listener hands the event to the matching onComplete function, and that one chooses by the
 * button's number, counted from 1. The review prompt's Events value travels with its listener, so
 * the answer is logged or kept silent just as the prompt was.
 */
#include "overlays/UtilityPopup.h"

#include <string>

#include "core/GameLinks.h"
#include "core/Settings.h"
#include "monetization/UtilityAds.h"
#include "outside/OutsideServices.h"
#include "rules/RuleContext.h"
#include "runtime/Device.h"
#include "runtime/Services.h"

namespace kelvarro::UtilityPopup {

namespace {

// The place of "Remind Me Later" in both button lists, counted from 1. Reordering a list means
// changing this and the numbers tested in its onComplete function.
constexpr int kRemindLater = 2;  // the prompts' "no": Remind Me Later

}  // namespace

void saveSettings(Services& services) {
    services.rules->saveSettings();
}

void generateReviewPopup(Services& services, Events events, const std::function<void()>& pausePlay) {
    // The default is an empty function, and calling that would throw.
    if (pausePlay)
        pausePlay();
    if (events == Events::Logged)
        logEvent(services, "PopupReview");
    // The listener holds services by reference and runs after this function has returned, so
    // services must outlive the alert.
    services.alerts.show(
        std::string(kReviewTitle), "Please give us a 5-Star Rating. Thanks for your support!",
        {"Rate", "Remind Me Later", "No, Thanks"},
        [&services, events](const AlertEvent& e) { onCompleteForRate(services, e, events); }, kRemindLater);
}

void onCompleteForRate(Services& services, const AlertEvent& event, Events events) {
    // An alert that ends without a click changes no setting and logs nothing.
    if (event.action != "clicked")
        return;
    const auto log = [&](std::string_view name) {
        if (events == Events::Logged)
            logEvent(services, name);
    };
    switch (event.index) {
        case 1:
            // Saved before the store page opens, so the choice is kept even if the player does not
            // come back to the game.
            gameSettings.showReview = false;
            saveSettings(services);
            log("PopupReviewClicked");
            services.device.openURL(std::string(GameLinks::rateURL()));
            break;
        // showReview stays as it was, so this answer does not rule out a later prompt.
        case 2:
            log("PopupReviewRemindMeLater");
            break;
        case 3:
            gameSettings.showReview = false;
            saveSettings(services);
            log("PopupReviewNoThanks");
            break;
        default:
            break;
    }
}

void generateRewardedVideoPopup(Services& services) {
    logEvent(services, "PopupVideo");
    services.alerts.show(
        std::string(kVideoTitle), "Just watch a short video and get free coins now!",
        {"Watch Now", "Remind Me Later"},
        [&services](const AlertEvent& e) { onCompleteRewardedVideo(services, e); }, kRemindLater);
}

void onCompleteRewardedVideo(Services& services, const AlertEvent& event) {
    if (event.action != "clicked")
        return;
    if (event.index == 1) {
        // A simulator gets the bonus directly, with no video requested and no accepted event
        // logged.
        if (services.device.isSimulator()) {
            UtilityAds::addVungleBonus(services);
            return;
        }
        UtilityAds::createRewardedVideo(services, "Popup");
        logEvent(services, "PopupVideoAccepted");
    } else if (event.index == 2) {
        logEvent(services, "PopupVideoCanceled");
    }
}

}  // namespace kelvarro::UtilityPopup
