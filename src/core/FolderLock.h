#pragma once
// One game at a time on a data folder: two runs saving into the same folder
// would publish each other's temporary files. The lock is an advisory lock
// on the folder itself, released when the run ends (however it ends).
#include <filesystem>
#include <string>

namespace kelvarro {

class FolderLock {
  public:
    enum class Result { Locked, Busy, Failed };

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Busy when another run holds the folder; Failed (with the reason in
    // *error) when the folder cannot be opened or locked at all.
    Result acquire(const std::filesystem::path& folder, std::string* error);
    void release();

  private:
    int fd_ = -1;
};

}  // namespace kelvarro
