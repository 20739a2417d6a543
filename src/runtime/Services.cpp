/*
 * Passes each event name to whichever outside services the slot holds then.
 */
#include "runtime/Services.h"

#include "outside/OutsideServices.h"

namespace kelvarro {

void logEvent(Services& services, std::string_view name) {
    services.outside->analytics->logEvent(std::string(name));
}

}  // namespace kelvarro
