// kelvarro in the browser. The page (index.html with pre.js) has, before this
// runs, read the saved game from the browser's storage into /kelvarro, asked
// for this tab's hold on it, and fetched the script of a driven run. The
// address picks what the run does (see WebArguments.h); the loop is the
// browser's frame callback (WebRun.h).
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "WebArguments.h"
#include "WebRun.h"
#include "app/GameSession.h"

namespace {

EM_JS(char*, pageQuery, (), {
    const text = location.search || "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(int, recordHeldByThisTab, (), { return Module.kelvarroLockHeld ? 1 : 0; });
EM_JS(int, pageWidth, (), { return window.innerWidth | 0; });
EM_JS(int, pageHeight, (), { return window.innerHeight | 0; });

// Told on the page and on the console.
EM_JS(void, tellThePage, (const char* text), {
    const message = UTF8ToString(text);
    console.error("kelvarro: " + message);
    if (Module.kelvarroMessage)
        Module.kelvarroMessage(message);
});

std::string query() {
    char* text = pageQuery();
    std::string out(text);
    std::free(text);
    return out;
}

void frame(void* run) {
    if (!static_cast<kelvarro::web::WebRun*>(run)->frame())
        emscripten_cancel_main_loop();
}

int refuse(const std::string& text, int code) {
    tellThePage(text.c_str());
    std::cout << "kelvarro-driver exit " << code << std::endl;
    return code;
}

// The run the page's address asks for; an exit code when it asks for something wrong.
std::optional<int> readPage(kelvarro::GameOptions& options,
                            std::optional<std::vector<kelvarro::ScriptCommand>>& script) {
    using namespace kelvarro;
    std::string error;
    const auto args = web::argumentsForQuery(query(), error);
    if (!args)
        return refuse(error, 2);
    std::vector<char*> argv;
    for (const std::string& arg : *args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    if (auto code = parseGameOptions(static_cast<int>(argv.size()), argv.data(), options))
        return refuse("the page's address holds a bad setting (the console tells which)", *code);
    if (!options.app.headless) {
        // The canvas fills the page (and follows it from now on).
        options.app.width = std::max(320, pageWidth());
        options.app.height = std::max(200, pageHeight());
    }
    if (options.script) {
        script = loadScriptFile(*options.script, std::cerr);
        if (!script)
            return refuse("the driver's script cannot run (the console tells why)", ScriptRunner::BadScript);
    }
    return std::nullopt;
}

}  // namespace

int main() {
    using namespace kelvarro;
    GameOptions options;
    std::optional<std::vector<ScriptCommand>> script;
    if (auto code = readPage(options, script))
        return *code;
    if (!recordHeldByThisTab())
        return refuse("Kelvarro is already running in another tab of this browser.", 1);

    // The session and its loop live as long as the page.
    auto* session = new GameSession;
    if (auto code = session->openApp(options))
        return refuse("the game could not start (the console tells why)", *code);
    auto* run = new web::WebRun(*session, std::move(options), std::move(script));
    emscripten_set_main_loop_arg(frame, run, 0, 1);
    return 0;
}
