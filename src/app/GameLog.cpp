/*
 * Picks where log lines go: a default Log for a headless run or when the log file cannot be
 * opened, otherwise a function that writes each line to the file and, when verbose, to stderr too.
 */
#include "app/GameLog.h"

#include <alsa/asoundlib.h>

#include <cstdio>
#include <memory>

#include "core/LogFile.h"

namespace kelvarro {

namespace {

void toStderr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

// The sound library's own complaints (no sound device, say) are not the game's.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

Log makeGameLog(bool headless, bool verbose, const std::filesystem::path& folder) {
    if (headless)
        return Log();
    if (!verbose)
        snd_lib_error_set_handler(&quietAlsa);
    auto file = std::make_shared<LogFile>(folder / kLogFileName);
    if (!file->ok()) {
        std::fprintf(stderr, "kelvarro: cannot write the log file %s; logging to stderr\n",
                     file->path().c_str());
        return Log();
    }
    // The function holds a share of the file, so the file outlives this call and stays open as
    // long as a copy of the function does.
    return Log([file, verbose](std::string_view text) {
        file->write(text);
        if (verbose)
            toStderr(text);
    });
}

}  // namespace kelvarro
