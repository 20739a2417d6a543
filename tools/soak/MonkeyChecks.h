#pragma once
// What the monkey soak holds the game to besides the ledger: the spin trace
// of a run (numbered one by one, each line's lineSum the rules' evaluation
// of its grid), a board that never stays dead, the credits that may arrive
// outside spins, and files that all decode.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/soak/Ledger.h"

namespace kelvarro::soak {

// Reads a run's trace as it grows and checks each new line.
class TraceWatch {
  public:
    explicit TraceWatch(std::filesystem::path file) : file_(std::move(file)) {}
    // The complete lines added since the last call, each checked; failures on the ledger.
    void read(Ledger& ledger, const std::string& where);
    std::int64_t lines() const { return next_ - 1; }

  private:
    std::filesystem::path file_;
    std::uintmax_t offset_ = 0;
    std::int64_t next_ = 1;
};

// The problem with one trace line, empty when it holds.
std::string checkTraceLine(const Json& line, std::int64_t expectedN);

// Whether `coins` can be what arrived outside spins between two readings:
// one to three of the game's credits (free coins at any level, a video's
// reward, the new-game bonus, a coin package).
bool isCreditOutsideSpins(std::int64_t coins);

// Every JSON file of the folder that the game writes decodes; the problems found.
std::vector<std::string> undecodableFiles(const std::filesystem::path& folder);

// Watches a board for being dead: with nothing over it and nothing in
// flight, Spin must be live within the limit; in autospin spins must go on.
class StuckWatch {
  public:
    // The problem, once the board has stayed dead too long; empty otherwise.
    std::string look(const Json& dump);

  private:
    double since_ = -1;
    std::int64_t spins_ = -1;
};

}  // namespace kelvarro::soak
