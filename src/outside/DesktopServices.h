#pragma once
// The outside services of a desktop run: the test store, the house-ad
// networks and the mediation zone, all showing through one cover screen on
// the app's cover layer, tuned by the configuration file in `folder`
// (problems with it are written to the log). The analytics logger is left as
// it is.
#include <filesystem>

#include "outside/DesktopConfig.h"
#include "outside/OutsideServices.h"
#include "runtime/App.h"

namespace kelvarro {

void installDesktopServices(OutsideServices& outside, App& app, const std::filesystem::path& folder,
                            const DesktopConfig& config);

// Reads folder/services.json and reports each problem with it on the app's log.
DesktopConfig readDesktopConfig(App& app, const std::filesystem::path& folder);

}  // namespace kelvarro
