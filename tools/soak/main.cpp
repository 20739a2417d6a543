// kelvarro-soak: the real game, headless, killed and started again (the
// default), played long without kills (--long), or played like a careless
// person (`monkey`); the player's coins are checked against the game's
// recall records all along.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tools/soak/KillSoak.h"
#include "tools/soak/LongSoak.h"
#include "tools/soak/MonkeySoak.h"

namespace {

// Exit code for a bad command line, a game that can't be run or a failed prepare; otherwise the
// chosen soak's own result is returned.
constexpr int kBadInput = 2;

}  // namespace

int main(int argc, char** argv) {
    using namespace kelvarro::soak;
    CLI::App cli{"Kill-and-restart soak of the Kelvarro game"};
    SessionOptions session;
    // Defaults go in before the options are declared, because capture_default_str copies the
    // current value into the help text at that moment.
    session.binary = KELVARRO_SOAK_GAME;
    session.work = KELVARRO_SOAK_WORK;
    KillOptions kills;
    LongOptions longer;
    bool longSoak = false;
    // Options are bound by reference: parse writes straight into these structs, so they hold the
    // user's choices only once it has returned.
    cli.add_option("--game", session.binary, "the game binary")->capture_default_str();
    cli.add_option("--work", session.work, "the soak's folder (its data/ is made afresh)")
        ->capture_default_str();
    cli.add_option("--seed", session.seed, "seed of the soak's own random choices")->capture_default_str();
    cli.add_option("--coins", session.coins, "the player's coins at the start")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1'000'000'000'000'000}))
        ->capture_default_str();
    cli.add_option("--kills", kills.kills, "kills in all, spread over the machines")
        ->check(CLI::Range(1, 100'000))
        ->capture_default_str();
    cli.add_flag("--long", longSoak, "play many spins a machine without kills, and watch the memory");
    cli.add_option("--spins", longer.spins, "with --long: paid spins a machine")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{10'000'000}))
        ->capture_default_str();
    MonkeyOptions monkey;
    CLI::App* monkeyCommand = cli.add_subcommand(
        "monkey", "play like a careless person: any press at any moment, kills at random moments");
    monkeyCommand->add_option("--actions", monkey.actions, "actions in all")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{10'000'000}))
        ->capture_default_str();
    // The lower bound is 2, so a kill on every action can't be asked for.
    monkeyCommand->add_option("--kill-one-in", monkey.killOneIn, "a SIGKILL once in this many actions")
        ->check(CLI::Range(2, 1'000'000))
        ->capture_default_str();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help also arrives here as a ParseError. exit prints the right text and gives 0 for
        // help, which is kept; the library's various error codes all become kBadInput.
        const int code = cli.exit(e);
        return code == 0 ? 0 : kBadInput;
    }
    // access takes the string as a path and doesn't search PATH, so a bare file name means one in
    // the current folder.
    if (access(session.binary.c_str(), X_OK) != 0) {
        std::cerr << "kelvarro-soak: the game " << session.binary
                  << " is not there to run (build it first)\n";
        return kBadInput;
    }
    signal(SIGPIPE, SIG_IGN);  // a game that dies shows as a failed write, not as the soak's end
    // Set before any soak starts, so that processes launched from here inherit SDL's dummy drivers
    // and need neither a display nor a sound device. The 1 overwrites values already in the
    // environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    // endl flushes, so the seed and the log's path are visible even if the run is later cut short.
    std::cout << "kelvarro-soak: seed " << session.seed << ", game " << session.binary << ", folder "
              << (session.work / "data").string() << ", its log " << (session.work / "game.log").string()
              << std::endl;
    Session soak(session);
    std::string error;
    if (!soak.prepare(error)) {
        std::cerr << "kelvarro-soak: " << error << '\n';
        return kBadInput;
    }
    // The subcommand is tested first, so `--long monkey` runs the monkey soak and the flag has no
    // effect.
    if (monkeyCommand->parsed())
        return runMonkeySoak(soak, monkey);
    return longSoak ? runLongSoak(soak, longer) : runKillSoak(soak, kills);
}
