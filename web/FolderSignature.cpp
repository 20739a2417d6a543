/*
 * Maps each file name to its inode, size and modification time in nanoseconds, and compares the
 * map with the one kept from the previous call.
 */
#include "FolderSignature.h"

#include <sys/stat.h>

namespace kelvarro::web {

bool FolderSignature::changed() {
    std::map<std::string, Entry> now;
    std::error_code ec;
    // With the error code, a folder that cannot be opened counts as empty instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) == 0)
            now[entry.path().filename().string()] = {
                info.st_ino, info.st_size,
                std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    }
    const bool different = !last_ || *last_ != now;
    last_ = std::move(now);
    return different;
}

}  // namespace kelvarro::web
