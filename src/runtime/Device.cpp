#include "runtime/Device.h"

#include <SDL.h>

#include <cmath>
#include <ctime>

namespace kelvarro {

Device::Device(DeviceOptions options, const Log& log, std::function<double()> clockMs)
    : options_(std::move(options)), log_(log), clock_(std::move(clockMs)) {
    realStart_ = static_cast<std::int64_t>(std::time(nullptr));
    wallStart_ = options_.wallClockStart ? *options_.wallClockStart : realStart_;
}

bool Device::openURL(const std::string& url) {
    opened_.push_back(url);
    if (options_.headless) {
        log_.line("open url " + url);
        return true;
    }
    return SDL_OpenURL(url.c_str()) == 0;
}

std::string Device::country() const {
    if (options_.country)
        return *options_.country;
    std::string result;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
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
    for (auto& handler : resume_)
        handler();
}

}  // namespace kelvarro
