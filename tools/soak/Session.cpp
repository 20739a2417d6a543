/*
 * Drives the game with script lines and dumps, and checks its data folder between them. prepare()
 * comes first: it empties the folders, has the game write its own files in a run with only quit,
 * and then sets the coins the ledger starts from. After that, each step sends lines with a dump
 * request and waits for the file, while check() reads the folder and passes records and balance to
 * the ledger. Once a run is under way, failures are gathered on the ledger and the caller gets an
 * empty result.
 */
#include "tools/soak/Session.h"

#include <fmt/format.h>

#include <fstream>
#include <iostream>

namespace kelvarro::soak {

namespace fs = std::filesystem;

std::int64_t between(Rng& rng, std::int64_t low, std::int64_t high) {
    // below(n) gives 0 to n - 1, so the + 1 brings high within reach: for 1 to 6 it is 1 +
    // below(6). high must not be under low, and the count of values must fit 32 bits.
    return low + static_cast<std::int64_t>(rng.below(static_cast<std::uint32_t>(high - low + 1)));
}

namespace {

// What an outside service shows over the game (an ad, a store's confirmation), null when nothing.
Json coverOf(const Json& dump) {
    return dump.value(Json::json_pointer("/services/onScreen"), Json());
}

}  // namespace

bool readyToSpin(const Json& dump) {
    // A key the dump lacks reads as null, the same as nothing being there.
    if (!dump.value("overlay", Json()).is_null() || !dump.value("alert", Json()).is_null() ||
        !coverOf(dump).is_null())
        return false;
    const Json state = dump.value("state", Json::object());
    if (!state.is_object() || state.value("isAutospin", false))
        return false;
    for (const Json& button : dump.value("buttons", Json::array())) {
        if (button.value("id", "") == "Spin" && button.value("visible", false) &&
            button.value("enabled", false))
            return true;
    }
    return false;
}

// The ledger starts from the same coins that prepare() puts into the folder; the two must stay
// equal or the balances will not match.
Session::Session(const SessionOptions& options)
    : options_(options),
      data_(options.work / "data"),
      marks_(options.work / "marks"),
      log_(options.work / "game.log"),
      rng_(options.seed),
      ledger_(options.coins),
      began_(std::chrono::steady_clock::now()) {}

double Session::elapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
}

bool Session::prepare(std::string& error) {
    std::error_code ec;
    fs::remove_all(data_, ec);
    fs::remove_all(marks_, ec);
    // create_directories returns true only for a folder it has made, so an old one that could not
    // be removed stops the soak here too.
    if (!fs::create_directories(data_, ec) || !fs::create_directories(marks_, ec)) {
        error = "cannot make the folders under " + options_.work.string() + ": " + ec.message();
        return false;
    }
    // Emptied once for the whole soak; each start then appends to it.
    std::ofstream(log_, std::ios::trunc).flush();
    GameProcess game;
    if (!start(game, kMachines[0], "the first start"))
        return false;
    game.send("quit\n");
    if (const auto code = game.finish(options_.stepSeconds); code != 0) {
        error = "the game's first start (a run with only quit) did not end with exit code 0; see " +
                log_.string();
        return false;
    }
    // Only now that the game has ended: while running, it could write its own balance over this
    // one.
    return setCoins(data_, options_.coins, error);
}

bool Session::start(GameProcess& game, const std::string& scene, const std::string& where,
                    const fs::path& trace) {
    // Each run gets its own seed, drawn from the soak's generator and so settled by the soak's
    // seed.
    GameRun run{options_.binary, scene, static_cast<std::uint64_t>(between(rng_, 1, 1'000'000'000)),
                data_,           log_,  trace};
    // The stream closes at the end of this statement, so the heading is in the log before the game
    // starts.
    std::ofstream(log_, std::ios::app)
        << fmt::format("==== soak: {} on {}, seed {}\n", where, scene, run.seed);
    std::string error;
    if (!game.start(run, error)) {
        ledger_.fail(where, error);
        return false;
    }
    return true;
}

std::optional<Json> Session::step(GameProcess& game, const std::string& lines, const std::string& where,
                                  bool answer) {
    // A new name for each step, so a late file from an earlier step cannot pass for this one's
    // answer.
    const fs::path file = marks_ / fmt::format("step-{}.json", ++steps_);
    if (!game.send(lines + "dump \"" + file.string() + "\"\n")) {
        ledger_.fail(where, "the game has gone (its script pipe is closed); see " + log_.string());
        return std::nullopt;
    }
    std::string error;
    auto dump = game.awaitDump(file, options_.stepSeconds, error);
    std::error_code ec;
    fs::remove(file, ec);
    if (!dump) {
        ledger_.fail(where, error + "; see " + log_.string());
        return std::nullopt;
    }
    // The answers go out after the dump was taken, so the dump returned still shows the alert or
    // the ad.
    if (answer)
        answerPopUps(game, *dump, where);
    return dump;
}

void Session::answerPopUps(GameProcess& game, const Json& dump, const std::string& where) {
    if (!dump.value("alert", Json()).is_null()) {
        // Only the first five alerts are printed; the count goes on.
        if (alerts_++ < 5)
            std::cerr << "kelvarro-soak: " << where << ": answered the alert " << dump.at("alert").dump()
                      << '\n';
        game.send("alert 1\n");
    }
    // An ad covers the game (autospin goes on beneath it, but keys and presses reach only the ad).
    const Json cover = coverOf(dump);
    // An ad that cannot be closed yet is left alone, and a later step finds it again.
    if (cover.is_object() && cover.value("kind", "") == "ad" && cover.value("closable", false)) {
        ++adsClosed_;
        game.send("tap AdClose\n");
    } else if (cover.is_object() && cover.value("kind", "") == "confirmation") {
        ++adsClosed_;
        game.send("tap StoreCancel\n");
    }
}

void Session::glance(bool afterRestart) {
    const RecallReading reading = readRecall(data_);
    if (reading.error.empty())
        ledger_.absorb(reading.records, "a reading while the game ran", afterRestart);
}

std::optional<FolderReading> Session::check(const std::string& where, bool killed, bool afterRestart) {
    FolderReading reading = readFolder(data_);
    // A missing recall file is fine until a record has been read from it; from then on it is a
    // failure.
    if (!reading.recall.error.empty())
        ledger_.fail(where, reading.recall.error);
    else if (!reading.recall.present && ledger_.records() > 0)
        ledger_.fail(where, std::string(kRecallFile) + " is gone, though records were read from it before");
    // Once true it stays true, so a recall that disappears later does not switch the balance
    // checks off.
    recallInUse_ = recallInUse_ || reading.recall.present || (reading.spin && reading.spin->recall);
    ledger_.absorb(reading.recall.records, where, afterRestart);
    // The records are absorbed by now, but without settings there is no balance to compare, so the
    // caller gets no reading.
    if (!reading.settings) {
        ledger_.fail(where, reading.settingsError);
        return std::nullopt;
    }
    if (!recallInUse_)
        return reading;  // a game without the recall: nothing to hold the balance to
    // With no spin under way the balance must match the records; with one, its draft record is
    // checked instead. A spin without a draft is a failure in itself.
    if (!reading.spin)
        ledger_.checkAtRest(reading.balance(), reading.numbered, where);
    else if (reading.spin->recall)
        ledger_.checkUnderWay(**reading.spin->recall, reading.numbered, where, killed);
    else
        ledger_.fail(where, "the spin under way has no draft record (\"recall\")");
    return reading;
}

}  // namespace kelvarro::soak
