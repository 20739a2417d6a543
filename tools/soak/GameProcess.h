#pragma once
// One run of the game, headless, driven through a pipe on its standard input
// (the script is read as it comes: once it runs out of lines the game waits,
// its virtual clock standing still). Its standard error goes to a log file.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "tools/soak/Ledger.h"

namespace kelvarro::soak {

struct GameRun {
    std::string binary;
    std::string scene;  // "SceneBoardPirate", ...
    std::uint64_t seed = 1;
    std::filesystem::path dataDir;
    std::filesystem::path log;      // appended to
    std::filesystem::path trace{};  // the run's spin trace (--trace), when set
};

class GameProcess {
  public:
    GameProcess() = default;
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    ~GameProcess();  // a game still running is killed

    bool start(const GameRun& run, std::string& error);
    // Script lines, each ending in a newline. False when the game has gone.
    bool send(const std::string& lines);
    // Waits until `file` holds a whole JSON object (a dump); nothing when the
    // game ends first or `seconds` pass (the reason in error).
    std::optional<Json> awaitDump(const std::filesystem::path& file, double seconds, std::string& error);
    // Sends SIGKILL and reaps the process.
    void kill();
    // Closes the script and waits for the end: the exit code, or nothing
    // when the game had to be killed after `seconds` or ended by a signal.
    std::optional<int> finish(double seconds);
    bool running();
    // The resident memory of the process in kB (VmRSS), 0 when unknown.
    std::int64_t residentKb() const;
    pid_t pid() const { return pid_; }

  private:
    void closeScript();
    bool reap(bool wait);

    pid_t pid_ = -1;
    int script_ = -1;
    int status_ = 0;
};

}  // namespace kelvarro::soak
