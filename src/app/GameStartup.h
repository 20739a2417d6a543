#pragma once
// The start-up, run once before the first scene is shown: content settings,
// platform and outside services, the settings record (load or create,
// migration, country filter, save), the resume handler, and the loading page.
#include <string>

#include "core/SettingsStore.h"
#include "runtime/App.h"
#include "runtime/OutsideServices.h"

namespace kelvarro {

struct Credentials {
    std::string interstitialAppId;
    std::string interstitialAppSignature;
    std::string analyticsKey;
};
Credentials buildCredentials();

// Registers every scene of the game with the app's scene manager.
void registerScenes(App& app);

// Runs the start-up; the first scene is the loading page unless firstScene names another.
void runStartup(App& app, OutsideServices& outside, SettingsStore& store, const Credentials& credentials,
                const std::string& firstScene = {});

}  // namespace kelvarro
