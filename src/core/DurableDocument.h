#pragma once
// One text document in one file of a folder (the settings record, the
// recall), written so that a crash, a kill or a full disk never leaves a
// broken or half-written file behind, and so that at every instant the live
// file or "<name>.bak" holds the last good document:
// - save writes "<name>.tmp", flushes it to disk, keeps the file it replaces
//   as "<name>.bak" (a hard link, or a copy where the file system has none)
//   and renames the new file over "<name>".
// - a live file that is damaged (read whole but its text does not decode, or
//   not a regular file at all) is kept as "<name>.corrupt-<time>" (never
//   deleted) and the document of "<name>.bak" is put back over it.
// - a file that is there but cannot be read just now (too many open files, an
//   I/O error, no permission) is not damage: every file is left as it is and
//   saving is held off for the run.
// Every path is one of these fixed names inside the folder, and every call
// goes through FileOps.
//
// Given a DocumentWriter, the writing happens on its thread: post queues a
// text and returns at once, save queues it and waits until it is on disk.
// The log lines and the notice of the writing are handed over on the
// caller's thread, by the next call of post, save, settle or load.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DocumentWriter.h"
#include "core/FileOps.h"
#include "core/Log.h"

namespace kelvarro {

class DurableDocument {
  public:
    // Whether a text is a good document; why not in *error.
    using Check = std::function<bool(const std::string& text, std::string* error)>;

    struct Kind {
        std::string fileName;    // "gamesettings.json"
        std::string contents;    // what the log says was taken from the backup: "settings"
        std::string freshStart;  // what the log says when the file was removed: "a new game starts"
    };
    enum class Trouble { SaveFailed, SavingHeld };

    // ops makes the file-system calls (the real ones unless a test passes its own).
    // writer, when given, does the writing on its thread (and outlives this document).
    DurableDocument(std::filesystem::path folder, Kind kind, Check decodes, const Log& log,
                    FileOps* ops = nullptr, DocumentWriter* writer = nullptr);
    ~DurableDocument();
    DurableDocument(const DurableDocument&) = delete;
    DurableDocument& operator=(const DurableDocument&) = delete;

    // Returns once the text is on disk. False when the new file could not be
    // put in place; the previous file is then left as it was. Only the first
    // failure of a run is logged, and the notice (if set) is given once per run.
    bool save(std::string_view text);
    // Queues the text for the writer (without one, saves it at once). False
    // when this run does not save; a failure of the writing itself is logged
    // and noticed as for save.
    bool post(std::string text);
    // Waits until every text posted so far is on disk; false when the last
    // write of this document failed.
    bool settle();

    // The text of the live file. When that file is damaged, the text of the
    // backup if that decodes (put back as the live file at once). Nothing for
    // a new folder; nothing, too, when the live file was removed (or is a
    // symbolic link to nothing) beside an old backup, which is then kept as
    // "<name>.bak.old-<time>", and when neither file decodes (both kept
    // aside). Leftover temporary files are removed. nowSeconds names what is kept aside.
    std::optional<std::string> load(std::int64_t nowSeconds);

    // Called once per run when saving fails or is held off.
    void setNotice(std::function<void(Trouble)> notice) { notice_ = std::move(notice); }
    // True when this run does not save at all (a file could not be read).
    bool savingHeld() const { return held_.load(); }

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path filePath() const { return folder_ / kind_.fileName; }
    std::filesystem::path backupPath() const { return sibling(".bak"); }

  private:
    enum class LiveFile { Unknown, Good, Absent, Corrupt };

    std::optional<std::string> loadNow(std::int64_t nowSeconds);
    // What save did, on whichever thread writes.
    bool write(std::string_view text);
    bool writeNow(std::string_view text);
    // Passes on the log lines and the notice the writer thread left.
    void handOver();

    std::filesystem::path sibling(std::string_view suffix) const;
    bool decodes(const std::string& text, std::string* error = nullptr) const;
    LiveFile inspectLive();
    void holdSaving(const std::string& why);
    // Renames path to nameOf + tag + time (made unique), with one log line.
    bool keepAside(const std::filesystem::path& path, const std::filesystem::path& nameOf,
                   std::string_view reason, std::string_view tag = ".corrupt-");
    bool keepCopy(const std::filesystem::path& path, std::string* kept);
    bool replaceDamagedLive(std::string_view text, std::string_view reason, std::string* error);
    void notify(Trouble trouble);
    bool keepBackup();
    bool failSave(const std::string& reason);
    std::optional<std::string> startOver(bool danglingLink);
    std::optional<std::string> recover(std::optional<std::string> fromBackup, bool noBackup,
                                       const std::string& reason, const std::string& backupError);

    std::filesystem::path folder_;
    Kind kind_;
    Check decodes_;
    Log log_;  // lines wait in waitingLines_ until handOver passes them to the caller's log
    Log callerLog_;
    FileOps systemOps_;
    FileOps& ops_;
    DocumentWriter* writer_;
    std::mutex handOverMutex_;
    std::vector<std::string> waitingLines_;
    std::optional<Trouble> waitingTrouble_;
    std::atomic<bool> lastWriteOk_{true};
    LiveFile live_ = LiveFile::Unknown;
    std::optional<std::string> damaged_;  // what the damaged live file held, when it was read whole
    std::int64_t stamp_ = 0;              // the time of the last load, names files kept aside
    std::atomic<bool> held_{false};
    bool backupFailureLogged_ = false;
    bool saveFailureLogged_ = false;
    bool noticeGiven_ = false;
    std::function<void(Trouble)> notice_;
};

}  // namespace kelvarro
