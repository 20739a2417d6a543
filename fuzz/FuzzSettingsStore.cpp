// Feeds the file store's start-up path a folder built from arbitrary bytes:
// what "gamesettings.json" and its backup hold (or what stands in their
// place: nothing, a FIFO, a folder, a link to nothing), a leftover temporary
// file, and one file-system call that fails. After that run and one more
// plain start-up, no record may have been lost:
// - a live file that decoded is still the record the game plays;
// - else a backup that decoded is;
// - every file that held no usable record is still in the folder, byte for byte.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "core/FileOps.h"
#include "core/SettingsJson.h"
#include "core/Startup.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvarro;

// Real calls, but without waiting for the disk, and with call `failAt` failing.
class FuzzFileOps : public FileOps {
  public:
    int failAt = 0;
    int error = EIO;
    int open(const char* path, int flags, mode_t mode) override {
        return pass() ? FileOps::open(path, flags, mode) : -1;
    }
    ssize_t read(int fd, void* buffer, size_t size) override {
        return pass() ? FileOps::read(fd, buffer, size) : -1;
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        return pass() ? FileOps::write(fd, data, size) : -1;
    }
    int fsync(int) override { return pass() ? 0 : -1; }
    int stat(const char* path, struct stat* info) override { return pass() ? FileOps::stat(path, info) : -1; }
    int lstat(const char* path, struct stat* info) override {
        return pass() ? FileOps::lstat(path, info) : -1;
    }
    int fstat(int fd, struct stat* info) override { return pass() ? FileOps::fstat(fd, info) : -1; }
    int rename(const char* from, const char* to) override { return pass() ? FileOps::rename(from, to) : -1; }
    int link(const char* from, const char* to) override { return pass() ? FileOps::link(from, to) : -1; }
    int exchange(const char* a, const char* b) override { return pass() ? FileOps::exchange(a, b) : -1; }
    int unlink(const char* path) override { return pass() ? FileOps::unlink(path) : -1; }

  private:
    bool pass() {
        if (++calls_ != failAt)
            return true;
        errno = error;
        return false;
    }
    int calls_ = 0;
};

enum class Kind { Absent, Regular, Fifo, Folder, DanglingLink };

Kind kindOf(std::uint8_t bits) {
    switch (bits % 8) {
        case 0:
            return Kind::Absent;
        case 5:
            return Kind::Fifo;
        case 6:
            return Kind::Folder;
        case 7:
            return Kind::DanglingLink;
        default:
            return Kind::Regular;  // the common case, most often
    }
}

void place(const fs::path& path, Kind kind, const std::string& text) {
    switch (kind) {
        case Kind::Absent:
            break;
        case Kind::Regular:
            std::ofstream(path, std::ios::binary) << text;
            break;
        case Kind::Fifo:
            ::mkfifo(path.c_str(), 0644);
            break;
        case Kind::Folder:
            fs::create_directory(path);
            break;
        case Kind::DanglingLink:
            fs::create_symlink(path.string() + ".nowhere", path);
            break;
    }
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool keptSomewhere(const fs::path& folder, const std::string& text) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && !entry.is_symlink() && readText(entry.path()) == text)
            return true;
    }
    return false;
}

const fs::path& folder() {
    static const fs::path path = [] {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("kelvarro-fuzz-store-" + std::to_string(::getpid()));
    }();
    return path;
}

std::int64_t startUp(FileOps* ops, std::int64_t now) {
    FileSettingsStore store(folder(), Log::silent(), ops);
    GameSettings settings;
    runSettingsStartup(settings, store, now, "US", Log::silent());
    return settings.totalAmount.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const Kind liveKind = kindOf(data[0]);
    const Kind backupKind = kindOf(data[0] >> 3);
    const bool leftover = (data[0] & 0x40) != 0;
    const int errors[] = {EIO, ENOSPC, EMFILE, EACCES, ENOMEM, EROFS, EXDEV, EPERM};
    FuzzFileOps ops;
    ops.failAt = data[1];  // 0: nothing fails
    ops.error = errors[data[2] % 8];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    const std::size_t split = std::min<std::size_t>(rest.size(), data[3] * rest.size() / 255);
    const std::string liveText(rest.substr(0, split));
    const std::string backupText(rest.substr(split));

    const fs::path dir = folder();
    fs::remove_all(dir);
    fs::create_directories(dir);
    place(dir / "gamesettings.json", liveKind, liveText);
    place(dir / "gamesettings.json.bak", backupKind, backupText);
    if (leftover)
        place(dir / "gamesettings.json.tmp", Kind::Regular, backupText);
    const auto live = liveKind == Kind::Regular ? decodeSettings(liveText) : std::nullopt;
    const auto backup = backupKind == Kind::Regular ? decodeSettings(backupText) : std::nullopt;

    startUp(&ops, 1000);
    const std::int64_t coins = startUp(nullptr, 2000);

    if (live) {
        if (coins != live->totalAmount.get())
            std::abort();
    } else if (backup && liveKind != Kind::Absent && liveKind != Kind::DanglingLink) {
        if (coins != backup->totalAmount.get())
            std::abort();
    }
    // Nothing that could not be used as a record is ever deleted.
    if (liveKind == Kind::Regular && !live && !keptSomewhere(dir, liveText))
        std::abort();
    if (backupKind == Kind::Regular && !live && !backup && !keptSomewhere(dir, backupText))
        std::abort();
    if (backupKind == Kind::Regular && (liveKind == Kind::Absent || liveKind == Kind::DanglingLink) &&
        !keptSomewhere(dir, backupText))
        std::abort();
    return 0;
}
