#pragma once
// The game's loop in the browser, one call of frame() per frame the browser
// draws: nothing in it waits. A played run runs the steps the real time owes
// (30 a second) and decodes a few pictures ahead; a driven run (?script=)
// runs the script's commands on the virtual clock, long waits spread over
// frames. Whenever the record's folder changed, the loop writes it to the
// browser's storage and holds the game (its steps, its drawing, the script)
// until the storage has it: what the player sees is never ahead of what a
// closed tab keeps.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FolderSignature.h"
#include "app/GameSession.h"
#include "runtime/Script.h"

namespace kelvarro::web {

// The pictures of each world come in a package of their own, fetched when a
// scene of that world is first built (a driven run takes them all first).
class WorldPackages {
  public:
    // The package a scene's pictures are in ("pirate" for SceneBoardPirate); empty for none.
    static std::string packageOf(const std::string& scene);
    // True when the package is here; otherwise starts fetching it.
    bool ready(const std::string& package);
    bool allReady();

  private:
    std::vector<std::string> loading_;
};

class WebRun {
  public:
    // The run starts once it may: the session's app is open, options are the
    // run's; script: the driven run's commands, nothing for a played run.
    WebRun(GameSession& session, GameOptions options, std::optional<std::vector<ScriptCommand>> script);
    // One frame; false once the run is over (the loop is then cancelled).
    bool frame();

  private:
    // Starts the game once it may; false while it waits.
    bool start();
    bool playFrame();
    bool driveFrame();
    void runCommand(const ScriptCommand& command);
    // Writes the folder to the storage when it changed; true when that is under way.
    bool syncIfChanged();
    bool finish(int code);
    // Tells the page when a new scene is current.
    void markScene();

    GameSession& session_;
    GameOptions options_;
    WorldPackages packages_;
    bool started_ = false;
    App::FrameClock clock_;
    std::optional<std::vector<ScriptCommand>> script_;
    ScriptRunner runner_;
    std::size_t next_ = 0;
    std::optional<double> waitingUntil_;  // a script's wait, spread over frames
    std::vector<std::string> outputs_;    // dumps and shots to hand out once the record is stored
    FolderSignature record_;
    std::optional<int> exitCode_;
    bool over_ = false;
    bool firstFrameShown_ = false;
    bool storageHeld_ = false;  // the storage could not be read: nothing is written to it
    bool storageFailureTold_ = false;
    std::string sceneMarked_;
};

// Hands a file to whoever reads the console: "kelvarro-driver file NAME BASE64".
void handOut(const std::string& name, const std::filesystem::path& file);

}  // namespace kelvarro::web
