/*
 * Passes each call straight to the system and returns its result unchanged: -1 means failure, with
 * the reason in errno. Nothing is retried, so short reads, short writes and EINTR are the caller's
 * to handle.
 */
#include "core/FileOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kelvarro {

int FileOps::open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t FileOps::read(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, size);
}
ssize_t FileOps::write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int FileOps::fsync(int fd) {
    return ::fsync(fd);
}
int FileOps::close(int fd) {
    return ::close(fd);
}
int FileOps::fstat(int fd, struct stat* info) {
    return ::fstat(fd, info);
}
int FileOps::stat(const char* path, struct stat* info) {
    return ::stat(path, info);
}
int FileOps::lstat(const char* path, struct stat* info) {
    return ::lstat(path, info);
}
int FileOps::rename(const char* from, const char* to) {
    return std::rename(from, to);
}
int FileOps::link(const char* from, const char* to) {
    return ::link(from, to);
}
int FileOps::exchange(const char* a, const char* b) {
#ifdef __EMSCRIPTEN__
    // The browser's file system swaps no names.
    (void)a, (void)b;
    // Fails the way a system call does, so one error path serves both builds.
    errno = EINVAL;
    return -1;
#else
    // Both names exist at every instant of the swap; a plain rename would drop the file b named.
    return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
#endif
}
int FileOps::unlink(const char* path) {
    return ::unlink(path);
}

}  // namespace kelvarro
