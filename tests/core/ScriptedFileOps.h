#pragma once
// File operations for tests: every call first asks `before`, which can let
// it through (0), fail it with an errno, or end the process on the spot.
#include <errno.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/FileOps.h"

namespace kelvarro::test {

class ScriptedFileOps : public FileOps {
  public:
    // The call's name ("open", "write", ...) and the path it is about (for
    // calls on a descriptor, the path it was opened with).
    std::function<int(std::string_view call, const std::string& path)> before;
    int calls = 0;

    int open(const char* path, int flags, mode_t mode) override {
        if (!pass("open", path))
            return -1;
        const int fd = FileOps::open(path, flags, mode);
        if (fd >= 0)
            paths_[fd] = path;
        return fd;
    }
    ssize_t read(int fd, void* buffer, size_t size) override {
        return pass("read", paths_[fd]) ? FileOps::read(fd, buffer, size) : -1;
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        return pass("write", paths_[fd]) ? FileOps::write(fd, data, size) : -1;
    }
    int fsync(int fd) override { return pass("fsync", paths_[fd]) ? FileOps::fsync(fd) : -1; }
    int close(int fd) override {
        // The descriptor is gone whatever the answer, as with the real call.
        const bool go = pass("close", paths_[fd]);
        paths_.erase(fd);
        const int result = FileOps::close(fd);
        return go ? result : -1;
    }
    int fstat(int fd, struct stat* info) override {
        return pass("fstat", paths_[fd]) ? FileOps::fstat(fd, info) : -1;
    }
    int stat(const char* path, struct stat* info) override {
        return pass("stat", path) ? FileOps::stat(path, info) : -1;
    }
    int lstat(const char* path, struct stat* info) override {
        return pass("lstat", path) ? FileOps::lstat(path, info) : -1;
    }
    int rename(const char* from, const char* to) override {
        return pass("rename", from) ? FileOps::rename(from, to) : -1;
    }
    int link(const char* from, const char* to) override {
        return pass("link", from) ? FileOps::link(from, to) : -1;
    }
    int exchange(const char* a, const char* b) override {
        return pass("exchange", a) ? FileOps::exchange(a, b) : -1;
    }
    int unlink(const char* path) override { return pass("unlink", path) ? FileOps::unlink(path) : -1; }

  private:
    bool pass(std::string_view call, const std::string& path) {
        ++calls;
        const int error = before ? before(call, path) : 0;
        if (error != 0)
            errno = error;
        return error == 0;
    }
    std::map<int, std::string> paths_;
};

}  // namespace kelvarro::test
