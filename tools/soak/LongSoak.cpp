#include "tools/soak/LongSoak.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "tools/soak/Table.h"

namespace kelvarro::soak {

namespace {

using Clock = std::chrono::steady_clock;

// A step of game time between readings: too short for ten spins, so no record leaves the file unread.
constexpr std::int64_t kStepMs = 15'000;
// A run's script may wait a day of game time at the most: a run stops an
// hour short of it (time to end at rest), and the next run goes on.
constexpr std::int64_t kRunMs = 23LL * 60 * 60 * 1000;
// Announcements and ads take a while, but never this long without a spin.
constexpr std::int64_t kStallMs = 5 * 60 * 1000;

// Resident memory of a run: early, after the warm-up, half way and at the end.
struct Memory {
    std::int64_t earlyKb = 0, earlySpin = 0, startKb = 0, startSpin = 0, halfKb = 0, halfSpin = 0;
    std::int64_t endKb = 0, endSpin = 0;
    double growth() const { return startKb ? static_cast<double>(endKb - startKb) / startKb : 0; }

    // A figure after `spins` paid spins; the run began at `first`, and goes until `target`.
    void note(std::int64_t kb, std::int64_t spins, std::int64_t first, std::int64_t target,
              const LongOptions& options) {
        const auto at = [&](std::int64_t& figure, std::int64_t& spin, std::int64_t after) {
            if (!figure && spins - first >= after) {
                figure = kb;
                spin = spins;
            }
        };
        at(earlyKb, earlySpin, options.earlySpins);
        at(startKb, startSpin, options.warmUpSpins);
        at(halfKb, halfSpin, std::max(options.warmUpSpins, (target - first) / 2));
        endKb = kb;
        endSpin = spins;
    }
};

struct MachinePlay {
    std::string scene;
    std::int64_t spins = 0;
    int runs = 0;
    std::vector<Memory> memory;  // one a run
    double seconds = 0;
};

std::int64_t paidSpins(const Json& dump, const std::string& scene) {
    return dump.value(Json::json_pointer("/settings/totalSpinTimes/" + scene), std::int64_t{0});
}

// Spins of every kind the board has played this run: they go on through free spins too.
std::int64_t allSpins(const Json& dump) {
    return dump.value(Json::json_pointer("/state/spinsPlayed"), std::int64_t{0});
}

bool stillPlaying(const Json& dump) {
    const Json state = dump.value("state", Json::object());
    return state.is_object() && (state.value("isFreespin", false) || state.value("isAutospin", false));
}

// Stops autospin (its picture answers the Space key), lets the spin under
// way and its free spins end, and quits.
void endAtRest(Session& session, GameProcess& game, Json dump, const std::string& where) {
    for (int k = 0; k < 60; ++k) {
        const bool autospin = dump.value(Json::json_pointer("/state/isAutospin"), false);
        const bool stop =
            autospin && dump.value("overlay", Json()).is_null() && dump.value("alert", Json()).is_null();
        auto next = session.step(game, stop ? "key Space\nwait 5000\n" : "wait 5000\n", where + ", ending");
        if (!next)
            return;
        dump = std::move(*next);
        const auto reading = session.check(where + ", ending", false, false);
        if (reading && !reading->spin && !stillPlaying(dump))
            break;
    }
    game.send("quit\n");
    if (game.finish(session.options().stepSeconds) != 0)
        session.ledger().fail(where, "the game did not quit with exit code 0");
    session.check(where + ", after it quit", true, false);
}

// One run of the game on the machine, until the spins are played or its day is out.
bool playRun(Session& session, MachinePlay& play, const LongOptions& options,
             std::optional<std::int64_t>& base) {
    const std::string where = fmt::format("{} run {}", play.scene, ++play.runs);
    GameProcess game;
    if (!session.start(game, play.scene, where))
        return false;
    auto dump = session.step(game, "", where + ", at the start");
    if (!dump)
        return false;
    if (!base)
        base = paidSpins(*dump, play.scene);
    const std::int64_t first = play.spins;
    Memory memory;
    std::int64_t stalled = 0, played = allSpins(*dump);  // steps without a spin of any kind
    for (std::int64_t t = 0; play.spins < options.spins && t + kStepMs <= kRunMs; t += kStepMs) {
        const bool hold = readyToSpin(*dump);
        dump = session.step(
            game, fmt::format("{}wait {}\n", hold ? kAutospin : "", kStepMs - (hold ? kAutospinMs : 0)),
            where);
        if (!dump)
            return false;
        const std::int64_t before = play.spins;
        play.spins = paidSpins(*dump, play.scene) - *base;
        session.check(fmt::format("{}, after spin {}", where, play.spins), false, false);
        stalled = allSpins(*dump) > played ? 0 : stalled + 1;
        played = allSpins(*dump);
        if (stalled * kStepMs > kStallMs) {
            session.ledger().fail(where,
                                  fmt::format("no spin for {} s of game time after paid spin {}: the board "
                                              "stands still; the run is killed",
                                              kStallMs / 1000, play.spins));
            game.kill();
            session.check(where + ", killed where it stood still", true, false);
            return false;
        }
        memory.note(game.residentKb(), play.spins, first, options.spins, options);
        if (play.spins / 1000 > before / 1000)
            std::cerr << fmt::format("kelvarro-soak: {} {} spins, {} failures so far\n", play.scene,
                                     play.spins, session.ledger().failures().size());
    }
    endAtRest(session, game, *dump, where);
    if (memory.earlyKb)
        play.memory.push_back(memory);
    if (memory.startKb) {
        if (memory.growth() > options.growthLimit) {
            session.ledger().fail(
                where, fmt::format("resident memory grew {:.1f} %: {} kB after spin {}, {} kB after spin {}",
                                   100 * memory.growth(), memory.startKb, memory.startSpin, memory.endKb,
                                   memory.endSpin));
        }
    }
    return true;
}

std::string memoryText(const Memory& m) {
    const auto mb = [](std::int64_t kb) { return kb / 1024.0; };
    std::string text = fmt::format("{:.1f} MB after spin {}", mb(m.earlyKb), m.earlySpin);
    if (!m.startKb)
        return text + fmt::format(", {:.1f} MB after spin {} (no warm figure)", mb(m.endKb), m.endSpin);
    return text + fmt::format(
                      ", {:.1f} MB after spin {} (warm), {:.1f} MB after spin {}, {:.1f} MB after spin {} "
                      "({:+.1f} % since warm)",
                      mb(m.startKb), m.startSpin, mb(m.halfKb), m.halfSpin, mb(m.endKb), m.endSpin,
                      100 * m.growth());
}

std::vector<Row> machineRows(const MachinePlay& play) {
    std::string memory;
    for (const Memory& m : play.memory)
        memory += (memory.empty() ? "" : "; ") + memoryText(m);
    return {
        {play.scene + ": paid spins", fmt::format("{} in {} run(s)", play.spins, play.runs)},
        {play.scene + ": resident memory", memory.empty() ? "not measured (too few spins)" : memory},
        {play.scene + ": wall time", wallTime(play.seconds)},
    };
}

}  // namespace

int runLongSoak(Session& session, const LongOptions& options) {
    std::vector<Row> rows;
    for (const char* scene : kMachines) {
        MachinePlay play;
        play.scene = scene;
        const auto began = Clock::now();
        std::optional<std::int64_t> base;
        while (play.spins < options.spins && playRun(session, play, options, base)) {
        }
        play.seconds = std::chrono::duration<double>(Clock::now() - began).count();
        for (Row& row : machineRows(play))
            rows.push_back(std::move(row));
    }
    session.ledger().checkOwedSettled("the end of the long soak");
    rows.push_back({"alerts answered, ads closed",
                    fmt::format("{}, {}", session.alertsAnswered(), session.coversClosed())});
    for (Row& row : ledgerRows(session.ledger(), session.recallInUse(), session.elapsedSeconds()))
        rows.push_back(std::move(row));
    printTable(
        std::cout,
        fmt::format("long soak, {} paid spins a machine, seed {}", options.spins, session.options().seed),
        rows);
    printFailures(std::cout, session.ledger());
    return session.ledger().failures().empty() ? 0 : 1;
}

}  // namespace kelvarro::soak
