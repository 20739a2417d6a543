#pragma once

#include <string>
#include <vector>

namespace kelvarro::assetgen {

// Result of running a child program: its exit status and everything it wrote to stdout.
struct ProcessResult {
    int status = -1;  // exit code, or -1 when the program could not be started or was killed
    std::string output;
};

// Runs argv[0] (looked up on PATH) with the given arguments, without a shell, and collects its
// stdout. Its stderr goes to ours so that its messages reach the build log.
ProcessResult runCapture(const std::vector<std::string>& argv);

}  // namespace kelvarro::assetgen
