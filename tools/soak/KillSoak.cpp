#include "tools/soak/KillSoak.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <thread>
#include <vector>

#include "tools/soak/Table.h"

namespace kelvarro::soak {

namespace {

using Clock = std::chrono::steady_clock;

struct Tally {
    int kills = 0, atVirtual = 0, atReal = 0, restarts = 0, inSave = 0, creditOwed = 0;
    int owedHere = 0, owedElsewhere = 0;  // restarts after a kill mid-spin: on its board, or on another
    std::string owedBoard;                // the board of the spin the last kill left under way
    std::map<std::string, int> fell;      // where the kills fell
    std::map<std::string, int> machines;
};

std::string shortName(const std::string& scene) {
    std::string name = scene.substr(std::string("SceneBoard").size());
    name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return name;
}

// Plays in autospin until `atMs` of game time, checking the folder between
// steps; the game then stands still at that moment. `dump` is the last one.
bool playUntil(Session& session, GameProcess& game, Json dump, std::int64_t atMs, const std::string& where) {
    constexpr std::int64_t kStepMs = 10'000;  // short enough that no record leaves the file unread
    for (std::int64_t t = 0; t < atMs;) {
        const std::int64_t span = std::min(kStepMs, atMs - t);
        const bool hold = span >= kAutospinMs && readyToSpin(dump);
        const std::int64_t wait = hold ? span - kAutospinMs : span;
        auto next =
            session.step(game, (hold ? kAutospin : "") + (wait ? fmt::format("wait {}\n", wait) : ""), where);
        if (!next)
            return false;
        dump = std::move(*next);
        t += span;
        if (t < atMs)
            session.check(fmt::format("{}, at {} ms", where, t), false, true);
    }
    return true;
}

// Starts autospin (once what the start plays on its own is done), lets the
// game run through a long wait as fast as it can and returns after `ms` of
// real time, reading the recall file all along.
bool playRealTime(Session& session, GameProcess& game, Json dump, std::int64_t ms, const std::string& where) {
    for (int k = 0;
         k < 40 && !readyToSpin(dump) && !dump.value(Json::json_pointer("/state/isAutospin"), false); ++k) {
        auto next = session.step(game, "wait 3000\n", where + ", before autospin");
        if (!next)
            return false;
        dump = std::move(*next);
    }
    game.send((readyToSpin(dump) ? kAutospin : std::string()) + "wait 3600000\n");
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        session.glance(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void noteWhereItFell(Tally& tally, const FolderReading& reading) {
    if (reading.saveLeftBehind)
        ++tally.inSave;
    if (reading.settings->pendingCredit.get() > 0)
        ++tally.creditOwed;
    if (!reading.spin) {
        ++tally.fell["at rest"];
        return;
    }
    tally.owedBoard = std::string(sceneName(reading.spin->machine));
    const std::string& kind = reading.spin->kind;
    const char* what = kind == "free" ? "a free spin" : kind == "respin" ? "a re-spin" : "a paid spin";
    ++tally.fell[fmt::format("{}, stage {}", what, reading.spin->stage)];
}

// The board a run starts on: the machines in turn; after a kill mid-spin,
// half the time the board of that spin, which then plays what it still owes
// (on another board the start plays it out at once).
std::string boardToStart(Session& session, Tally& tally, int index) {
    std::string scene = kMachines[index % 3];
    if (!tally.owedBoard.empty()) {
        if (session.rng().below(2) == 0)
            scene = tally.owedBoard;
        ++(scene == tally.owedBoard ? tally.owedHere : tally.owedElsewhere);
        tally.owedBoard.clear();
    }
    return scene;
}

void killRun(Session& session, Tally& tally, int index, bool atVirtual, const KillOptions& options) {
    const std::string scene = boardToStart(session, tally, index);
    const std::int64_t at = atVirtual ? between(session.rng(), 0, options.longestVirtualMs)
                                      : between(session.rng(), 10, options.longestRealMs);
    const std::string where = fmt::format("kill {} ({}, {} {} ms)", index + 1, shortName(scene),
                                          atVirtual ? "at game time" : "after real", at);
    const bool restart = index > 0;
    GameProcess game;
    if (!session.start(game, scene, where))
        return;
    tally.restarts += restart;
    const auto dump = session.step(game, "", where + ", at the start");
    if (!dump)
        return;
    session.check(where + ", at the start", false, restart);
    if (atVirtual)
        playUntil(session, game, *dump, at, where);
    else
        playRealTime(session, game, *dump, at, where);
    if (!game.running()) {
        session.ledger().fail(where, "the game ended before the kill");
        return;
    }
    game.kill();
    ++tally.kills;
    ++(atVirtual ? tally.atVirtual : tally.atReal);
    ++tally.machines[shortName(scene)];
    if (const auto reading = session.check(where + ", after the kill", true, restart))
        noteWhereItFell(tally, *reading);
}

// A last start plays out what the last kill left owed, then quits at rest.
void lastStart(Session& session, Tally& tally) {
    const std::string where = "the last start";
    GameProcess game;
    if (!session.start(game, tally.owedBoard.empty() ? kMachines[0] : tally.owedBoard, where))
        return;
    ++tally.restarts;
    for (int k = 0; k < 60; ++k) {
        const auto dump = session.step(game, k ? "wait 5000\n" : "", where);
        if (!dump)
            return;
        const auto reading = session.check(fmt::format("{}, at {} ms", where, 5000 * k), false, true);
        const Json state = dump->value("state", Json::object());
        if (reading && !reading->spin && !(state.is_object() && state.value("isFreespin", false)))
            break;
    }
    game.send("quit\n");
    if (game.finish(session.options().stepSeconds) != 0)
        session.ledger().fail(where, "the game did not quit with exit code 0");
    session.check(where + ", after it quit", false, true);
    session.ledger().checkOwedSettled(where);
}

std::vector<Row> tableRows(const Session& session, const Tally& tally) {
    std::string machines;
    for (const auto& [name, count] : tally.machines)
        machines += fmt::format("{}{} {}", machines.empty() ? "" : ", ", name, count);
    std::vector<Row> rows = {
        {"kills (SIGKILL)", fmt::format("{} ({} at virtual moments, {} at real-time moments; {})",
                                        tally.kills, tally.atVirtual, tally.atReal, machines)},
        {"restarts", fmt::format("{} ({} after a kill mid-spin on its board, {} on another board)",
                                 tally.restarts, tally.owedHere, tally.owedElsewhere)},
        {"resumes (records marked resumed, after a restart)", fmt::format("{}", session.ledger().resumed())},
    };
    for (const auto& [what, count] : tally.fell)
        rows.push_back({"  kills fell: " + what, fmt::format("{}", count)});
    rows.push_back({"  kills mid-spin after it went on record (the start only clears it)",
                    fmt::format("{}", session.ledger().killedOnRecord())});
    rows.push_back({"  kills with a gradual credit owed", fmt::format("{}", tally.creditOwed)});
    rows.push_back({"  kills inside a save (its temporary file left)", fmt::format("{}", tally.inSave)});
    rows.push_back({"alerts answered, ads closed",
                    fmt::format("{}, {}", session.alertsAnswered(), session.coversClosed())});
    for (Row& row : ledgerRows(session.ledger(), session.recallInUse(), session.elapsedSeconds()))
        rows.push_back(std::move(row));
    return rows;
}

}  // namespace

int runKillSoak(Session& session, const KillOptions& options) {
    // Half the kills at virtual moments, half at real-time ones, in a shuffled order.
    std::vector<char> atVirtual(static_cast<std::size_t>(options.kills), false);
    std::fill(atVirtual.begin(), atVirtual.begin() + options.kills / 2, true);
    for (std::size_t i = atVirtual.size(); i > 1; --i)
        std::swap(atVirtual[i - 1], atVirtual[session.rng().below(static_cast<std::uint32_t>(i))]);
    Tally tally;
    for (int i = 0; i < options.kills; ++i) {
        killRun(session, tally, i, atVirtual[static_cast<std::size_t>(i)] != 0, options);
        if ((i + 1) % 10 == 0)
            std::cerr << fmt::format("kelvarro-soak: {} kills, {} failures so far\n", i + 1,
                                     session.ledger().failures().size());
    }
    lastStart(session, tally);
    printTable(std::cout, fmt::format("kill soak, seed {}", session.options().seed),
               tableRows(session, tally));
    printFailures(std::cout, session.ledger());
    return session.ledger().failures().empty() ? 0 : 1;
}

}  // namespace kelvarro::soak
