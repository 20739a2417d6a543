/*
 * Brings the settings record up to date at start-up. The stored record, or a default one made and
 * saved on the spot, is passed by reference through the migration and then the country filter.
 * Those two change it only in memory, and the closing save in runSettingsStartup makes their
 * changes last.
 */
#include "core/Startup.h"

#include "core/GlobalVariable.h"
#include "core/UtilityBasic.h"

namespace kelvarro {

GameSettings loadOrCreateSettings(SettingsStore& store, std::int64_t nowSeconds, const Log& log) {
    if (auto loaded = loadSettings(store, nowSeconds))
        return std::move(*loaded);
    GameSettings settings = createDefaultSettings(nowSeconds);
    saveSettings(store, settings);
    log.line("Default settings created");
    return settings;
}

void migrateSettings(GameSettings& settings) {
    // Tests for the key and not its value, so a stored false is kept.
    if (!settings.showAd.has("oldVegas"))
        settings.showAd.set("oldVegas", true);
}

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

void filterAdvertisersByCountry(GameSettings& settings, std::string_view deviceCountry, const Log& log) {
    const std::string country = upperCase(deviceCountry);
    log.line("my country is " + country);
    for (auto& [id, on] : settings.showAd.flags) {
        if (!on)
            continue;
        const GlobalVariable::Advertiser* advertiser = GlobalVariable::findAdvertiser(id);
        if (!advertiser)
            continue;
        if (UtilityBasic::checkSubString(country, advertiser->country)) {
            log.line("show ad " + id);
        } else {
            on = false;
            log.line("do not show ad " + id);
        }
    }
}

void runSettingsStartup(GameSettings& out, SettingsStore& store, std::int64_t nowSeconds,
                        std::string_view deviceCountry, const Log& log) {
    out = loadOrCreateSettings(store, nowSeconds, log);
    // Has to run before the filter: an oldVegas flag added here as on is then checked against the
    // country in the same run.
    migrateSettings(out);
    filterAdvertisersByCountry(out, deviceCountry, log);
    saveSettings(store, out);
}

}  // namespace kelvarro
