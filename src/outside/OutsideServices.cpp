/*
 * Gives the services without a dump of their own a null state, and joins the states of four
 * services with whatever is on screen into one object.
 */
#include "outside/OutsideServices.h"

#include <nlohmann/json.hpp>

namespace kelvarro {

nlohmann::json PurchaseStore::state() const {
    return nullptr;
}
nlohmann::json RewardedVideoNetwork::state() const {
    return nullptr;
}
nlohmann::json InterstitialNetwork::state() const {
    return nullptr;
}
nlohmann::json MediationService::state() const {
    return nullptr;
}

nlohmann::json OutsideServices::state() const {
    // An empty service pointer shows as null instead of being called.
    auto of = [](const auto& service) { return service ? service->state() : nlohmann::json(nullptr); };
    return {{"store", of(store)},
            {"rewardedVideo", of(rewardedVideo)},
            {"interstitial", of(interstitial)},
            {"mediation", of(mediation)},
            {"onScreen", onScreen ? onScreen() : nlohmann::json(nullptr)}};
}

}  // namespace kelvarro
