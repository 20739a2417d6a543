/*
 * Runs the game as a child process, feeds it a script through a pipe on its standard input, and
 * watches for its dump files and its end. start sets pid_ and script_, which the other methods
 * work on; send and awaitDump may then alternate until finish or kill. The child's end is noticed
 * only in reap, which stores the exit status and sets pid_ to -1. Waiting is done by polling
 * against a deadline.
 */
#include "tools/soak/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "tools/soak/Folder.h"

extern char** environ;

namespace kelvarro::soak {

namespace {

using Clock = std::chrono::steady_clock;

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

GameProcess::~GameProcess() {
    // Without this a game still running would outlive its owner, and nobody would collect its exit
    // status.
    if (pid_ > 0)
        kill();
    closeScript();
}

bool GameProcess::start(const GameRun& run, std::string& error) {
    int pipeEnds[2];
    // Close-on-exec keeps the child from inheriting the write end. If it held a copy, closing
    // script_ would never give it an end of input.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, run.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // argv holds bare pointers into these strings, so they must stay alive until posix_spawn has
    // returned.
    const std::string seed = std::to_string(run.seed), dataDir = run.dataDir.string(),
                      trace = run.trace.string();
    std::vector<const char*> argv = {run.binary.c_str(), "--headless", "--scene",    run.scene.c_str(),
                                     "--seed",           seed.c_str(), "--data-dir", dataDir.c_str()};
    if (!trace.empty()) {
        argv.push_back("--trace");
        argv.push_back(trace.c_str());
    }
    argv.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid_, run.binary.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy as standard input. Keeping this one open would leave the pipe
    // with a reader after the game has gone.
    close(pipeEnds[0]);
    // posix_spawn returns the error number itself and need not set errno, hence strerror(spawned).
    // pid_ is reset because its value after a failure is unspecified.
    if (spawned != 0) {
        close(pipeEnds[1]);
        pid_ = -1;
        error = "cannot start " + run.binary + ": " + std::strerror(spawned);
        return false;
    }
    script_ = pipeEnds[1];
    return true;
}

bool GameProcess::send(const std::string& lines) {
    std::size_t done = 0;
    while (done < lines.size()) {
        // A pipe may take only part of the text, so done moves on by what was written; a call
        // interrupted by a signal is simply repeated.
        const ssize_t n = write(script_, lines.data() + done, lines.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Returns true once there is no child left to wait for. With wait false it only looks and comes
// straight back.
bool GameProcess::reap(bool wait) {
    if (pid_ <= 0)
        return true;
    const pid_t r = waitpid(pid_, &status_, wait ? 0 : WNOHANG);
    if (r == pid_ || (r < 0 && errno == ECHILD)) {
        // Once collected, the number may be given to another process, so it must not be signalled
        // or waited for again.
        pid_ = -1;
        return true;
    }
    return false;
}

bool GameProcess::running() {
    return !reap(false);
}

std::optional<Json> GameProcess::awaitDump(const std::filesystem::path& file, double seconds,
                                           std::string& error) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // The dump is written as it is made: it counts once it closes as a whole object.
        if (const auto text = readText(file)) {
            Json dump = Json::parse(*text, nullptr, false);
            if (!dump.is_discarded() && dump.is_object())
                return dump;
        }
        // When running() turns false, reap has just filled status_, which the message takes apart
        // into exit code or signal.
        if (!running()) {
            error = "the game ended before it wrote " + file.filename().string() +
                    (WIFEXITED(status_) ? " (exit code " + std::to_string(WEXITSTATUS(status_)) + ")"
                                        : " (signal " + std::to_string(WTERMSIG(status_)) + ")");
            return std::nullopt;
        }
        // Checked after the file has been read, so even a wait of 0 seconds looks once.
        if (Clock::now() > end) {
            error = "no " + file.filename().string() + " after " + std::to_string(static_cast<int>(seconds)) +
                    " s";
            return std::nullopt;
        }
        pause(1);
    }
}

void GameProcess::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        // SIGKILL cannot be caught or ignored, so this blocking wait is for a process already
        // bound to end.
        reap(true);
    }
    closeScript();
}

void GameProcess::closeScript() {
    if (script_ >= 0)
        close(script_);
    // Makes a second call do nothing, as when the destructor follows finish or kill; closing the
    // old number again could hit a descriptor opened since.
    script_ = -1;
}

std::optional<int> GameProcess::finish(double seconds) {
    // Closing the pipe gives the game its end of input, so nothing can be sent after this.
    closeScript();
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (running()) {
        if (Clock::now() > end) {
            kill();
            return std::nullopt;
        }
        pause(5);
    }
    // An end by signal gives nullopt, just as a timeout does; only a normal exit has a code to
    // return.
    if (!WIFEXITED(status_))
        return std::nullopt;
    return WEXITSTATUS(status_);
}

std::int64_t GameProcess::residentKb() const {
    if (pid_ <= 0)
        return 0;
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
        // From "VmRSS:   51200 kB", substr(6) drops the label and stoll skips the blanks and stops
        // at the unit, giving 51200. The result is 0 when there is no process or no such line.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return 0;
}

}  // namespace kelvarro::soak
