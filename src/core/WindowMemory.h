#pragma once
// The window's size and fullscreen state between runs, in a small file of
// its own beside the settings record ("window.json"). A missing file gives
// nothing; a broken one gives nothing and a line in the log.
#include <filesystem>
#include <optional>
#include <string>

#include "core/Log.h"

namespace kelvarro {

struct WindowMemory {
    int width = 1280, height = 720;  // the window's size when it is neither maximised nor fullscreen
    bool maximised = false;
    bool fullscreen = false;

    static constexpr const char* kFileName = "window.json";
    static constexpr int kMinSize = 16, kMaxSize = 16384;

    bool operator==(const WindowMemory&) const = default;
};

// The memory in the JSON text; nothing (and why in error) when the text is
// not an object with a sensible width and height.
std::optional<WindowMemory> decodeWindowMemory(const std::string& text, std::string& error);
std::string encodeWindowMemory(const WindowMemory& memory);

std::optional<WindowMemory> loadWindowMemory(const std::filesystem::path& folder, const Log& log);
bool saveWindowMemory(const std::filesystem::path& folder, const WindowMemory& memory, const Log& log);

}  // namespace kelvarro
