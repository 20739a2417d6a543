// The device's wall clock: on the loop's virtual clock headless, so a script
// can wait out a bonus interval; the real clock in a window, so a stalled or
// suspended loop does not hold the bonus clocks back.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Device.h"

namespace kelvarro {
namespace {

TEST(Device, HeadlessTheWallClockRunsOneSecondPerThirtyFramesOfTheLoop) {
    double loopMs = 0;
    DeviceOptions o;
    o.headless = true;
    o.wallClockStart = 1'700'000'000;
    Device device(o, Log(), [&] { return loopMs; });
    EXPECT_EQ(device.wallSeconds(), 1'700'000'000);
    loopMs = 30 * 1000.0 / 30 - 1;
    EXPECT_EQ(device.wallSeconds(), 1'700'000'000);
    loopMs = 3'600'000;
    EXPECT_EQ(device.wallSeconds(), 1'700'003'600);
}

TEST(Device, InAWindowTheWallClockIsTheDevicesClockWhateverTheLoopDoes) {
    double loopMs = 0;
    for (const bool shifted : {false, true}) {
        DeviceOptions o;
        if (shifted)
            o.wallClockStart = 1'000;
        const auto before = static_cast<std::int64_t>(std::time(nullptr));
        Device device(o, Log(), [&] { return loopMs; });
        loopMs = 3'600'000;  // the loop may lag or race; the wall clock follows the device
        const std::int64_t base = shifted ? 1'000 : before;
        EXPECT_GE(device.wallSeconds(), base);
        EXPECT_LE(device.wallSeconds(), base + 2 + (static_cast<std::int64_t>(std::time(nullptr)) - before));
        loopMs = 0;
    }
}

TEST(Device, TheLocaleCountryFollowsThePosixOrderOfTheVariables) {
    struct Case {
        std::map<std::string, std::string> env;
        std::optional<std::string> country;
    };
    const std::vector<Case> cases = {
        {{{"LC_ALL", "de_AT.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "AT"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_CA@euro"}, {"LANG", "en_US.UTF-8"}}, "CA"},
        {{{"LANG", "en_GB"}}, "GB"},
        {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, ""},  // set, so it decides, naming no country
        {{{"LC_ALL", "POSIX"}}, ""},
        {{{"LANG", "de.UTF-8"}}, ""},
        {{{"LANGUAGE", "de_DE"}}, std::nullopt},  // not one of the three
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto getenv = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(countryFromEnvironment(getenv), c.country) << c.env.size();
    }
}

}  // namespace
}  // namespace kelvarro
