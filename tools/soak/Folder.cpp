/*
 * Reads a game data folder into one FolderReading, and can rewrite the coins in its settings
 * record. Problems with the files' contents are returned as text in the reading's error fields,
 * one for the recall file and one for the settings. A settings error always leaves settings empty,
 * so callers must check it before using balance(). setCoins decodes the record, changes it, writes
 * it to a second file and renames that over the first.
 */
#include "tools/soak/Folder.h"

#include <fstream>
#include <sstream>

#include "core/SettingsJson.h"
#include "rules/SpinRecall.h"
#include "rules/SpinSequence.h"

namespace kelvarro::soak {

namespace fs = std::filesystem;

// An empty file gives an empty string, not nullopt: inserting nothing sets the fail bit on text,
// while only in is tested.
std::optional<std::string> readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

RecallReading readRecall(const fs::path& folder) {
    RecallReading reading;
    std::error_code ec;
    // A missing file is not an error: present stays false and error empty. With ec given, a failed
    // lookup does not throw and counts as missing.
    if (!fs::exists(folder / kRecallFile, ec))
        return reading;
    reading.present = true;
    const auto text = readText(folder / kRecallFile);
    if (!text) {
        reading.error = std::string(kRecallFile) + " cannot be read";
        return reading;
    }
    // With exceptions off, malformed text gives a discarded value. The tests run in this order
    // because at() throws when the key is absent.
    const Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("spins") || !json.at("spins").is_array()) {
        reading.error =
            std::string(kRecallFile) + " is not an object with an array \"spins\": " + text->substr(0, 200);
        return reading;
    }
    for (const Json& record : json.at("spins"))
        reading.records.push_back(record);
    return reading;
}

namespace {

// The spin under way, as the game's decoder read it: one it could not read is
// one the game wrote and cannot take up again.
std::optional<KeptSpin> spinUnderWay(const GameSettings& settings, std::string& error) {
    // Three outcomes: an unreadable spin sets error, a readable one is returned, and no spin gives
    // nullopt with error untouched.
    const SpinUnderWay& member = settings.spinInProgress;
    if (const UnreadableSpin* found = member.unreadable()) {
        error =
            "spinInProgress cannot be read as a spin (" + found->reason + "): " + found->text.substr(0, 200);
        return std::nullopt;
    }
    if (const KeptSpin* spin = member.spin())
        return *spin;
    return std::nullopt;
}

}  // namespace

FolderReading readFolder(const fs::path& folder) {
    FolderReading reading;
    std::error_code ec;
    reading.saveLeftBehind = fs::exists(folder / "gamesettings.json.tmp", ec) ||
                             fs::exists(folder / "gamesettings.json.bak.tmp", ec) ||
                             fs::exists(folder / "gamerecall.json.tmp", ec);
    // Read before the settings, so that the early returns below still carry the recall file's
    // state.
    reading.recall = readRecall(folder);
    const auto text = readText(folder / kSettingsFile);
    if (!text) {
        reading.settingsError = std::string(kSettingsFile) + " cannot be read";
        return reading;
    }
    std::string error;
    reading.settings = decodeSettings(*text, &error);
    if (!reading.settings) {
        reading.settingsError = std::string(kSettingsFile) + " does not decode: " + error;
        return reading;
    }
    // The count is optional; without it numbered stays empty. 12 passes the test, while 12.5 or
    // "12" in quotes is an error.
    if (const auto count = extraMember(*reading.settings, kSpinsOnRecord)) {
        const Json number = Json::parse(*count, nullptr, false);
        if (!number.is_number_integer()) {
            reading.settingsError =
                std::string(kSpinsOnRecord) + " is not a whole number: " + count->substr(0, 100);
            reading.settings.reset();
            return reading;
        }
        reading.numbered = number.get<std::int64_t>();
    }
    reading.spin = spinUnderWay(*reading.settings, error);
    // Tests the error text, not the spin, because an empty spin also means that none was under
    // way.
    if (!error.empty()) {
        reading.settingsError = error;
        reading.settings.reset();
    }
    return reading;
}

bool setCoins(const fs::path& folder, std::int64_t coins, std::string& error) {
    const auto text = readText(folder / kSettingsFile);
    auto settings = text ? decodeSettings(*text, &error) : std::nullopt;
    if (!settings) {
        // The right side is built before the assignment, so the decoder's own message is kept
        // inside the new one.
        error = std::string(kSettingsFile) + (text ? " does not decode: " + error : " cannot be read");
        return false;
    }
    // Only totalAmount changes; a pending credit stays, and balance() will still add it on top.
    settings->totalAmount = coins;
    const fs::path partial = folder / "gamesettings.json.soak";
    {
        // The inner block closes the stream before the rename. The explicit flush brings out write
        // errors while the old record is still in place.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << encodeSettings(*settings);
        if (!out.flush()) {
            error = "cannot write " + partial.string();
            return false;
        }
    }
    std::error_code ec;
    // Both names are in the same folder, hence normally on one file system, where a POSIX rename
    // swaps the file in one step: a reader finds the old record or the new one, not half of one.
    fs::rename(partial, folder / kSettingsFile, ec);
    if (ec)
        error = "cannot rename " + partial.string() + ": " + ec.message();
    return !ec;
}

}  // namespace kelvarro::soak
