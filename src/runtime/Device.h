#pragma once
// The device services the scenes use: links, the locale country, the
// platform, the development environment, clocks, the documents folder and
// the return-from-background event.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"

namespace kelvarro {

struct DeviceOptions {
    std::optional<std::string> country;            // overrides the locale
    bool simulator = false;                        // the development environment
    std::optional<std::filesystem::path> dataDir;  // overrides the documents folder
    bool headless = false;                         // links are recorded, not opened
    std::optional<std::int64_t> wallClockStart;    // wall clock at start, seconds
};

// The country of a POSIX locale name, language[_territory][.codeset][@modifier]:
// "de_AT.UTF-8" gives "AT"; "C", "POSIX", "en" and "" give "".
std::string countryOfLocale(std::string_view locale);
// The locale country from the environment in the POSIX order: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty decides (even when it
// names no country); nullopt when none is set.
std::optional<std::string> countryFromEnvironment(const std::function<const char*(const char*)>& getenv);

class Device {
  public:
    Device(DeviceOptions options, const Log& log, std::function<double()> clockMs);

    // Opens a link outside the game; headless runs only record it.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return opened_; }

    // The country of the preferred locale as the system reports it ("" when none).
    std::string country() const;
    std::string platformName() const;  // "Linux", "Android", "iOS", ...
    std::string environment() const { return options_.simulator ? "simulator" : "device"; }
    bool isSimulator() const { return options_.simulator; }
    // Whole seconds of the wall clock. Headless it runs on with the loop's
    // (virtual) clock, one second per 30 frames; in a window it is the
    // device's real clock (shifted to the given start, if any), so a stall or
    // a suspend does not hold it back.
    std::int64_t wallSeconds() const;
    double millis() const { return clock_ ? clock_() : 0; }
    // The documents folder, made when missing; empty when none can be had.
    std::filesystem::path documentsFolder() const { return documentsFolder(options_, log_); }
    // The same before there is a device (the window's memory is read before the window opens).
    static std::filesystem::path documentsFolder(const DeviceOptions& options, const Log& log);

    // The return from the background: handlers run in order of registration.
    void onResume(std::function<void()> handler) { resume_.push_back(std::move(handler)); }
    void fireResume();

  private:
    DeviceOptions options_;
    const Log& log_;
    std::function<double()> clock_;
    std::int64_t wallStart_ = 0;
    std::int64_t realStart_ = 0;  // the system clock when the device started, seconds
    std::vector<std::string> opened_;
    std::vector<std::function<void()>> resume_;
};

}  // namespace kelvarro
