#include "core/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "core/SettingsJson.h"

namespace kelvarro {

namespace fs = std::filesystem;

// --- MemorySettingsStore ----------------------------------------------------------

bool MemorySettingsStore::save(const GameSettings& settings) {
    ++saves_;
    if (mode_ == Mode::Encode)
        text_ = encodeSettings(settings);
    return true;
}

std::optional<GameSettings> MemorySettingsStore::load(std::int64_t /*nowSeconds*/) {
    if (!text_)
        return std::nullopt;
    return decodeSettings(*text_);
}

// --- File helpers -------------------------------------------------------------------

namespace {

constexpr off_t kMaxFileSize = 16 * 1024 * 1024;  // a real record is a few hundred bytes

std::string errorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports whether the close went well (it can report a failed write).
    bool close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

struct FileText {
    bool exists = false;
    std::optional<std::string> text;  // nothing when it could not be read
    std::string error;                // why not
};

FileText readFile(const fs::path& path) {
    FileText result;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        result.exists = errno != ENOENT;
        result.error = "cannot be opened: " + errorText(errno);
        return result;
    }
    result.exists = true;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        result.error = "cannot be examined: " + errorText(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = "is not a regular file";
        return result;
    }
    if (info.st_size > kMaxFileSize) {
        result.error = "is larger than 16 MiB";
        return result;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            result.error = "cannot be read: " + errorText(errno);
            return result;
        }
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
        if (text.size() > static_cast<std::size_t>(kMaxFileSize)) {
            result.error = "is larger than 16 MiB";
            return result;
        }
    }
    result.text = std::move(text);
    return result;
}

// Removes a file if it is there; false (with errno set) on any other failure.
bool removeIfThere(const fs::path& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t count = ::write(fd, data.data(), data.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (count == 0)
                errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// Writes a new file that is on disk when this returns true. On failure the
// reason is in *error and no partial file is left behind.
bool writeDurably(const fs::path& path, std::string_view data, std::string* error) {
    if (!removeIfThere(path)) {
        *error = "cannot remove the old " + path.filename().string() + ": " + errorText(errno);
        return false;
    }
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        *error = "cannot create " + path.filename().string() + ": " + errorText(errno);
        return false;
    }
    const char* step = nullptr;
    if (!writeAll(fd.get(), data)) {
        step = "cannot write ";
    } else if (::fsync(fd.get()) != 0) {
        step = "cannot flush ";
    } else if (!fd.close()) {
        step = "cannot close ";
    }
    if (step) {
        *error = step + path.filename().string() + ": " + errorText(errno);
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

// Makes a rename in the folder durable. File systems that cannot sync a
// folder are not an error: the rename itself has happened.
void syncFolder(const fs::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

bool pathTaken(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

}  // namespace

// --- FileSettingsStore ----------------------------------------------------------------

FileSettingsStore::FileSettingsStore(fs::path folder, const Log& log)
    : folder_(std::move(folder)), log_(log) {}

FileSettingsStore::LiveFile FileSettingsStore::inspectLive() {
    const FileText live = readFile(filePath());
    if (!live.exists)
        return LiveFile::Absent;
    return live.text && decodeSettings(*live.text) ? LiveFile::Good : LiveFile::Corrupt;
}

bool FileSettingsStore::keepAside(const fs::path& path, std::string_view reason) {
    const std::string base = path.filename().string() + ".corrupt-" + std::to_string(stamp_);
    fs::path target = folder_ / base;
    for (int n = 1; pathTaken(target) && n <= 1000; ++n)
        target = folder_ / (base + "-" + std::to_string(n));
    const std::string what = path.filename().string() + " " + std::string(reason);
    const bool taken = pathTaken(target);
    if (taken || ::rename(path.c_str(), target.c_str()) != 0) {
        log_.line(what + "; it could not be kept aside: " + errorText(taken ? EEXIST : errno));
        return false;
    }
    syncFolder(folder_);
    log_.line(what + "; kept as " + target.filename().string());
    return true;
}

bool FileSettingsStore::keepBackup() {
    const fs::path live = filePath();
    const fs::path backup = backupPath();
    const fs::path pending = folder_ / (std::string(kFileName) + ".bak.tmp");
    std::string error;
    bool kept = removeIfThere(pending);
    if (!kept)
        error = errorText(errno);
    if (kept && ::link(live.c_str(), pending.c_str()) != 0) {
        if (errno == ENOENT)
            return true;  // nothing to keep
        // No hard links on this file system: copy the file instead.
        const FileText current = readFile(live);
        kept = current.text && writeDurably(pending, *current.text, &error);
        if (!current.text)
            error = current.error;
    }
    if (kept && ::rename(pending.c_str(), backup.c_str()) != 0) {
        kept = false;
        error = errorText(errno);
    }
    ::unlink(pending.c_str());  // still there when it already was the backup
    if (!kept && !backupFailureLogged_) {
        backupFailureLogged_ = true;
        log_.line("could not keep " + backup.filename().string() + ": " + error);
    }
    return kept;
}

bool FileSettingsStore::save(const GameSettings& settings) {
    const std::string text = encodeSettings(settings);
    const fs::path live = filePath();
    const fs::path temporary = folder_ / (std::string(kFileName) + ".tmp");

    if (live_ == LiveFile::Unknown)
        live_ = inspectLive();
    if (live_ == LiveFile::Corrupt) {
        // Never replace a file we could not read without keeping it.
        if (!keepAside(live, "cannot be decoded")) {
            log_.line("could not save " + live.filename().string() + ": the file in place could not be kept");
            return false;
        }
        live_ = LiveFile::Absent;
    }

    std::string error;
    if (!writeDurably(temporary, text, &error)) {
        log_.line("could not save " + live.filename().string() + ": " + error);
        return false;
    }
    if (live_ == LiveFile::Good)
        keepBackup();
    if (::rename(temporary.c_str(), live.c_str()) != 0) {
        log_.line("could not save " + live.filename().string() + ": cannot rename " +
                  temporary.filename().string() + ": " + errorText(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder_);
    live_ = LiveFile::Good;
    return true;
}

std::optional<GameSettings> FileSettingsStore::load(std::int64_t nowSeconds) {
    stamp_ = nowSeconds;
    const std::string name = kFileName;
    const std::string backupName = backupPath().filename().string();
    // Left by a run that stopped in the middle of a save; the live file is whole.
    removeIfThere(folder_ / (name + ".tmp"));
    removeIfThere(folder_ / (name + ".bak.tmp"));

    const FileText live = readFile(filePath());
    if (!live.exists) {
        // No file is a new installation (or a player starting over): nothing to load.
        live_ = LiveFile::Absent;
        return std::nullopt;
    }
    std::string reason;
    std::string decodeError;
    if (live.text) {
        if (auto settings = decodeSettings(*live.text, &decodeError)) {
            live_ = LiveFile::Good;
            return settings;
        }
        reason = "cannot be decoded (" + decodeError + ")";
    } else {
        reason = live.error;
    }
    live_ = keepAside(filePath(), reason) ? LiveFile::Absent : LiveFile::Corrupt;

    const FileText backup = readFile(backupPath());
    if (!backup.exists) {
        log_.line("no " + backupName + " to fall back on");
        return std::nullopt;
    }
    std::string backupError = backup.error;
    if (backup.text) {
        if (auto settings = decodeSettings(*backup.text, &backupError)) {
            log_.line("settings taken from " + backupName);
            // Put the good record back in place at once, so that a run stopped
            // before its first save still finds it next time.
            if (live_ == LiveFile::Absent) {
                const fs::path temporary = folder_ / (name + ".tmp");
                std::string error;
                if (writeDurably(temporary, *backup.text, &error) &&
                    ::rename(temporary.c_str(), filePath().c_str()) == 0) {
                    syncFolder(folder_);
                    live_ = LiveFile::Good;
                } else {
                    ::unlink(temporary.c_str());
                }
            }
            return settings;
        }
        backupError = "cannot be decoded (" + backupError + ")";
    }
    log_.line(backupName + " cannot be used either: it " + backupError);
    return std::nullopt;
}

// --- The game's operations ------------------------------------------------------------

bool saveSettings(SettingsStore& store, const GameSettings& settings) {
    return store.save(settings);
}

std::optional<GameSettings> loadSettings(SettingsStore& store, std::int64_t nowSeconds) {
    return store.load(nowSeconds);
}

}  // namespace kelvarro
