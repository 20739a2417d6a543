#include "runtime/Services.h"

#include <nlohmann/json.hpp>

#include "runtime/OutsideServices.h"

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

void logEvent(Services& services, std::string_view name) {
    services.outside->analytics->logEvent(std::string(name));
}

}  // namespace kelvarro
