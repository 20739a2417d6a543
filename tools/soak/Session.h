#pragma once
// What both soaks share: the game and its folders, the soak's own random
// choices, the ledger, and the steps of driving a run and checking the
// folder between them.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/Random.h"
#include "tools/soak/Folder.h"
#include "tools/soak/GameProcess.h"
#include "tools/soak/Ledger.h"

namespace kelvarro::soak {

inline constexpr const char* kMachines[] = {"SceneBoardPirate", "SceneBoardJaguar", "SceneBoardDeer"};
// The script line that starts autospin (a long press of Spin), and its game time.
inline constexpr const char* kAutospin = "hold Spin 1100\n";
inline constexpr std::int64_t kAutospinMs = 1100;

// The board rests with its Spin button there to press: no overlay, no alert,
// nothing over the game, no autospin. (A press of Spin under an overlay has no button to find and
// stops the script; a press of a hidden or disabled one is ignored.)
bool readyToSpin(const Json& dump);

struct SessionOptions {
    std::string binary;
    std::filesystem::path work;  // the soak's folder: data/, marks/, game.log
    std::uint64_t seed = 1;
    std::int64_t coins = 100'000'000'000;
    double stepSeconds = 120;  // the longest a step of a run may take in real time
};

class Session {
  public:
    explicit Session(const SessionOptions& options);

    // A fresh data folder: the game makes its record once, then the coins are raised.
    bool prepare(std::string& error);

    // Starts a run on `scene` (writing its spin trace to `trace` when given); a failure is on the ledger.
    bool start(GameProcess& game, const std::string& scene, const std::string& where,
               const std::filesystem::path& trace = {});
    // Sends `lines`, then a dump, and waits for it: the game then stands
    // still until the next lines. What pops up in the dump is answered, unless told not to.
    std::optional<Json> step(GameProcess& game, const std::string& lines, const std::string& where,
                             bool answer = true);
    // Reads and checks the folder: files decode, the recall records, the balance
    // at rest or the spin under way. `killed`: the run was just killed.
    std::optional<FolderReading> check(const std::string& where, bool killed, bool afterRestart);
    // Reads the recall file of a running game into the ledger; a torn reading is let go.
    void glance(bool afterRestart);

    Rng& rng() { return rng_; }
    Ledger& ledger() { return ledger_; }
    const Ledger& ledger() const { return ledger_; }
    const SessionOptions& options() const { return options_; }
    const std::filesystem::path& dataDir() const { return data_; }
    std::int64_t alertsAnswered() const { return alerts_; }
    std::int64_t coversClosed() const { return adsClosed_; }  // ads (and store confirmations) over the game
    // The game keeps a recall (a recall file or a draft record was seen): the balances can be held to it.
    bool recallInUse() const { return recallInUse_; }
    // Holds the balances to the recall from the first reading on, before any record is there.
    void expectRecall() { recallInUse_ = true; }
    double elapsedSeconds() const;

  private:
    SessionOptions options_;
    std::filesystem::path data_, marks_, log_;
    Rng rng_;
    Ledger ledger_;
    // An alert gets its first button, an ad over the game its Close, a store's confirmation its Cancel.
    void answerPopUps(GameProcess& game, const Json& dump, const std::string& where);

    std::int64_t steps_ = 0, alerts_ = 0, adsClosed_ = 0;
    bool recallInUse_ = false;
    std::chrono::steady_clock::time_point began_;
};

// A uniform whole number in [low, high].
std::int64_t between(Rng& rng, std::int64_t low, std::int64_t high);

}  // namespace kelvarro::soak
