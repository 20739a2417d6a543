#pragma once
// Where the settings record is kept between runs. The game saves the whole
// record after every change and ignores the result: the record in memory is
// what counts, and the next save writes it whole again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/Log.h"
#include "core/Settings.h"

namespace kelvarro {

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // True when the record was stored.
    virtual bool save(const GameSettings& settings) = 0;
    // The stored record, or nothing when there is none that can be read.
    // nowSeconds names anything that has to be kept aside. Stores that only
    // collect saves have nothing to load.
    virtual std::optional<GameSettings> load(std::int64_t /*nowSeconds*/) { return std::nullopt; }
};

// Keeps the last saved record as its JSON text. With Mode::CountOnly it only
// counts saves and stores nothing, for runs that save on every spin.
class MemorySettingsStore : public SettingsStore {
  public:
    enum class Mode { Encode, CountOnly };
    explicit MemorySettingsStore(Mode mode = Mode::Encode) : mode_(mode) {}

    bool save(const GameSettings& settings) override;
    // Decodes the stored text; nothing when there is none or it is not a record.
    std::optional<GameSettings> load(std::int64_t nowSeconds) override;

    std::size_t saveCount() const { return saves_; }
    const std::optional<std::string>& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }  // as if a file held it

  private:
    Mode mode_;
    std::size_t saves_ = 0;
    std::optional<std::string> text_;
};

// "gamesettings.json" in one folder, written so that a crash or a full disk
// never leaves a broken or half-written file behind:
// - save writes "gamesettings.json.tmp", flushes it to disk, keeps the file it
//   replaces as "gamesettings.json.bak" (a hard link, or a copy where the file
//   system has none) and renames the new file over "gamesettings.json".
// - load keeps a file it cannot decode as "gamesettings.json.corrupt-<time>"
//   (never deletes it) and falls back to "gamesettings.json.bak".
// Every path is one of these fixed names inside the folder.
class FileSettingsStore : public SettingsStore {
  public:
    static constexpr const char* kFileName = "gamesettings.json";

    FileSettingsStore(std::filesystem::path folder, const Log& log);

    // False (with one log line) when the new file could not be put in place;
    // the previous file is then left as it was.
    bool save(const GameSettings& settings) override;

    // The record of "gamesettings.json", or nothing when that file is missing.
    // When it cannot be read or decoded, it is kept aside and the record of
    // "gamesettings.json.bak" is returned instead, if that decodes (and put
    // back in place as the live file at once); nothing when neither decodes.
    // Leftover temporary files are removed.
    std::optional<GameSettings> load(std::int64_t nowSeconds) override;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path filePath() const { return folder_ / kFileName; }
    std::filesystem::path backupPath() const { return folder_ / (std::string(kFileName) + ".bak"); }

  private:
    enum class LiveFile { Unknown, Good, Absent, Corrupt };

    LiveFile inspectLive();
    bool keepAside(const std::filesystem::path& path, std::string_view reason);
    bool keepBackup();

    std::filesystem::path folder_;
    Log log_;
    LiveFile live_ = LiveFile::Unknown;
    std::int64_t stamp_ = 0;  // the time of the last load, names files kept aside
    bool backupFailureLogged_ = false;
};

// The game's two persistence operations over its store. saveSettings saves
// the whole record (the game's one record unless told otherwise); callers
// may ignore the result. loadSettings is called once, at start-up.
bool saveSettings(SettingsStore& store, const GameSettings& settings = gameSettings);
std::optional<GameSettings> loadSettings(SettingsStore& store, std::int64_t nowSeconds);

}  // namespace kelvarro
