/*
 * Reads whole files into memory, writes new ones through to disk and finds names not yet in use.
 * Reading sorts its outcome into absent, unreadable, damaged or read, so that a failure that may
 * pass is told apart from a bad file. Reasons travel in errno, so each message has to be built
 * before another system call can overwrite it.
 */
#include "core/SettingsFiles.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace kelvarro::files {

namespace fs = std::filesystem;

std::string errorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

namespace {

// Closes the descriptor when it goes out of scope.
class Descriptor {
  public:
    Descriptor(FileOps& ops, int fd) : ops_(ops), fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        // close() leaves -1 in fd_, so a descriptor already closed is not closed a second time,
        // when its number may belong to another file.
        if (fd_ >= 0)
            ops_.close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports whether the close went well (it can report a failed write).
    bool close() { return ops_.close(std::exchange(fd_, -1)) == 0; }

  private:
    FileOps& ops_;
    int fd_;
};

FileText failed(Found found, std::string error) {
    FileText result;
    result.found = found;
    result.error = std::move(error);
    return result;
}

FileText absentOrUnreadable(FileOps& ops, const fs::path& path, int error, const char* what) {
    // `error` is the errno of the caller's failed call, passed by value because lstat below may
    // change errno. ENOTDIR means that a folder in the path is really a file, so nothing can exist
    // beneath it. stat and open follow links, so a link that lstat still finds here leads nowhere.
    if (error == ENOENT || error == ENOTDIR) {
        FileText result;
        struct stat info {};
        result.danglingLink = ops.lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        return result;
    }
    return failed(Found::Unreadable, std::string(what) + errorText(error));
}

FileText checkType(const struct stat& info) {
    if (!S_ISREG(info.st_mode))
        return failed(Found::Damaged, "is not a regular file");
    if (static_cast<std::size_t>(info.st_size) > kMaxFileSize)
        return failed(Found::Damaged, "is larger than 16 MiB");
    return FileText{Found::Read, false, {}, {}};
}

}  // namespace

FileText readFile(FileOps& ops, const fs::path& path) {
    struct stat info {};
    if (ops.stat(path.c_str(), &info) != 0)
        return absentOrUnreadable(ops, path, errno, "cannot be examined: ");
    if (FileText type = checkType(info); type.found != Found::Read)
        return type;
    // O_NONBLOCK matters if a FIFO took the file's place after stat: opening one for reading would
    // otherwise wait for a writer. The fstat below then examines what was really opened.
    Descriptor fd(ops, ops.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return absentOrUnreadable(ops, path, errno, "cannot be opened: ");
    if (ops.fstat(fd.get(), &info) != 0)
        return failed(Found::Unreadable, "cannot be examined: " + errorText(errno));
    if (FileText type = checkType(info); type.found != Found::Read)
        return type;  // replaced between the two looks
    FileText result{Found::Read, false, {}, {}};
    char buffer[8192];
    for (;;) {
        const ssize_t count = ops.read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return failed(Found::Unreadable, "cannot be read: " + errorText(errno));
        if (count == 0)
            return result;
        result.text.append(buffer, static_cast<std::size_t>(count));
        // The file may grow after fstat, so the bytes received are counted as well.
        if (result.text.size() > kMaxFileSize)
            return failed(Found::Damaged, "is larger than 16 MiB");
    }
}

bool removeIfThere(FileOps& ops, const fs::path& path) {
    return ops.unlink(path.c_str()) == 0 || errno == ENOENT;
}

namespace {

bool writeAll(FileOps& ops, int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t count = ops.write(fd, data.data(), data.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // A write that returns 0 sets no errno, yet writeDurably builds its message from it.
            if (count == 0)
                errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

}  // namespace

bool writeDurably(FileOps& ops, const fs::path& path, std::string_view data, std::string* error) {
    const std::string name = path.filename().string();
    if (!removeIfThere(ops, path)) {
        *error = "cannot remove the old " + name + ": " + errorText(errno);
        return false;
    }
    // O_EXCL refuses a name that exists, a link included, which is why the old file is removed
    // first.
    Descriptor fd(ops, ops.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        *error = "cannot create " + name + ": " + errorText(errno);
        return false;
    }
    // The chain stops at the first failure, so errno still belongs to that step when the message
    // is built, ahead of the unlink.
    const char* step = nullptr;
    if (!writeAll(ops, fd.get(), data)) {
        step = "cannot write ";
    } else if (ops.fsync(fd.get()) != 0) {
        step = "cannot flush ";
    } else if (!fd.close()) {
        step = "cannot close ";
    }
    if (step) {
        *error = step + name + ": " + errorText(errno);
        ops.unlink(path.c_str());
        return false;
    }
    return true;
}

void syncFolder(FileOps& ops, const fs::path& folder) {
    Descriptor fd(ops, ops.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ops.fsync(fd.get());
}

bool pathTaken(FileOps& ops, const fs::path& path) {
    struct stat info {};
    // lstat makes a link to nothing count as taken. So does any error but ENOENT: a name that
    // can't be examined is not offered as free.
    return ops.lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

std::optional<fs::path> freeName(FileOps& ops, const fs::path& base) {
    fs::path target = base;
    // With base "a", the names tried are a, a-1 and so on up to a-1000.
    for (int n = 1; pathTaken(ops, target); ++n) {
        if (n > 1000)
            return std::nullopt;
        target = base.string() + "-" + std::to_string(n);
    }
    return target;
}

}  // namespace kelvarro::files
