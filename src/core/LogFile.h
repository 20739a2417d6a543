#pragma once
// A log file of bounded size: once it holds maxBytes it moves to NAME.1 (in
// place of the one before) and a new one begins, so the two together never
// hold much more than twice maxBytes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace kelvarro {

class LogFile {
  public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 1 << 20;

    explicit LogFile(std::filesystem::path path, std::uintmax_t maxBytes = kDefaultMaxBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool ok() const { return file_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }
    // One line, flushed at once: a run that is killed keeps every line so far.
    void write(std::string_view line);

  private:
    void open();
    void rotate();

    std::filesystem::path path_;
    std::uintmax_t maxBytes_;
    std::FILE* file_ = nullptr;
    std::uintmax_t size_ = 0;
};

}  // namespace kelvarro
