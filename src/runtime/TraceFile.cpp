/*
 * Opens a file afresh and writes lines to it, each pushed out to the system as soon as it is
 * written.
 */
#include "runtime/TraceFile.h"

#include <cerrno>
#include <cstring>

namespace kelvarro {

bool TraceFile::open(const std::filesystem::path& path, std::string& error) {
    out_.close();
    lines_ = 0;
    // Cleared first so that the message cannot name the cause of some earlier failure.
    errno = 0;
    out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (out_.is_open())
        return true;
    error = "cannot write " + path.string() + (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
}

bool TraceFile::write(std::string_view line) {
    if (!out_.is_open())
        return false;
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.put('\n');
    out_.flush();
    ++lines_;
    if (out_.good())
        return true;
    // The stream would refuse later lines while its error bits stay set.
    out_.clear();
    return false;
}

}  // namespace kelvarro
