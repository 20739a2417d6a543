#include "WebRun.h"

#include <emscripten.h>

#include <fstream>
#include <iostream>
#include <iterator>

#include "WebArguments.h"

namespace kelvarro::web {
namespace {

// Steps of a script's wait per frame: a wait of game time runs many times
// faster than real time, the page stays responsive.
constexpr int kStepsPerFrame = 300;
// Pictures decoded ahead per frame, without threads.
constexpr int kDecodesPerFrame = 2;

EM_JS(void, startStorageSync, (), {
    Module.kelvarroSyncing = 1;
    FS.syncfs(false, function(err) {
        if (err)
            console.error("kelvarro: the browser's storage did not take the saved game: " + err);
        Module.kelvarroSyncing = 0;
    });
});

EM_JS(int, storageSyncBusy, (), { return Module.kelvarroSyncing | 0; });

EM_JS(void, showStopped, (int code), {
    if (Module.kelvarroStopped)
        Module.kelvarroStopped(code);
});

std::string base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

}  // namespace

void handOut(const std::string& name, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::cout << "kelvarro-driver file " << name << ' ' << base64(bytes) << std::endl;
}

bool FolderSignature::changed() {
    std::map<std::string, Entry> now;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) == 0)
            now[entry.path().filename().string()] = {info.st_ino, info.st_size,
                                                     std::int64_t(info.st_mtim.tv_sec) * 1000000000 +
                                                         info.st_mtim.tv_nsec};
    }
    const bool different = !last_ || *last_ != now;
    last_ = std::move(now);
    return different;
}

WebRun::WebRun(GameSession& session, std::optional<std::vector<ScriptCommand>> script)
    : session_(session), script_(std::move(script)), runner_(session.app(), std::cerr), record_(kRecordFolder) {
    record_.changed();  // what the storage gave at the start is stored already
}

bool WebRun::frame() {
    if (over_)
        return false;
    if (storageSyncBusy())
        return true;
    if (exitCode_) {
        // Stored: the run is over.
        std::cout << "kelvarro-driver exit " << *exitCode_ << std::endl;
        showStopped(*exitCode_);
        over_ = true;
        return false;
    }
    return script_ ? driveFrame() : playFrame();
}

bool WebRun::syncIfChanged() {
    if (!record_.changed())
        return false;
    startStorageSync();
    return true;
}

bool WebRun::finish(int code) {
    session_.settle();
    if (script_)
        handOut("trace", kDriverTrace);
    exitCode_ = code;
    syncIfChanged();
    return true;
}

bool WebRun::playFrame() {
    App& app = session_.app();
    if (!app.runFrame(clock_))
        return finish(0);
    app.graphics().images().decodeAhead(kDecodesPerFrame);
    if (syncIfChanged())
        return true;  // drawn once the storage has the record
    app.presentIfDirty(clock_);
    return true;
}

bool WebRun::driveFrame() {
    // What a command wrote goes out once the record it shows is stored.
    for (const std::string& name : outputs_)
        handOut(name, name);
    outputs_.clear();
    App& app = session_.app();
    if (waitingUntil_) {
        if (!app.advanceTowards(*waitingUntil_, kStepsPerFrame)) {
            syncIfChanged();
            return true;
        }
        waitingUntil_.reset();
    } else if (next_ < script_->size()) {
        runCommand((*script_)[next_++]);
        if (exitCode_)
            return true;
    } else {
        return finish(ScriptRunner::Ok);
    }
    if (app.quitRequested())
        return finish(ScriptRunner::Ok);
    syncIfChanged();
    return true;
}

void WebRun::runCommand(const ScriptCommand& command) {
    App& app = session_.app();
    if (command.name == "wait") {
        waitingUntil_ = app.now() + command.numbers[0];
        if (app.suspended())
            waitingUntil_.reset();
        return;
    }
    const ScriptRunner::Step step = runner_.execute(command);
    if (step == ScriptRunner::Stop) {
        finish(ScriptRunner::Failed);
        return;
    }
    if (step == ScriptRunner::Quit) {
        finish(ScriptRunner::Ok);
        return;
    }
    if ((command.name == "dump" || command.name == "shot") && !command.words.empty())
        outputs_.push_back(command.words[0]);
}

}  // namespace kelvarro::web
