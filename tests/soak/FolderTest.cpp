// The soak reads the game's folder through the game's own decoder: a spin
// under way comes as the game's typed spin, one the game could not read back
// is a failure of its own.
#include "tools/soak/Folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "../core/KeptSpinRecords.h"

namespace kelvarro::soak {
namespace {

namespace fs = std::filesystem;

fs::path folderWith(const std::string& record) {
    const fs::path folder = fs::temp_directory_path() / ("kelvarro-soak-folder-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / kSettingsFile, std::ios::binary) << record;
    return folder;
}

TEST(SoakFolder, ASpinUnderWayIsReadAsTheGamesSpinWithItsDraftRecord) {
    const fs::path folder = folderWith(kelvarro::testing::kJaguarFreeSpinsOwed);
    const FolderReading reading = readFolder(folder);
    fs::remove_all(folder);
    ASSERT_TRUE(reading.settings.has_value()) << reading.settingsError;
    ASSERT_TRUE(reading.spin.has_value());
    EXPECT_EQ(reading.spin->machine, MachineId::Jaguar);
    EXPECT_EQ(reading.spin->stage, "paid");
    ASSERT_TRUE(reading.spin->recall.has_value());
    EXPECT_EQ((*reading.spin->recall)->at("n"), 1);
    EXPECT_EQ(reading.numbered, 1);
}

TEST(SoakFolder, ASpinUnderWayTheGameCouldNotReadBackIsAFailureNamingWhy) {
    std::string record = kelvarro::testing::kJaguarFreeSpinsOwed;
    const std::string generator = "\"generator\":\"random\"";
    record.replace(record.find(generator), generator.size(), "\"generator\":7");
    const fs::path folder = folderWith(record);
    const FolderReading reading = readFolder(folder);
    fs::remove_all(folder);
    EXPECT_FALSE(reading.settings.has_value());
    EXPECT_FALSE(reading.spin.has_value());
    EXPECT_NE(reading.settingsError.find("its member generator is not one the game writes"),
              std::string::npos)
        << reading.settingsError;
}

}  // namespace
}  // namespace kelvarro::soak
