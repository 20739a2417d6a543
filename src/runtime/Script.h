#pragma once
// The headless driver's scripts. One command a line; '#' starts a comment.
//   wait MS | tap ID | hold ID MS | tapAt X Y | drag X1 Y1 X2 Y2 MS | alert N
//   expect-scene NAME | expect-alert "TITLE" | shot FILE.png | dump FILE.json | quit
//   minimise | restore  (the window goes to the task bar and comes back: the
//   clock stands still in between, and restoring runs the resume handlers)
// Positions are board units. Exit codes: 0 ran through, 1 an expectation
// failed, 2 a bad script.
// tap and hold press an object of the overlay (or, without one, of the scene)
// with that id: a button or any other object that takes touches, which gets
// the touch's began and ended phases. Of several with the same id the topmost
// (drawn last) that is visible and, for buttons, enabled is pressed; when none
// is, the topmost visible one, else the topmost hidden one, and the tap is
// ignored. ID#N presses the N-th visible one (from 1, topmost first) whether
// enabled or not, e.g. "tap Buy#2"; a '#' inside a word does not start a comment.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelvarro {

class App;

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> words;  // the arguments, quotes removed
    std::vector<double> numbers;     // the numeric arguments, in order
};

// Parses one line; nullopt for blank and comment lines. error gets the reason for a bad line.
std::optional<ScriptCommand> parseScriptLine(const std::string& text, int line, std::string& error);

// Everything a dump shows: scenes, overlay, alert, buttons, scene state, settings.
nlohmann::json dumpState(App& app);

class ScriptRunner {
  public:
    enum Result { Ok = 0, Failed = 1, BadScript = 2 };
    ScriptRunner(App& app, std::ostream& err) : app_(app), err_(err) {}

    // Parses the whole file first; a bad line runs nothing.
    int runFile(const std::string& file);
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
