/*
 * Reads commands, one to a line, and plays them on the app as touches, keys and alert answers,
 * with checks and captures in between. Text goes through parseScriptLine(), which settles the word
 * count, the numbers and their ranges, so that execute() can index words and numbers without
 * looking. A file is parsed whole before its first command runs; a stream is parsed and run line
 * by line. After each command the run ends on a failure, a quit command or the app's own request
 * to quit.
 */
#include "runtime/Script.h"
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string_view>

#include "runtime/App.h"
#include "runtime/Widgets.h"

namespace kelvarro {

namespace {

// Words from firstNumber to the end must all be numbers: hold is {2, 1}, a name and then a time,
// and drag is {5, 0}, four coordinates and a time.
struct Syntax {
    int words;        // arguments after the command
    int firstNumber;  // index of the first numeric argument (-1: none)
};

const std::map<std::string, Syntax, std::less<>>& syntaxTable() {
    static const std::map<std::string, Syntax, std::less<>> table = {
        {"wait", {1, 0}},     {"tap", {1, -1}},  {"hold", {2, 1}},          {"tapAt", {2, 0}},
        {"drag", {5, 0}},     {"alert", {1, 0}}, {"expect-scene", {1, -1}}, {"expect-alert", {1, -1}},
        {"shot", {1, -1}},    {"dump", {1, -1}}, {"quit", {0, -1}},         {"minimise", {0, -1}},
        {"restore", {0, -1}}, {"key", {1, -1}},  {"keyhold", {2, 1}},       {"press", {1, -1}}};
    return table;
}

// Blanks part words and quotes keep them together: tap "Play now" gives two words. A # starts a
// comment only at the start of a word, so coin#2 stays whole. Inside quotes there is no escape,
// and "" gives an empty word. On an unclosed quote `out` holds the words before it.
bool splitWords(const std::string& text, std::vector<std::string>& out, std::string& error) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i >= text.size() || text[i] == '#')
            break;
        std::string word;
        if (text[i] == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string::npos) {
                error = "unclosed quote";
                return false;
            }
            word = text.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
                word += text[i++];
        }
        out.push_back(std::move(word));
    }
    return true;
}

// A piece of a line short enough to quote in a message: its first 40 bytes.
std::string shortPiece(const std::string& text) {
    constexpr std::size_t kQuoted = 40;
    return fmt::format("{}{}", std::string_view(text).substr(0, kQuoted), text.size() > kQuoted ? "..." : "");
}

// The numbers a command may take: times up to a day, positions near the board.
std::string checkRanges(const ScriptCommand& c) {
    // The word count and the numbers have been checked by now, so words[0] and back() exist where
    // they are used. In each timed command the time is the last number. An empty result means no
    // objection.
    const bool timed = c.name == "wait" || c.name == "hold" || c.name == "drag" || c.name == "keyhold";
    if ((c.name == "key" || c.name == "keyhold") && keyFromName(c.words[0]) == SDLK_UNKNOWN)
        return c.name + ": no key is called \"" + shortPiece(c.words[0]) + "\"";
    if (timed && c.numbers.back() < 0)
        return c.name + ": a time cannot be negative";
    if (timed && c.numbers.back() > kMaxScriptWaitMs)
        return c.name + ": a time is at most a day (86400000 ms)";
    if (c.name == "alert" &&
        (c.numbers[0] < 1 || c.numbers[0] > 3 || c.numbers[0] != std::floor(c.numbers[0])))
        return "alert: the button number is 1, 2 or 3";
    if (c.name == "tapAt" || c.name == "drag") {
        for (std::size_t k = 0; k < 4 && k < c.numbers.size(); ++k) {
            if (std::fabs(c.numbers[k]) > kMaxScriptPosition)
                return c.name + ": a position is at most 10000 board units from the centre";
        }
    }
    return {};
}

// The whole word has to be a number: 12ms is refused because reading stops before its end. inf and
// nan are read but fail isfinite, so the range checks never meet them. `value` counts only when
// the result is true.
bool toNumber(const std::string& word, double& value) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library reads no floating-point numbers with from_chars; strtod
    // reads the same words once a leading sign '+' or blank and hexadecimal are refused.
    if (word.empty() || word[0] == '+' || std::isspace(static_cast<unsigned char>(word[0])) ||
        word.find_first_of("xX") != std::string::npos)
        return false;
    char* end = nullptr;
    value = std::strtod(first, &end);
    return end == last && std::isfinite(value);
#else
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last && std::isfinite(value);
#endif
}

}  // namespace

// Nothing returned means one of two things: with `error` empty the line was blank or a comment,
// otherwise it was bad. Callers therefore test `error` first, and must pass it in empty, as a
// blank line does not clear it.
std::optional<ScriptCommand> parseScriptLine(const std::string& text, int line, std::string& error) {
    if (text.size() > kMaxScriptLine) {
        error = "the line is too long (" + std::to_string(text.size()) + " characters, at most " +
                std::to_string(kMaxScriptLine) + "): \"" + shortPiece(text) + "\"";
        return std::nullopt;
    }
    std::vector<std::string> words;
    if (!splitWords(text, words, error))
        return std::nullopt;
    if (words.empty())
        return std::nullopt;
    ScriptCommand c;
    c.line = line;
    c.name = words.front();
    c.words.assign(words.begin() + 1, words.end());
    auto it = syntaxTable().find(c.name);
    if (it == syntaxTable().end()) {
        error = "unknown command \"" + shortPiece(c.name) + "\"";
        return std::nullopt;
    }
    if (static_cast<int>(c.words.size()) != it->second.words) {
        error = c.name + " takes " + std::to_string(it->second.words) + " argument(s), got " +
                std::to_string(c.words.size());
        return std::nullopt;
    }
    if (it->second.firstNumber >= 0) {
        for (std::size_t k = it->second.firstNumber; k < c.words.size(); ++k) {
            double v = 0;
            if (!toNumber(c.words[k], v)) {
                error = c.name + ": \"" + shortPiece(c.words[k]) + "\" is not a number";
                return std::nullopt;
            }
            c.numbers.push_back(v);
        }
    }
    error = checkRanges(c);
    if (!error.empty())
        return std::nullopt;
    return c;
}

// Counts only the time written in the command; the frames that a tap or a wait for a transition
// takes are not in it.
double scriptCommandTime(const ScriptCommand& c) {
    const bool timed = c.name == "wait" || c.name == "hold" || c.name == "drag" || c.name == "keyhold";
    return timed ? c.numbers.back() : 0;
}

ScriptRunner::Step ScriptRunner::fail(const ScriptCommand& c, const std::string& reason) {
    err_ << "script line " << c.line << ": " << reason << '\n';
    return Stop;
}

// At most 300 steps, so that a request held back by readyToBuild cannot hang the script. When they
// run out the caller goes on regardless.
void ScriptRunner::waitForTransition() {
    for (int i = 0; i < 30 * 10 && (app_.scenes().inTransition() || app_.scenes().hasPending()); ++i)
        app_.step();
}

namespace {

// What `tap ID` may press: buttons and other objects that take touches, on
// the overlay or else on the current scene, topmost (drawn last) first.
std::vector<DisplayObject*> touchCandidates(App& app, const std::string& id) {
    // Only the topmost overlay is searched, modal or not; the scene and the overlays beneath it
    // are out of reach.
    Scene* scene = app.scenes().overlay() ? app.scenes().overlay() : app.scenes().current();
    std::vector<DisplayObject*> found;
    // What an outside service shows over the game (a store's confirmation, an ad) comes first.
    DisplayObject* root = app.covered() ? app.coverLayer().get() : scene ? &scene->view() : nullptr;
    if (!root)
        return found;
    forEachObject(*root, [&](DisplayObject& o) {
        if (o.id == id && (o.kind() == Kind::Button || o.takesTouches()))
            found.push_back(&o);
    });
    std::reverse(found.begin(), found.end());
    return found;
}

bool pressable(const DisplayObject& o) {
    return o.effectivelyVisible() && (o.kind() != Kind::Button || static_cast<const Button&>(o).isEnabled());
}

// "ID#N": the N-th visible one (from 1, topmost first); 0 when the word has no such suffix.
std::size_t splitIndex(const std::string& word, std::string& id) {
    // Split at the last #: coin#2 gives coin and 2, a#b#3 gives a#b and 3. In coin#, #2, coin#0
    // and coin#2x the suffix does not count, and the whole word is the id.
    const std::size_t hash = word.rfind('#');
    id = word;
    if (hash == std::string::npos || hash == 0 || hash + 1 == word.size())
        return 0;
    std::size_t n = 0;
    const char* last = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data() + hash + 1, last, n);
    if (ec != std::errc() || ptr != last || n == 0)
        return 0;
    id = word.substr(0, hash);
    return n;
}

// The topmost visible and enabled one; else the topmost visible one, else the
// topmost at all (a tap on either of these is then ignored).
DisplayObject* findButton(App& app, const std::string& word) {
    std::string id;
    const std::size_t index = splitIndex(word, id);
    const auto candidates = touchCandidates(app, id);
    // Disabled ones are counted as well, so the numbers do not shift when a button is switched
    // off. Fewer than N visible gives null, with no fallback.
    if (index > 0) {
        std::size_t seen = 0;
        for (DisplayObject* o : candidates) {
            if (o->effectivelyVisible() && ++seen == index)
                return o;
        }
        return nullptr;
    }
    for (DisplayObject* o : candidates) {
        if (pressable(*o))
            return o;
    }
    for (DisplayObject* o : candidates) {
        if (o->effectivelyVisible())
            return o;
    }
    // A hidden one is still returned in the end, so that execute() can tell a hidden button from
    // one that does not exist.
    return candidates.empty() ? nullptr : candidates.front();
}

// Board positions count from the centre of the board. With xCenter 400 and xScale 0.5, x = 100
// gives 450. The const_cast serves only to read the board.
Point boardToContent(const App& app, double x, double y) {
    const auto& b = const_cast<App&>(app).services().board;
    return {b.xCenter + x * b.xScale, b.yCenter + y * b.yScale};
}

}  // namespace

ScriptRunner::Step ScriptRunner::execute(const ScriptCommand& c) {
    const auto& n = c.numbers;
    if (c.name == "wait") {
        app_.advance(n[0]);
    } else if (c.name == "tap" || c.name == "hold" || c.name == "press") {
        waitForTransition();
        DisplayObject* button = findButton(app_, c.words[0]);
        // Only press puts up with a missing button; for tap and hold it ends the script. A button
        // that is hidden or under an alert is reported and passed over for all three.
        if (!button && c.name == "press") {
            err_ << "script line " << c.line << ": " << shortPiece(c.words[0])
                 << " ignored, it is not there\n";
            return Continue;
        }
        if (!button)
            return fail(c, "no button \"" + shortPiece(c.words[0]) + "\" in " + app_.scenes().currentName());
        if (app_.alerts().isOpen()) {
            err_ << "script line " << c.line << ": " << c.words[0] << " ignored, an alert is open\n";
            return Continue;
        }
        if (!button->effectivelyVisible()) {
            err_ << "script line " << c.line << ": " << c.words[0] << " ignored, the button is hidden\n";
            return Continue;
        }
        // Handling the first touch may take the button out of the tree; this reference keeps it
        // alive until the second one is delivered.
        auto keep = button->shared_from_this();
        const Point p = button->contentPoint();
        TouchEvent e;
        e.id = 90;
        e.x = e.xStart = p.x;
        e.y = e.yStart = p.y;
        e.phase = TouchPhase::Began;
        // The touch goes straight to the object, not by position through the app as in tapAt, so
        // what lies over it cannot catch it.
        keep->touch(e);
        app_.settle();
        app_.advance(c.name == "hold" ? n[0] : kFrameMs);
        e.phase = TouchPhase::Ended;
        keep->touch(e);
        app_.settle();
    } else if (c.name == "key" || c.name == "keyhold") {
        waitForTransition();
        const SDL_Keycode key = keyFromName(c.words[0]);
        app_.keyDown(key);
        app_.advance(c.name == "keyhold" ? n[0] : kFrameMs);
        app_.keyUp(key);
    } else if (c.name == "tapAt") {
        waitForTransition();
        const Point p = boardToContent(app_, n[0], n[1]);
        app_.touch(91, TouchPhase::Began, p);
        app_.step();
        app_.touch(91, TouchPhase::Ended, p);
    } else if (c.name == "drag") {
        waitForTransition();
        const Point a = boardToContent(app_, n[0], n[1]);
        const Point b = boardToContent(app_, n[2], n[3]);
        // Rounds up to whole frames, at least one, so a drag of 0 ms still moves. Were a frame 20
        // ms, 110 ms would make 6 frames and 100 ms exactly 5; the 1e-9 keeps rounding from
        // turning that into 6.
        const int frames = std::max(1, static_cast<int>(std::ceil(n[4] / kFrameMs - 1e-9)));
        app_.touch(92, TouchPhase::Began, a);
        for (int i = 1; i <= frames; ++i) {
            app_.step();
            // With 4 frames k is 0.25, 0.5, 0.75 and 1, so the last move is already at b when the
            // touch ends there.
            const double k = double(i) / frames;
            app_.touch(92, TouchPhase::Moved, {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k});
        }
        app_.touch(92, TouchPhase::Ended, b);
    } else if (c.name == "alert") {
        const Alert* alert = app_.alerts().current();
        if (!alert)
            return fail(c, "no alert is open");
        const int index = static_cast<int>(n[0]);
        if (index > static_cast<int>(alert->buttons.size())) {
            return fail(c, "the alert \"" + alert->title + "\" has " + std::to_string(alert->buttons.size()) +
                               " button(s)");
        }
        app_.alerts().answer(index);
        app_.settle();
    } else if (c.name == "expect-scene") {
        waitForTransition();
        const std::string current = app_.scenes().currentName();
        const std::string overlay = app_.scenes().overlay() ? app_.scenes().overlay()->name() : "";
        // Either name will do, so a scene still passes while an overlay covers it.
        if (c.words[0] != current && c.words[0] != overlay) {
            return fail(c, "expected scene " + c.words[0] + ", the scene is " +
                               (current.empty() ? "none" : current) +
                               (overlay.empty() ? "" : " with the overlay " + overlay));
        }
    } else if (c.name == "expect-alert") {
        const Alert* alert = app_.alerts().current();
        if (!alert)
            return fail(c, "expected the alert \"" + c.words[0] + "\", none is open");
        if (alert->title != c.words[0]) {
            return fail(
                c, "expected the alert \"" + c.words[0] + "\", the open one is \"" + alert->title + "\"");
        }
    } else if (c.name == "shot") {
        if (!app_.screenshot(c.words[0]))
            return fail(c, "cannot write " + shortPiece(c.words[0]));
    } else if (c.name == "dump") {
        std::ofstream out(c.words[0]);
        if (out)
            out << dumpState(app_).dump(2) << '\n';
        // Closed before the test, as the last bytes may only be written then and a full disk may
        // show up no earlier.
        out.close();
        if (!out)
            return fail(c, "cannot write " + shortPiece(c.words[0]));
    } else if (c.name == "minimise") {
        app_.suspend();
    } else if (c.name == "restore") {
        app_.restore();
    } else if (c.name == "quit") {
        return Quit;
    }
    return Continue;
}

// Reads and parses the next line that holds a command. False at the end of
// the stream or on a bad line (then `bad` is set, with the reason reported
// under `where`).
bool ScriptRunner::nextCommand(std::istream& in, const std::string& where, int& line, ScriptCommand& command,
                               bool& bad) {
    std::string text;
    while (std::getline(in, text)) {
        ++line;
        std::string error;
        auto parsed = parseScriptLine(text, line, error);
        if (!error.empty()) {
            err_ << where << line << ": " << error << '\n';
            bad = true;
            return false;
        }
        if (parsed) {
            command = std::move(*parsed);
            return true;
        }
    }
    return false;
}

std::optional<std::vector<ScriptCommand>> loadScriptFile(const std::string& file, std::ostream& err) {
    std::error_code ec;
    // On some systems a folder opens like a file and fails only on reading, so it is told apart
    // first. With ec a missing file raises no exception and is reported below.
    if (std::filesystem::is_directory(file, ec)) {
        err << "cannot read the script " << file << ": it is a folder\n";
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) {
        err << "cannot read the script " << file << '\n';
        return std::nullopt;
    }
    std::vector<ScriptCommand> commands;
    double total = 0;
    int line = 0;
    for (std::string text; std::getline(in, text);) {
        ++line;
        std::string error;
        auto parsed = parseScriptLine(text, line, error);
        if (!error.empty()) {
            err << file << ":" << line << ": " << error << '\n';
            return std::nullopt;
        }
        if (!parsed)
            continue;
        total += scriptCommandTime(*parsed);
        // The limit is on the sum: two waits of 50000000 ms pass one by one, but together exceed
        // 86400000.
        if (total > kMaxScriptWaitMs) {
            err << file << ":" << line << ": the script waits more than a day of game time in all\n";
            return std::nullopt;
        }
        commands.push_back(std::move(*parsed));
    }
    // getline stops in the same way at the end and on a read error; bad() tells them apart.
    if (in.bad()) {
        err << "cannot read the script " << file << ": reading stopped at line " << line << '\n';
        return std::nullopt;
    }
    return commands;
}

int ScriptRunner::runFile(const std::string& file) {
    const auto commands = loadScriptFile(file, err_);
    return commands ? runCommands(*commands) : BadScript;
}

int ScriptRunner::runCommands(const std::vector<ScriptCommand>& commands) {
    for (const auto& c : commands) {
        const Step s = execute(c);
        if (s == Stop)
            return Failed;
        // A quit, by command or by the app, is a success, and the commands after it are not run.
        if (s == Quit || app_.quitRequested())
            break;
    }
    return Ok;
}

// Each command runs before the next line is read, so commands typed in live take effect at once,
// and a bad line ends the run after the ones before it have been carried out.
int ScriptRunner::runStream(std::istream& in) {
    int line = 0;
    bool bad = false;
    double total = 0;
    for (ScriptCommand command; nextCommand(in, "line ", line, command, bad);) {
        // Added before the command runs, so the one that would pass the limit is not started.
        total += scriptCommandTime(command);
        if (total > kMaxScriptWaitMs) {
            err_ << "line " << line << ": the commands wait more than a day of game time in all\n";
            return BadScript;
        }
        const Step s = execute(command);
        if (s == Stop)
            return Failed;
        if (s == Quit || app_.quitRequested())
            return Ok;
    }
    return bad ? BadScript : Ok;
}

}  // namespace kelvarro
