/*
 * Holds an exclusive flock on a descriptor of the folder itself, so no lock file is needed and
 * closing the descriptor lets go. fd_ is -1 while nothing is held.
 */
#include "core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kelvarro {

FolderLock::~FolderLock() {
    release();
}

void FolderLock::release() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

FolderLock::Result FolderLock::acquire(const std::filesystem::path& folder, std::string* error) {
    // Comes first because flock treats a second descriptor of the same folder as a rival, so our
    // own earlier lock would answer Busy.
    release();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = folder.string() + " cannot be opened: " + std::generic_category().message(errno);
        return Result::Failed;
    }
    int status = 0;
    do {
        status = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status != 0) {
        // Saved before close, which may overwrite errno.
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK)
            return Result::Busy;
        *error = folder.string() + " cannot be locked: " + std::generic_category().message(reason);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Locked;
}

}  // namespace kelvarro
