/*
 * Checks that a window's size and flags survive a save and load, and that unusable text is refused
 * with a reason. Bad sizes reject the whole record, while bad flags merely read as off.
 */
#include "core/WindowMemory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace kelvarro {
namespace {

TEST(WindowMemory, SavedMemoryComesBackFromItsFolder) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kelvarro-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const WindowMemory saved{1600, 900, true, false};
    ASSERT_TRUE(saveWindowMemory(folder, saved, Log::silent()));
    EXPECT_EQ(loadWindowMemory(folder, Log::silent()), saved);
    std::filesystem::remove_all(folder);
    // With the folder gone the load gives no value, not a default size.
    EXPECT_EQ(loadWindowMemory(folder, Log::silent()), std::nullopt);
}

TEST(WindowMemory, BrokenFilesAreIgnoredWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"", "not a JSON object"},
        {"[1280, 720]", "not a JSON object"},
        {R"({"height": 720})", "width is not a whole number"},
        {R"({"width": 1280.5, "height": 720})", "width is not a whole number"},
        {R"({"width": 1280, "height": "720"})", "height is not a whole number"},
        {R"({"width": 8, "height": 720})", "width 8 is outside 16 to 16384"},
        {R"({"width": 1280, "height": 99999999999})", "height 99999999999 is outside 16 to 16384"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(decodeWindowMemory(c.text, error), std::nullopt) << c.text;
        EXPECT_EQ(error, c.reason) << c.text;
    }
}

TEST(WindowMemory, FlagsThatAreMissingOrNotBooleansReadAsOff) {
    std::string error;
    // The number 1 is not a boolean and reads as false; the other flag is missing.
    const auto m = decodeWindowMemory(R"({"width": 800, "height": 600, "fullscreen": 1})", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(*m, (WindowMemory{800, 600, false, false}));
    const auto full = decodeWindowMemory(encodeWindowMemory({640, 480, false, true}), error);
    ASSERT_TRUE(full) << error;
    EXPECT_TRUE(full->fullscreen);
}

}  // namespace
}  // namespace kelvarro
