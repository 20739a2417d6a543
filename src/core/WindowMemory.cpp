/*
 * Turns the window's size and state into JSON text and back, and keeps that text in a file in the
 * folder the caller names. Loading reads the file and hands its text to decodeWindowMemory, which
 * insists on a valid width and height but lets the two flags fall back to false. Saving writes a
 * second file first and then renames it over the real one.
 */
#include "core/WindowMemory.h"

#include "core/SettingsFiles.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace kelvarro {

namespace {

bool readSize(const nlohmann::json& json, const char* key, int& out, std::string& error) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer()) {
        error = std::string(key) + " is not a whole number";
        return false;
    }
    // The range is checked on the wide value before it is narrowed: 4294967312 cast straight to a
    // 32-bit int would become 16 and pass.
    const auto value = it->get<long long>();
    if (value < WindowMemory::kMinSize || value > WindowMemory::kMaxSize) {
        error = std::string(key) + " " + std::to_string(value) + " is outside " +
                std::to_string(WindowMemory::kMinSize) + " to " + std::to_string(WindowMemory::kMaxSize);
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// A missing flag or one of another type reads as false, so it doesn't cost the player the stored
// size.
bool readFlag(const nlohmann::json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::optional<WindowMemory> decodeWindowMemory(const std::string& text, std::string& error) {
    // The false turns off exceptions: broken text comes back as a discarded value, which the next
    // line tests.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    WindowMemory m;
    if (!readSize(json, "width", m.width, error) || !readSize(json, "height", m.height, error))
        return std::nullopt;
    m.maximised = readFlag(json, "maximised");
    m.fullscreen = readFlag(json, "fullscreen");
    return m;
}

std::string encodeWindowMemory(const WindowMemory& m) {
    const nlohmann::json json = {
        {"width", m.width}, {"height", m.height}, {"maximised", m.maximised}, {"fullscreen", m.fullscreen}};
    return json.dump(2) + "\n";
}

std::optional<WindowMemory> loadWindowMemory(const std::filesystem::path& folder, const Log& log) {
    const auto file = folder / WindowMemory::kFileName;
    // A regular file only, never waited on, of a bounded size.
    FileOps ops;
    const files::FileText read = files::readFile(ops, file);
    if (read.found == files::Found::Absent)
        return std::nullopt;
    if (read.found != files::Found::Read) {
        log.line("ignoring " + file.string() + ": it " + read.error);
        return std::nullopt;
    }
    std::string error;
    auto memory = decodeWindowMemory(read.text, error);
    if (!memory)
        log.line("ignoring " + file.string() + ": " + error);
    return memory;
}

bool saveWindowMemory(const std::filesystem::path& folder, const WindowMemory& memory, const Log& log) {
    const auto file = folder / WindowMemory::kFileName;
    // The partial file lies in the same folder, so the rename stays within one file system. If
    // writing fails, the previous window.json is still whole.
    const auto partial = folder / (std::string(WindowMemory::kFileName) + ".partial");
    {
        // The enclosing block closes the stream before the rename, since Windows can refuse to
        // rename an open file.
        std::ofstream out(partial, std::ios::trunc);
        out << encodeWindowMemory(memory);
        // Flushing here brings a full disk to light while it can still be reported; the destructor
        // would swallow the error.
        if (!out.flush()) {
            log.line("cannot write " + partial.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec)
        log.line("cannot write " + file.string() + ": " + ec.message());
    return !ec;
}

}  // namespace kelvarro
