#pragma once
// Where the settings record is kept between runs. The game saves the whole
// record after every change and ignores the result: the record in memory is
// what counts, and the next save writes it whole again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/FileOps.h"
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

// "gamesettings.json" in one folder, written so that a crash, a kill or a
// full disk never leaves a broken or half-written file behind, and so that at
// every instant the live file or "gamesettings.json.bak" holds the last good
// record:
// - save writes "gamesettings.json.tmp", flushes it to disk, keeps the file it
//   replaces as "gamesettings.json.bak" (a hard link, or a copy where the file
//   system has none) and renames the new file over "gamesettings.json".
// - a live file that is damaged (read whole but not a record, or not a
//   regular file at all) is kept as "gamesettings.json.corrupt-<time>" (never
//   deleted) and the record of "gamesettings.json.bak" is put back over it.
// - a file that is there but cannot be read just now (too many open files, an
//   I/O error, no permission) is not damage: every file is left as it is and
//   saving is held off for the run.
// Every path is one of these fixed names inside the folder.
class FileSettingsStore : public SettingsStore {
  public:
    static constexpr const char* kFileName = "gamesettings.json";

    // ops makes the file-system calls (the real ones unless a test passes its own).
    FileSettingsStore(std::filesystem::path folder, const Log& log, FileOps* ops = nullptr);
    FileSettingsStore(const FileSettingsStore&) = delete;
    FileSettingsStore& operator=(const FileSettingsStore&) = delete;

    // False when the new file could not be put in place; the previous file is
    // then left as it was. Only the first failure of a run is logged, and the
    // failure notice (if set) is given once per run.
    bool save(const GameSettings& settings) override;

    // The record of "gamesettings.json". When that file is damaged, the record
    // of "gamesettings.json.bak" if that decodes (put back as the live file at
    // once). Nothing for a new player; nothing, too, when the live file was
    // removed (or is a symbolic link to nothing) beside an old backup, which is
    // then kept as "gamesettings.json.bak.old-<time>", and when neither file
    // decodes (both kept aside). Leftover temporary files are removed.
    std::optional<GameSettings> load(std::int64_t nowSeconds) override;

    // Called once per run, with a text for the player, when saving fails or
    // is held off.
    void setFailureNotice(std::function<void(const std::string&)> notice) { notice_ = std::move(notice); }
    // True when this run does not save at all (a file could not be read).
    bool savingHeld() const { return held_; }

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path filePath() const { return folder_ / kFileName; }
    std::filesystem::path backupPath() const { return folder_ / (std::string(kFileName) + ".bak"); }

  private:
    enum class LiveFile { Unknown, Good, Absent, Corrupt };

    std::filesystem::path sibling(std::string_view suffix) const;
    LiveFile inspectLive();
    void holdSaving(const std::string& why);
    // Renames path to nameOf + tag + time (made unique), with one log line.
    bool keepAside(const std::filesystem::path& path, const std::filesystem::path& nameOf,
                   std::string_view reason, std::string_view tag = ".corrupt-");
    bool keepCopy(const std::filesystem::path& path, std::string* kept);
    bool replaceDamagedLive(std::string_view text, std::string_view reason, std::string* error);
    void notify(const char* text);
    bool keepBackup();
    bool failSave(const std::string& reason);
    std::optional<GameSettings> startOver(bool danglingLink);
    std::optional<GameSettings> recover(std::optional<GameSettings> fromBackup, const std::string& backupText,
                                        bool noBackup, const std::string& reason,
                                        const std::string& backupError);

    std::filesystem::path folder_;
    Log log_;
    FileOps systemOps_;
    FileOps& ops_;
    LiveFile live_ = LiveFile::Unknown;
    std::optional<std::string> damaged_;  // what the damaged live file held, when it was read whole
    std::int64_t stamp_ = 0;              // the time of the last load, names files kept aside
    bool held_ = false;
    bool backupFailureLogged_ = false;
    bool saveFailureLogged_ = false;
    bool noticeGiven_ = false;
    std::function<void(const std::string&)> notice_;
};

// The game's two persistence operations over its store. saveSettings saves
// the whole record (the game's one record unless told otherwise); callers
// may ignore the result. loadSettings is called once, at start-up.
bool saveSettings(SettingsStore& store, const GameSettings& settings = gameSettings);
std::optional<GameSettings> loadSettings(SettingsStore& store, std::int64_t nowSeconds);

}  // namespace kelvarro
