#pragma once
// A file of lines written as they come, for a trace of play (--trace FILE):
// each line is flushed at once, so a run that is killed keeps every line
// written before. Closed, it takes lines and writes nothing.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace kelvarro {

class TraceFile {
  public:
    // Creates or empties the file; false, with the reason in error, when it cannot be written.
    bool open(const std::filesystem::path& path, std::string& error);
    bool isOpen() const { return out_.is_open(); }

    // Writes line and a newline, and flushes. False when closed or the write failed.
    bool write(std::string_view line);
    // Lines written so far.
    std::int64_t lines() const { return lines_; }

  private:
    std::ofstream out_;
    std::int64_t lines_ = 0;
};

}  // namespace kelvarro
