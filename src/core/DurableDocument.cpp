#include "core/DurableDocument.h"

#include <cerrno>
#include <utility>

#include "core/SettingsFiles.h"

namespace kelvarro {

namespace fs = std::filesystem;

using files::FileText;
using files::Found;

DurableDocument::DurableDocument(fs::path folder, Kind kind, Check decodes, const Log& log, FileOps* ops,
                                 DocumentWriter* writer)
    : folder_(std::move(folder)),
      kind_(std::move(kind)),
      decodes_(std::move(decodes)),
      log_([this](std::string_view line) {
          std::lock_guard lock(handOverMutex_);
          waitingLines_.emplace_back(line);
      }),
      callerLog_(log),
      ops_(ops ? *ops : systemOps_),
      writer_(writer) {}

DurableDocument::~DurableDocument() {
    // What is still queued is written first. Its log lines are passed on; a
    // notice is not, as whoever would show it may be gone by now.
    if (writer_)
        writer_->waitForAll();
    notice_ = nullptr;
    handOver();
}

void DurableDocument::handOver() {
    std::vector<std::string> lines;
    std::optional<Trouble> trouble;
    {
        std::lock_guard lock(handOverMutex_);
        lines.swap(waitingLines_);
        trouble.swap(waitingTrouble_);
    }
    for (const std::string& line : lines)
        callerLog_.line(line);
    if (trouble && notice_)
        notice_(*trouble);
}

bool DurableDocument::post(std::string text) {
    handOver();
    if (!writer_ || held_) {
        const bool saved = write(text);
        handOver();
        return saved;
    }
    writer_->post(this, [this, text = std::move(text)] { write(text); });
    return true;
}

bool DurableDocument::save(std::string_view text) {
    if (!post(std::string(text)))
        return false;
    return settle();
}

bool DurableDocument::settle() {
    if (writer_)
        writer_->waitForAll();
    handOver();
    return lastWriteOk_.load();
}

fs::path DurableDocument::sibling(std::string_view suffix) const {
    return folder_ / (kind_.fileName + std::string(suffix));
}

bool DurableDocument::decodes(const std::string& text, std::string* error) const {
    std::string ignored;
    return decodes_(text, error ? error : &ignored);
}

void DurableDocument::holdSaving(const std::string& why) {
    held_ = true;
    log_.line("saving is held off for this run: " + why + "; every file is left as it is");
}

DurableDocument::LiveFile DurableDocument::inspectLive() {
    FileText live = files::readFile(ops_, filePath());
    damaged_.reset();
    switch (live.found) {
        case Found::Absent:
            return LiveFile::Absent;
        case Found::Unreadable:
            holdSaving(kind_.fileName + " " + live.error);
            return LiveFile::Unknown;
        case Found::Damaged:
            return LiveFile::Corrupt;
        case Found::Read:
            break;
    }
    if (decodes(live.text))
        return LiveFile::Good;
    damaged_ = std::move(live.text);
    return LiveFile::Corrupt;
}

bool DurableDocument::keepAside(const fs::path& path, const fs::path& nameOf, std::string_view reason,
                                std::string_view tag) {
    const std::string what = nameOf.filename().string() + " " + std::string(reason);
    const auto target = files::freeName(ops_, nameOf.string() + std::string(tag) + std::to_string(stamp_));
    if (!target || ops_.rename(path.c_str(), target->c_str()) != 0) {
        log_.line(what + "; it could not be kept aside: " + files::errorText(target ? errno : EEXIST));
        return false;
    }
    files::syncFolder(ops_, folder_);
    log_.line(what + "; kept as " + target->filename().string());
    return true;
}

bool DurableDocument::keepCopy(const fs::path& path, std::string* kept) {
    const auto target = files::freeName(ops_, path.string() + ".corrupt-" + std::to_string(stamp_));
    if (!target)
        return false;
    std::string error;
    // A hard link where the file system has them, else a copy of what was read.
    if (ops_.link(path.c_str(), target->c_str()) != 0 &&
        !(damaged_ && files::writeDurably(ops_, *target, *damaged_, &error))) {
        return false;
    }
    files::syncFolder(ops_, folder_);
    *kept = target->filename().string();
    return true;
}

// The new document goes to disk first, a copy of the damaged file is kept
// next, and only then does the document take the damaged file's place:
// whenever the process stops, the live file or the backup still holds the
// last good document.
bool DurableDocument::replaceDamagedLive(std::string_view text, std::string_view reason, std::string* error) {
    const fs::path live = filePath();
    const fs::path temporary = sibling(".tmp");
    if (!files::writeDurably(ops_, temporary, text, error))
        return false;
    std::string kept;
    if (keepCopy(live, &kept)) {
        log_.line(kind_.fileName + " " + std::string(reason) + "; kept as " + kept);
    } else if (ops_.exchange(temporary.c_str(), live.c_str()) == 0) {
        // Swapped in one step; what was damaged now sits under the temporary name.
        files::syncFolder(ops_, folder_);
        damaged_.reset();
        live_ = LiveFile::Good;
        keepAside(temporary, live, reason);
        return true;
    } else if (!keepAside(live, live, reason)) {
        // Neither a link nor a copy (a folder in its place, say): moved aside instead.
        *error = "the damaged " + kind_.fileName + " could not be kept";
        ops_.unlink(temporary.c_str());
        return false;
    }
    live_ = LiveFile::Absent;  // until the rename below, as far as the file system goes
    if (ops_.rename(temporary.c_str(), live.c_str()) != 0) {
        *error = "cannot rename " + temporary.filename().string() + ": " + files::errorText(errno);
        ops_.unlink(temporary.c_str());
        if (!files::pathTaken(ops_, live))
            return false;
        live_ = LiveFile::Corrupt;
        return false;
    }
    files::syncFolder(ops_, folder_);
    damaged_.reset();
    live_ = LiveFile::Good;
    return true;
}

bool DurableDocument::keepBackup() {
    const fs::path live = filePath();
    const fs::path backup = backupPath();
    const fs::path pending = sibling(".bak.tmp");
    std::string error;
    bool kept = files::removeIfThere(ops_, pending);
    if (!kept)
        error = files::errorText(errno);
    if (kept && ops_.link(live.c_str(), pending.c_str()) != 0) {
        if (errno == ENOENT)
            return true;  // nothing to keep
        // No hard links on this file system: copy the file instead.
        const FileText current = files::readFile(ops_, live);
        kept = current.found == Found::Read && files::writeDurably(ops_, pending, current.text, &error);
        if (current.found != Found::Read)
            error = current.error;
    }
    if (kept && ops_.rename(pending.c_str(), backup.c_str()) != 0) {
        kept = false;
        error = files::errorText(errno);
    }
    ops_.unlink(pending.c_str());  // still there when it already was the backup
    if (!kept && !backupFailureLogged_) {
        backupFailureLogged_ = true;
        log_.line("could not keep " + backup.filename().string() + ": " + error);
    }
    return kept;
}

void DurableDocument::notify(Trouble trouble) {
    if (notice_ && !noticeGiven_) {
        noticeGiven_ = true;
        std::lock_guard lock(handOverMutex_);
        waitingTrouble_ = trouble;
    }
}

bool DurableDocument::failSave(const std::string& reason) {
    if (!saveFailureLogged_) {
        saveFailureLogged_ = true;
        log_.line("could not save " + kind_.fileName + ": " + reason +
                  " (the file in place is kept; later failures of this run are not logged)");
    }
    notify(Trouble::SaveFailed);
    return false;
}

bool DurableDocument::write(std::string_view text) {
    const bool saved = writeNow(text);
    lastWriteOk_ = saved;
    return saved;
}

bool DurableDocument::writeNow(std::string_view text) {
    if (!held_ && live_ == LiveFile::Unknown)
        live_ = inspectLive();
    if (held_) {
        notify(Trouble::SavingHeld);
        return false;
    }
    std::string error;
    if (live_ == LiveFile::Corrupt) {
        // Never replace a file we could not read without keeping it.
        if (!replaceDamagedLive(text, "cannot be decoded", &error))
            return failSave(error);
        return true;
    }
    const fs::path live = filePath();
    const fs::path temporary = sibling(".tmp");
    if (!files::writeDurably(ops_, temporary, text, &error))
        return failSave(error);
    if (live_ == LiveFile::Good)
        keepBackup();
    if (ops_.rename(temporary.c_str(), live.c_str()) != 0) {
        error = "cannot rename " + temporary.filename().string() + ": " + files::errorText(errno);
        ops_.unlink(temporary.c_str());
        return failSave(error);
    }
    files::syncFolder(ops_, folder_);
    live_ = LiveFile::Good;
    return true;
}

std::optional<std::string> DurableDocument::startOver(bool danglingLink) {
    live_ = LiveFile::Absent;
    if (!files::pathTaken(ops_, backupPath()))
        return std::nullopt;  // a new installation
    // The player removed the file to start over: a fine reason to start
    // fresh, but the old backup is kept rather than overwritten by the next saves.
    log_.line(kind_.fileName + (danglingLink ? " is a symbolic link to nothing" : " is missing") + ": " +
              kind_.freshStart);
    if (!keepAside(backupPath(), backupPath(), "is from the earlier game", ".old-"))
        holdSaving("the earlier " + backupPath().filename().string() + " could not be kept");
    return std::nullopt;
}

std::optional<std::string> DurableDocument::load(std::int64_t nowSeconds) {
    settle();
    auto text = loadNow(nowSeconds);
    handOver();
    return text;
}

std::optional<std::string> DurableDocument::loadNow(std::int64_t nowSeconds) {
    stamp_ = nowSeconds;
    const std::string backupName = backupPath().filename().string();
    // Left by a run that stopped in the middle of a save; the live file is
    // whole. Something that cannot simply be removed is kept aside.
    for (const fs::path& leftover : {sibling(".tmp"), sibling(".bak.tmp")}) {
        if (!files::removeIfThere(ops_, leftover))
            keepAside(leftover, leftover, "was left behind");
    }

    FileText live = files::readFile(ops_, filePath());
    std::string reason = live.error;
    damaged_.reset();
    if (live.found == Found::Read) {
        std::string decodeError;
        if (decodes(live.text, &decodeError)) {
            live_ = LiveFile::Good;
            return std::move(live.text);
        }
        reason = "cannot be decoded (" + decodeError + ")";
        damaged_ = std::move(live.text);
    }
    if (live.found == Found::Absent && !files::pathTaken(ops_, backupPath()))
        return startOver(live.danglingLink);

    FileText backup = files::readFile(ops_, backupPath());
    std::string backupError = backup.error;
    std::optional<std::string> fromBackup;
    if (backup.found == Found::Read) {
        if (decodes(backup.text, &backupError))
            fromBackup = std::move(backup.text);
        else
            backupError = "cannot be decoded (" + backupError + ")";
    }
    if (live.found == Found::Unreadable || backup.found == Found::Unreadable) {
        const bool liveUnreadable = live.found == Found::Unreadable;
        holdSaving((liveUnreadable ? kind_.fileName : backupName) + " " +
                   (liveUnreadable ? live.error : backup.error));
        live_ = LiveFile::Unknown;
        if (fromBackup && live.found != Found::Read)
            log_.line(kind_.contents + " taken from " + backupName);
        return live.found == Found::Read ? std::nullopt : fromBackup;
    }
    if (live.found == Found::Absent)
        return startOver(live.danglingLink);
    return recover(std::move(fromBackup), backup.found == Found::Absent, reason, backupError);
}

// The live file is damaged: the backup's document goes back in its place, or,
// when there is none, both files are kept aside for a fresh start.
std::optional<std::string> DurableDocument::recover(std::optional<std::string> fromBackup, bool noBackup,
                                                    const std::string& reason,
                                                    const std::string& backupError) {
    const std::string backupName = backupPath().filename().string();
    live_ = LiveFile::Corrupt;
    if (fromBackup) {
        // Put the good document back in place at once, so that a run stopped
        // before its first save still finds it next time.
        std::string error;
        if (!replaceDamagedLive(*fromBackup, reason, &error))
            log_.line("could not put the record of " + backupName + " back in place: " + error);
        log_.line(kind_.contents + " taken from " + backupName);
        return fromBackup;
    }
    live_ = keepAside(filePath(), filePath(), reason) ? LiveFile::Absent : LiveFile::Corrupt;
    if (noBackup) {
        log_.line("no " + backupName + " to fall back on");
    } else if (!keepAside(backupPath(), backupPath(), "cannot be used either: it " + backupError)) {
        holdSaving("the damaged " + backupName + " could not be kept");
    }
    return std::nullopt;
}

}  // namespace kelvarro
