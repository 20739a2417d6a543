/*
 * Appends lines to one open file and keeps a running byte count, so that reaching the bound, at
 * opening or after a write, starts a rotation.
 */
#include "core/LogFile.h"

#include <system_error>
#include <utility>

namespace kelvarro {

LogFile::LogFile(std::filesystem::path path, std::uintmax_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {
    open();
    if (file_ && size_ >= maxBytes_)
        rotate();
}

LogFile::~LogFile() {
    if (file_)
        std::fclose(file_);
}

void LogFile::open() {
    file_ = std::fopen(path_.c_str(), "a");
    std::error_code ec;
    // Bytes left by an earlier run count towards the bound; an unreadable size counts as 0.
    const auto size = std::filesystem::file_size(path_, ec);
    size_ = ec ? 0 : size;
}

void LogFile::rotate() {
    // Closed first, since some platforms refuse to rename an open file.
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::rename(path_, std::filesystem::path(path_.string() + ".1"), ec);
    if (ec)
        std::filesystem::remove(path_, ec);  // never grow past the bound
    open();
}

void LogFile::write(std::string_view line) {
    if (!file_)
        return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
    // The newline counts too: a 9-byte line adds 10.
    size_ += line.size() + 1;
    if (size_ >= maxBytes_)
        rotate();
}

}  // namespace kelvarro
