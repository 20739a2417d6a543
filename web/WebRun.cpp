/*
 * Runs the game in short slices, one call of frame() per browser frame, because the page cannot
 * wait in a blocking loop. A slice either plays a frame or takes one step of a script, and nothing
 * moves on while a storage write is under way. When the record folder has changed, a write starts
 * first, and the picture or the script's output follows in a later frame. The end works the same
 * way: finish() only notes the exit code, and frame() reports it once the storage is idle.
 */
#include "WebRun.h"

#include <emscripten.h>

#include <algorithm>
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

// Copies the in-memory files to the browser's storage; the false argument sets that direction. The
// call returns before the copy is done, so the flag is raised first and lowered in the callback,
// after a failure too, or frame() would wait for ever.
EM_JS(void, startStorageSync, (), {
    Module.kelvarroSyncing = 1;
    FS.syncfs(
        false, function(err) {
            if (err) {
                console.error("kelvarro: the browser's storage did not take the saved game: " + err);
                Module.kelvarroSyncFailed = 1;
            }
            Module.kelvarroSyncing = 0;
        });
});

// The | 0 turns a flag that was never set into 0.
EM_JS(int, storageSyncBusy, (), { return Module.kelvarroSyncing | 0; });
// 1 once after a write to the storage failed.
EM_JS(int, takeStorageFailure, (), {
    const failed = Module.kelvarroSyncFailed | 0;
    Module.kelvarroSyncFailed = 0;
    return failed;
});
EM_JS(int, storageUnreadable, (), { return Module.kelvarroRecordUnreadable ? 1 : 0; });

const char* const kStorageFailedNotice =
    "Your progress could not be saved in this browser's storage. The game goes on and keeps trying.";
const char* const kStorageUnreadableNotice =
    "Your saved game could not be read from this browser's storage just now, so this session will not be "
    "saved. Your saved game is left as it was: reload the page to play on with it.";

// Marks for the bench on the page's clock (ms since navigation): the first frame shown,
// each scene entered; and the time of each played frame that drew, the last few thousand kept.
EM_JS(void, markOnPage, (const char* what),
      { console.log("kelvarro-mark " + UTF8ToString(what) + " " + performance.now().toFixed(1)); });

EM_JS(void, noteFrameTime, (double ms), {
    const frames = Module.kelvarroFrameMs || (Module.kelvarroFrameMs = []);
    frames.push(ms);
    if (frames.length > 4000)
        frames.splice(0, frames.length - 4000);
});

// Only starts the load and returns at once; WorldPackages::ready() notices the arrival by the mark
// in the file system.
EM_JS(void, fetchPackage, (const char* name), {
    const file = UTF8ToString(name) + ".js";
    const script = document.createElement("script");
    script.src = file;
    script.onerror = function() {
        console.error("kelvarro: cannot fetch " + file);
    };
    document.head.appendChild(script);
    if (Module.setStatus)
        Module.setStatus("Loading…");
});

EM_JS(void, packagesArrived, (), {
    if (Module.setStatus)
        Module.setStatus("");
});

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
        // n bytes fill n + 1 digits and '=' pads the rest. A single "M" (77) makes v 0x4D0000,
        // whose first digits are 19 and 16: "TQ==".
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

}  // namespace

// Sends the file as a single line of output: base64 has no blanks or line breaks that could split
// it, and endl flushes it at once.
void handOut(const std::string& name, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::cout << "kelvarro-driver file " << name << ' ' << base64(bytes) << std::endl;
}

// The world is the ending of the scene's name, and its package is the same word with a small first
// letter, as allReady() spells it. An empty result means that the scene needs no package.
std::string WorldPackages::packageOf(const std::string& scene) {
    for (const char* world : {"Pirate", "Jaguar", "Deer"}) {
        if (scene.ends_with(world)) {
            std::string name(world);
            name[0] = static_cast<char>(name[0] - 'A' + 'a');
            return name;
        }
    }
    return {};
}

// Meant to be asked again and again: the first call for an absent package starts its fetch, later
// ones find it in loading_ and just answer false.
bool WorldPackages::ready(const std::string& package) {
    std::error_code ec;
    // Each package brings a mark of its own, made with the rest of its files.
    if (std::filesystem::exists(std::filesystem::path(kPackageMarks) / package, ec)) {
        // The loading status is cleared only when the last awaited package is in, and not for a
        // package that was never waited for.
        if (std::erase(loading_, package) > 0 && loading_.empty())
            packagesArrived();
        return true;
    }
    if (std::find(loading_.begin(), loading_.end(), package) == loading_.end()) {
        loading_.push_back(package);
        fetchPackage(package.c_str());
    }
    return false;
}

bool WorldPackages::allReady() {
    bool all = true;
    for (const char* package : {"pirate", "jaguar", "deer"})
        all = ready(package) && all;
    return all;
}

WebRun::WebRun(GameSession& session, GameOptions options, std::optional<std::vector<ScriptCommand>> script)
    : session_(session),
      options_(std::move(options)),
      script_(std::move(script)),
      runner_(session.app(), std::cerr),
      record_(kRecordFolder) {
    // The callback keeps `this`, so this object must stay where it is for as long as the scenes
    // may call it.
    session.app().scenes().readyToBuild = [this](const std::string& scene) {
        const std::string package = WorldPackages::packageOf(scene);
        return package.empty() || packages_.ready(package);
    };
}

bool WebRun::frame() {
    if (over_)
        return false;
    if (!started_ && !start())
        return true;
    // Nothing runs during a write, so the game cannot change the record halfway through it.
    if (storageSyncBusy())
        return true;
    // The failure is taken first, which clears it even when the player has been told already; the
    // notice appears once per run.
    if (takeStorageFailure() && !storageFailureTold_) {
        storageFailureTold_ = true;
        session_.app().alerts().show("Notice", kStorageFailedNotice, {"OK"});
    }
    if (exitCode_) {
        // Stored: the run is over.
        std::cout << "kelvarro-driver exit " << *exitCode_ << std::endl;
        showStopped(*exitCode_);
        over_ = true;
        return false;
    }
    return script_ ? driveFrame() : playFrame();
}

bool WebRun::start() {
    // A driven run plays on the virtual clock from its first step: every world is here by then.
    if (script_ && !packages_.allReady())
        return false;
    record_.changed();  // what the storage gave is stored already; what the start saves is not
    session_.start(options_, kRecordFolder);
    started_ = true;
    storageHeld_ = storageUnreadable();
    if (storageHeld_)
        session_.app().alerts().show("Notice", kStorageUnreadableNotice, {"OK"});
    return true;
}

// True means that a write has just started. With storageHeld_ set none ever does, which leaves the
// unreadable saved game untouched.
bool WebRun::syncIfChanged() {
    if (!record_.changed() || storageHeld_)
        return false;
    startStorageSync();
    return true;
}

bool WebRun::finish(int code) {
    // Settling comes before the trace is read and the folder compared, so anything it writes is
    // included in both.
    session_.settle();
    if (script_)
        handOut("trace", kDriverTrace);
    exitCode_ = code;
    syncIfChanged();
    return true;
}

bool WebRun::playFrame() {
    App& app = session_.app();
    const double started = emscripten_get_now();
    if (!app.runFrame(clock_))
        return finish(0);
    app.graphics().images().decodeAhead(kDecodesPerFrame);
    markScene();
    if (syncIfChanged())
        return true;  // drawn once the storage has the record
    // Noted before presenting, so that the timing below counts only frames that had something to
    // draw.
    const bool drawing = clock_.dirty;
    app.presentIfDirty(clock_);
    if (drawing && !firstFrameShown_) {
        firstFrameShown_ = true;
        markOnPage("first-frame");
    }
    if (drawing)
        noteFrameTime(emscripten_get_now() - started);
    return true;
}

void WebRun::markScene() {
    const std::string name = session_.app().scenes().currentName();
    if (name != sceneMarked_) {
        sceneMarked_ = name;
        markOnPage(("scene " + name).c_str());
    }
}

bool WebRun::driveFrame() {
    // What a command wrote goes out once the record it shows is stored.
    for (const std::string& name : outputs_)
        handOut(name, name);
    outputs_.clear();
    App& app = session_.app();
    // One call does one thing: it moves a wait along, runs a single command, or ends a script that
    // has run out.
    if (waitingUntil_) {
        if (!app.advanceTowards(*waitingUntil_, kStepsPerFrame)) {
            syncIfChanged();
            return true;
        }
        waitingUntil_.reset();
    } else if (next_ < script_->size()) {
        runCommand((*script_)[next_++]);
        // The command has already called finish(); going on could call it a second time.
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
        // The target is a point in game time, so a long wait can be spread over many frames. In a
        // suspended app the wait is dropped and the script goes on with its next command.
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
    // Only noted here: driveFrame() hands the file out in a later frame, and the word serves as
    // both its name and its path.
    if ((command.name == "dump" || command.name == "shot") && !command.words.empty())
        outputs_.push_back(command.words[0]);
}

}  // namespace kelvarro::web
