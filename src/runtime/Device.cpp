/*
 * Answers the scenes' questions about the machine, with each entry in the options taking
 * precedence over what the system reports. The constructor fixes two start times, from which
 * wallSeconds later derives its reading. Headless, links and the wall clock stay inside the
 * process, so runs don't depend on a browser or real time.
 */
#include "runtime/Device.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace kelvarro {

Device::Device(DeviceOptions options, const Log& log, std::function<double()> clockMs)
    : options_(std::move(options)), log_(log), clock_(std::move(clockMs)) {
    realStart_ = static_cast<std::int64_t>(std::time(nullptr));
    wallStart_ = options_.wallClockStart ? *options_.wallClockStart : realStart_;
}

bool Device::openURL(const std::string& url) {
    // Recorded before the branch, so openedUrls also lists links that SDL then fails to open.
    opened_.push_back(url);
    if (options_.headless) {
        log_.line("open url " + url);
        return true;
    }
    return SDL_OpenURL(url.c_str()) == 0;
}

std::string countryOfLocale(std::string_view locale) {
    // The codeset and modifier go first, so an underscore inside them can't be taken for the
    // country's.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t underscore = locale.find('_');
    return underscore == std::string_view::npos ? std::string() : std::string(locale.substr(underscore + 1));
}

std::optional<std::string> countryFromEnvironment(const std::function<const char*(const char*)>& getenv) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value && *value)
            return countryOfLocale(value);
    }
    return std::nullopt;
}

std::string Device::country() const {
    if (options_.country)
        return *options_.country;
    // An empty string still counts as an answer: LANG=C gives "" here and SDL is not asked.
    if (auto fromEnvironment = countryFromEnvironment([](const char* name) { return std::getenv(name); }))
        return *fromEnvironment;
    // Elsewhere (no locale variables at all) the system's preferred locales.
    std::string result;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the array with an entry whose language is null; country may be null in any
        // entry.
        for (SDL_Locale* l = locales; l->language; ++l) {
            if (l->country) {
                result = l->country;
                break;
            }
        }
        SDL_free(locales);
    }
    return result;
}

std::string Device::platformName() const {
    return SDL_GetPlatform();
}

std::int64_t Device::wallSeconds() const {
    if (!options_.headless)
        return wallStart_ + (static_cast<std::int64_t>(std::time(nullptr)) - realStart_);
    // Rounds down: at 1500 ms one second has passed.
    return wallStart_ + static_cast<std::int64_t>(std::floor(millis() / 1000.0));
}

std::filesystem::path Device::documentsFolder(const DeviceOptions& options, const Log& log) {
    std::error_code ec;
    if (options.dataDir) {
        std::filesystem::create_directories(*options.dataDir, ec);
        return *options.dataDir;
    }
    char* pref = SDL_GetPrefPath("Qorvanta", "Kelvarro");
    if (!pref) {
        log.line(std::string("no documents folder: ") + SDL_GetError());
        return {};
    }
    std::filesystem::path path(pref);
    SDL_free(pref);
    return path;
}

void Device::fireResume() {
    // A handler must not call onResume, as growing the vector would invalidate this loop.
    for (auto& handler : resume_)
        handler();
}

}  // namespace kelvarro
