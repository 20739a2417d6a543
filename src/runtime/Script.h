#pragma once
// The headless driver's scripts. One command a line; '#' starts a comment.
//   wait MS | tap ID | press ID | hold ID MS | tapAt X Y | drag X1 Y1 X2 Y2 MS | alert N
//   key NAME | keyhold NAME MS  (a key pressed and let go a frame later, or
//   after MS; NAME as SDL_GetKeyFromName takes it: Space, Return, Escape, Up,
//   B, 1, F1, ...; it goes where a real key would)
//   expect-scene NAME | expect-alert "TITLE" | shot FILE.png | dump FILE.json | quit
//   minimise | restore  (the window goes to the task bar and comes back: the
//   clock stands still in between, and restoring runs the resume handlers)
// Positions are board units. Exit codes: 0 ran through, 1 an expectation
// (or a dump or shot's write) failed, 2 a bad script.
// Limits: a line holds at most kMaxScriptLine characters; a time is at most a
// day of game time (kMaxScriptWaitMs), and so is the sum of a script's times;
// a position lies within kMaxScriptPosition board units of the centre; an
// alert button is 1, 2 or 3. Errors quote at most a short piece of a line.
// tap and hold press an object of what an outside service shows over the game
// (a store's confirmation, an ad), else of the overlay (or, without one, of the scene)
// with that id: a button or any other object that takes touches, which gets
// the touch's began and ended phases. Of several with the same id the topmost
// (drawn last) that is visible and, for buttons, enabled is pressed; when none
// is, the topmost visible one, else the topmost hidden one, and the tap is
// ignored. press is tap for a player's press: where nothing has that id now,
// it is ignored instead of stopping the script. ID#N presses the N-th visible one (from 1, topmost first)
// whether enabled or not, e.g. "tap Buy#2"; a '#' inside a word does not start a comment.
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kelvarro {

class App;

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> words;  // the arguments, quotes removed
    std::vector<double> numbers;     // the numeric arguments, in order
};

inline constexpr std::size_t kMaxScriptLine = 4096;
inline constexpr double kMaxScriptWaitMs = 24.0 * 60 * 60 * 1000;
inline constexpr double kMaxScriptPosition = 10000;

// Parses one line; nullopt for blank and comment lines. error gets the reason for a bad line.
std::optional<ScriptCommand> parseScriptLine(const std::string& text, int line, std::string& error);

// The game time a command waits, in ms (0 for commands that don't).
double scriptCommandTime(const ScriptCommand& command);

// Reads and parses a whole script file; nothing (with the reason on err)
// when it cannot be read or a line is bad.
std::optional<std::vector<ScriptCommand>> loadScriptFile(const std::string& file, std::ostream& err);

// Everything a dump shows: scenes, overlay, alert, buttons, scene state, settings.
nlohmann::json dumpState(App& app);

class ScriptRunner {
  public:
    enum Result { Ok = 0, Failed = 1, BadScript = 2 };
    ScriptRunner(App& app, std::ostream& err) : app_(app), err_(err) {}

    // Parses the whole file first; a bad line runs nothing.
    int runFile(const std::string& file);
    // Runs commands parsed beforehand (by loadScriptFile).
    int runCommands(const std::vector<ScriptCommand>& commands);
    // Runs lines as they arrive until "quit" or the end of the stream.
    int runStream(std::istream& in);
    // One command: go on, stop on a failed expectation, or quit.
    enum Step { Continue, Stop, Quit };
    Step execute(const ScriptCommand& command);

  private:
    Step fail(const ScriptCommand& command, const std::string& reason);
    bool nextCommand(std::istream& in, const std::string& where, int& line, ScriptCommand& command,
                     bool& bad);
    void waitForTransition();
    App& app_;
    std::ostream& err_;
};

}  // namespace kelvarro
