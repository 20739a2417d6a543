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

#include "core/DurableDocument.h"
#include "core/FileOps.h"
#include "core/Log.h"
#include "core/Settings.h"

namespace kelvarro {

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // True when the record was stored.
    virtual bool save(const GameSettings& settings) = 0;
    // Hands the record to be stored without waiting for it where the store
    // can (a file store with a writer thread); false when this run does not
    // save. Stores without a writer save at once.
    virtual bool post(const GameSettings& settings) { return save(settings); }
    // Waits until every record posted is stored; false when the last one was not.
    virtual bool settle() { return true; }
    // The stored record, or nothing when there is none that can be read.
    // nowSeconds names anything that has to be kept aside. Stores that only
    // collect saves have nothing to load.
    virtual std::optional<GameSettings> load(std::int64_t /*nowSeconds*/) { return std::nullopt; }
    // True when this run does not save at all.
    virtual bool savingHeld() const { return false; }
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

// "gamesettings.json" in one folder, kept as a DurableDocument: a crash, a
// kill or a full disk never leaves a broken or half-written file behind, and
// at every instant the live file or "gamesettings.json.bak" holds the last
// good record (see DurableDocument for the saves, the damaged files kept
// aside as "gamesettings.json.corrupt-<time>" and the files that cannot be
// read just now).
class FileSettingsStore : public SettingsStore {
  public:
    static constexpr const char* kFileName = "gamesettings.json";

    // ops makes the file-system calls (the real ones unless a test passes its own); writer,
    // when given, writes on its own thread.
    FileSettingsStore(std::filesystem::path folder, const Log& log, FileOps* ops = nullptr,
                      DocumentWriter* writer = nullptr);

    // False when the new file could not be put in place; the previous file is
    // then left as it was. Only the first failure of a run is logged, and the
    // failure notice (if set) is given once per run. Returns once the file is on disk.
    bool save(const GameSettings& settings) override;
    bool post(const GameSettings& settings) override;
    bool settle() override { return document_.settle(); }

    // The record of "gamesettings.json". When that file is damaged, the record
    // of "gamesettings.json.bak" if that decodes (put back as the live file at
    // once). Nothing for a new player; nothing, too, when the live file was
    // removed (or is a symbolic link to nothing) beside an old backup, which is
    // then kept as "gamesettings.json.bak.old-<time>", and when neither file
    // decodes (both kept aside). Leftover temporary files are removed.
    std::optional<GameSettings> load(std::int64_t nowSeconds) override;

    // Called once per run, with a text for the player, when saving fails or
    // is held off.
    void setFailureNotice(std::function<void(const std::string&)> notice);
    // True when this run does not save at all (a file could not be read).
    bool savingHeld() const override { return document_.savingHeld(); }

    const std::filesystem::path& folder() const { return document_.folder(); }
    std::filesystem::path filePath() const { return document_.filePath(); }
    std::filesystem::path backupPath() const { return document_.backupPath(); }

  private:
    DurableDocument document_;
    Log log_;
};

// The game's two persistence operations over its store. saveSettings saves
// the whole record (the game's one record unless told otherwise); callers
// may ignore the result. loadSettings is called once, at start-up.
bool saveSettings(SettingsStore& store, const GameSettings& settings = gameSettings);
std::optional<GameSettings> loadSettings(SettingsStore& store, std::int64_t nowSeconds);

}  // namespace kelvarro
