#pragma once
// The game's data folder as the soak reads it: the settings record (decoded
// by the game's own decoder, the spin under way it may hold included), the
// recall file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "tools/soak/Ledger.h"

namespace kelvarro::soak {

inline constexpr const char* kSettingsFile = "gamesettings.json";
inline constexpr const char* kRecallFile = "gamerecall.json";

struct RecallReading {
    bool present = false;
    std::string error;  // empty when the file is absent or decodes
    std::vector<Json> records;
};

struct FolderReading {
    std::string settingsError;  // empty when the record decodes
    std::optional<GameSettings> settings;
    std::optional<KeptSpin> spin;  // spinInProgress, when the record holds one
    RecallReading recall;
    bool saveLeftBehind = false;  // a save's temporary file is there: the stop fell inside a save

    std::optional<std::int64_t> numbered;  // the settings' count of spins numbered for the record
    std::int64_t balance() const { return settings->totalAmount.get() + settings->pendingCredit.get(); }
};

RecallReading readRecall(const std::filesystem::path& folder);
FolderReading readFolder(const std::filesystem::path& folder);

// The whole text of a file, or nothing when it cannot be read.
std::optional<std::string> readText(const std::filesystem::path& file);

// Sets the coins of the record in the folder (written whole, then renamed in place).
bool setCoins(const std::filesystem::path& folder, std::int64_t coins, std::string& error);

}  // namespace kelvarro::soak
