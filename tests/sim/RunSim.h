/*
 * Lets tests use the simulator as a user would, through a shell. The arguments are pasted into the
 * command line unescaped, so callers quote whatever the shell would split, such as a grid with
 * semicolons.
 */
#pragma once
// Runs the simulator binary of this build: stdout captured, stderr dropped.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace kelvarro::sim::testing {

// exitCode is -1 when the pipe could not be opened or the shell did not exit normally.
struct Command {
    int exitCode;
    std::string out;
};

inline Command runSim(const std::string& arguments) {
    const std::string line = std::string(KELVARRO_SIM_BINARY) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    Command result{-1, {}};
    if (!pipe)
        return result;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        result.out += buffer.data();
    // pclose waits for the child, so the output is read to its end first; a child blocked on a
    // full pipe would not finish.
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace kelvarro::sim::testing
