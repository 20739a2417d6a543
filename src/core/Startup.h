#pragma once
// The settings half of the start-up, in the order the app runs it: load or
// create the record, add what a record of an older version lacks, switch off
// the advertisers not meant for the device's country, save.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Log.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"

namespace kelvarro {

// The stored record unchanged, or a new player's record (saved at once, and
// "Default settings created" logged) when the store has none.
GameSettings loadOrCreateSettings(SettingsStore& store, std::int64_t nowSeconds, const Log& log);

// Adds oldVegas to showAd, switched on, when it is missing; nothing else. A
// record without a showAd object gains one that holds only oldVegas.
void migrateSettings(GameSettings& settings);

// ASCII letters in capitals; other bytes stay as they are.
std::string upperCase(std::string_view text);

// Logs "my country is " and the country in capitals, then switches off every
// advertiser whose flag is on but whose catalogue countries occur nowhere in
// that text ("do not show ad " + id), and logs "show ad " + id for those that
// stay on. Flags already off are not looked at and never switched on. An id
// the catalogue doesn't know is left as it is, without a log line. An empty
// country (the device reports none) matches no list.
void filterAdvertisersByCountry(GameSettings& settings, std::string_view deviceCountry, const Log& log);

// All of the above in order, then one more save whether or not anything
// changed. `out` becomes the record the run goes on with.
void runSettingsStartup(GameSettings& out, SettingsStore& store, std::int64_t nowSeconds,
                        std::string_view deviceCountry, const Log& log);

}  // namespace kelvarro
