#pragma once
// The start-up, run once before the first scene is shown: content settings,
// platform and outside services, the settings record (load or create,
// migration, country filter, save), the resume handler, and the loading page.
#include <cstdint>
#include <memory>
#include <string>

#include "core/RecallStore.h"
#include "core/SettingsStore.h"
#include "outside/OutsideServices.h"
#include "rules/RuleContext.h"
#include "runtime/App.h"

namespace kelvarro {

// The notice over the first scene when the start-up finished a spin the last run left under way.
std::string resumedNotice(std::int64_t coins);

struct Credentials {
    std::string interstitialAppId;
    std::string interstitialAppSignature;
    std::string analyticsKey;
};
Credentials buildCredentials();
// The analytics key's form: 20 capital letters and digits.
bool isAnalyticsKeyForm(const std::string& key);

// What the game keeps for the whole run beside the app. The scenes reach into
// it through Services (rules: services.rules), and timers of the rules keep
// pointers to it, so it should outlive the app (main declares it before the App).
struct GameRun {
    std::unique_ptr<RuleContext> rules;  // on gameSettings, the gameplay Rng, the loop's timers, the store
    // The last paid spins on record: set before the start-up to keep them in a
    // file; the start-up keeps them in memory when nothing was set.
    std::unique_ptr<RecallStore> recall;
    // Not seeded on the command line: the gameplay stream goes on from where the last run left it.
    bool carryGameplayStream = false;
};

// The rules' context of a run of the app: gameSettings, services.gameplay,
// services.timers and the app's log; saves go to store through saveSettings.
std::unique_ptr<RuleContext> makeRuleContext(App& app, SettingsStore& store);

// Pays at once what gradual credits still owe (a run that ended mid-credit,
// or one that is ending now) and saves.
void settleOwedCoins(SettingsStore& store, const Log& log);

// Registers every scene of the game with the app's scene manager.
void registerScenes(App& app);

// Runs the start-up; the first scene is the loading page unless firstScene names another.
// Fills run and points services.outside, services.settingsStore and services.rules into
// outside, store and run.
void runStartup(App& app, OutsideServices& outside, SettingsStore& store, const Credentials& credentials,
                GameRun& run, const std::string& firstScene = {});

}  // namespace kelvarro
