#pragma once
// The handful of file-system calls the settings store makes, behind one
// object so that a test can count them, fail one on purpose or stop the
// process in the middle of a save. The base class makes the real calls.
#include <sys/stat.h>
#include <sys/types.h>

namespace kelvarro {

class FileOps {
  public:
    virtual ~FileOps() = default;

    virtual int open(const char* path, int flags, mode_t mode = 0);
    virtual ssize_t read(int fd, void* buffer, size_t size);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int fstat(int fd, struct stat* info);
    virtual int stat(const char* path, struct stat* info);   // follows symbolic links
    virtual int lstat(const char* path, struct stat* info);  // does not
    virtual int rename(const char* from, const char* to);
    virtual int link(const char* from, const char* to);
    // Swaps two names in one step (both must exist); fails where the file system cannot.
    virtual int exchange(const char* a, const char* b);
    virtual int unlink(const char* path);
};

}  // namespace kelvarro
