#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace kelvarro::web {

// What a folder holds, name by name (each file's inode, size and time): a
// save, a new file renamed over the old, changes it.
class FolderSignature {
  public:
    explicit FolderSignature(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // True when the folder differs from the last call's (or this is the first).
    bool changed();

  private:
    using Entry = std::tuple<std::uintmax_t, std::uintmax_t, std::int64_t>;  // inode, size, time
    std::filesystem::path folder_;
    std::optional<std::map<std::string, Entry>> last_;
};

}  // namespace kelvarro::web
