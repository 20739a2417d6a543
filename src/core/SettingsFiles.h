#pragma once
// File helpers of the settings store, every call made through FileOps.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/FileOps.h"

namespace kelvarro::files {

std::string errorText(int error);

// What reading a file found.
enum class Found {
    Absent,      // no such file (or a symbolic link to nothing)
    Unreadable,  // it is there but could not be read now: not a sign of damage
    Damaged,     // not a regular file, or too large to be a record
    Read,        // read whole
};

struct FileText {
    Found found = Found::Absent;
    bool danglingLink = false;  // Absent because it is a symbolic link to nothing
    std::string text;           // when Read
    std::string error;          // why not Read
};

inline constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;  // a real record is a few hundred bytes

// Checks the type before opening and opens without blocking, so that a FIFO
// or a device in the file's place is reported, never waited on.
FileText readFile(FileOps& ops, const std::filesystem::path& path);

// Writes a new file that is on disk when this returns true. On failure the
// reason is in *error and no partial file is left behind.
bool writeDurably(FileOps& ops, const std::filesystem::path& path, std::string_view data, std::string* error);

// Makes renames and links in the folder durable. File systems that cannot
// sync a folder are not an error: the change itself has happened.
void syncFolder(FileOps& ops, const std::filesystem::path& folder);

// Removes a file if it is there; false (with errno set) on any other failure.
bool removeIfThere(FileOps& ops, const std::filesystem::path& path);

bool pathTaken(FileOps& ops, const std::filesystem::path& path);

// `base`, or base-1, base-2 ... whichever is free first; nothing after 1000 tries.
std::optional<std::filesystem::path> freeName(FileOps& ops, const std::filesystem::path& base);

}  // namespace kelvarro::files
