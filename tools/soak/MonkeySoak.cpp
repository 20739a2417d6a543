/*
 * Plays the game by random choices drawn from the session and gathers what goes wrong on its
 * ledger. Each action is chosen from the last dump and sent with a request for the next one; then
 * the folder, the trace and the board are checked. A run that is killed or ends by itself gives
 * way to a new process with its own trace and watches, while the ledger, the tally and the data
 * folder carry on. At the end the last run is let come to rest, and the failures decide the exit
 * code.
 */
#include "tools/soak/MonkeySoak.h"

#include <fmt/format.h>

#include <array>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/soak/MonkeyChecks.h"
#include "tools/soak/Table.h"

namespace kelvarro::soak {

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 15> kKeys{"Space", "Return", "Escape", "Up", "Down", "B", "1", "2",
                                            "3",     "4",      "5",      "P",  "M",    "H", "F1"};
// Where a run starts after a kill: the lobby, or one of the boards.
constexpr std::array<const char*, 4> kStarts{"SceneMenu", "SceneBoardPirate", "SceneBoardJaguar",
                                             "SceneBoardDeer"};
// Board units: the board is 640 x 360 about the centre.
constexpr int kHalfWidth = 320, kHalfHeight = 180;

// Added up over all runs of the soak; a restart does not clear it.
struct Tally {
    std::int64_t actions = 0, kills = 0, restarts = 0, quits = 0;
    std::map<std::string, std::int64_t> kinds;   // actions by kind
    std::map<std::string, std::int64_t> scenes;  // actions taken on each scene and overlay
    std::int64_t traced = 0;                     // trace lines checked
};

// What a tap may press now: the ids of the topmost layer a dump lists (live
// or not), or what covers the game; on a board also its autospin picture.
std::vector<std::string> tapTargets(const Json& dump) {
    // Whatever covers the game comes first: while it is up, neither the overlay nor the scene gets
    // a tap by id.
    const Json cover = dump.value(Json::json_pointer("/services/onScreen"), Json());
    if (cover.is_object()) {
        if (cover.value("kind", "") == "confirmation")
            return {"StoreConfirm", "StoreCancel"};
        // An ad that cannot be closed yet offers just its picture, so no press looks for a Close
        // button that is not there.
        return cover.value("closable", false) ? std::vector<std::string>{"AdClose", "AdPicture"}
                                              : std::vector<std::string>{"AdPicture"};
    }
    // Buttons under an overlay are left out, because a press that finds no button stops the
    // script. Hidden or disabled ones of the top layer stay in; pressing them must do no harm.
    const std::string layer = dump.value("overlay", Json()).is_null() ? "scene" : "overlay";
    std::vector<std::string> ids;
    for (const Json& button : dump.value("buttons", Json::array())) {
        if (button.value("layer", "") == layer)
            ids.push_back(button.value("id", ""));
    }
    if (layer == "scene" && dump.value(Json::json_pointer("/state/isAutospin"), false))
        ids.push_back("SpinAuto");
    return ids;
}

// What the player sees on top: an ad or a store's confirmation, else the overlay, else the scene.
std::string shownOn(const Json& dump) {
    const Json cover = dump.value(Json::json_pointer("/services/onScreen"), Json());
    if (cover.is_object())
        return cover.value("kind", "") == "ad" ? "an ad: " + cover.value("source", "")
                                               : "the store's confirmation";
    // The overlay is a name or null, and with null the current scene is the answer.
    const Json overlay = dump.value("overlay", Json());
    return overlay.is_string() ? overlay.get<std::string>() : dump.value("current", "");
}

// Owns one game process at a time. game_, trace_, stuck_ and dump_ belong to the current run and
// are set anew by startRun; the rest lasts for the whole soak.
class Monkey {
  public:
    Monkey(Session& session, const MonkeyOptions& options) : s_(session), options_(options) {}

    int run() {
        s_.ledger().acceptCreditsOutsideSpins(isCreditOutsideSpins);
        // Must come before the first check: without it, check() returns before looking at the
        // balance until a recall file or a draft record turns up.
        s_.expectRecall();
        if (!startRun(kStarts[0], "the first start"))
            return finish();
        while (tally_.actions < options_.actions) {
            act();
            // A game that has gone is restarted without drawing for a kill. Otherwise one number
            // from 1 to killOneIn is drawn, and a 1 kills.
            if (!game_ || !game_->running())
                restartAfterQuit();
            else if (between(s_.rng(), 1, options_.killOneIn) == 1)
                killAndRestart();
            if (tally_.actions % 1000 == 0)
                std::cerr << fmt::format("kelvarro-soak monkey: {} actions, {} failures so far\n",
                                         tally_.actions, s_.ledger().failures().size());
            // The 51st failure ends the play, but the last run is still brought to rest and the
            // table printed.
            if (s_.ledger().failures().size() > 50)
                break;  // enough to go on with
        }
        endAtRest();
        return finish();
    }

  private:
    std::string where() const { return fmt::format("run {}, action {}", runs_, tally_.actions); }

    bool startRun(const std::string& scene, const std::string& why) {
        game_ = std::make_unique<GameProcess>();
        ++runs_;
        // The watch gets the same path the game is told to write, so runs_ must be raised before
        // both: run 3 uses trace-3.jsonl in each place. Each run needs a new file because the
        // numbering starts at 1 again.
        trace_ = std::make_unique<TraceWatch>(s_.options().work / fmt::format("trace-{}.jsonl", runs_));
        stuck_ = StuckWatch{};
        if (!s_.start(*game_, scene, fmt::format("{} (run {})", why, runs_),
                      s_.options().work / fmt::format("trace-{}.jsonl", runs_)))
            return false;
        // No lines, just a dump to choose the first action from. The false leaves alerts and ads
        // standing, as the monkey deals with them itself.
        auto dump = s_.step(*game_, "", where() + ", at the start", false);
        if (!dump)
            return false;
        dump_ = std::move(*dump);
        // Each run after the first opens a folder that an earlier run left, and the ledger is told
        // so.
        checkAll(runs_ > 1, false);
        return true;
    }

    // One action of a careless player, then the checks.
    void act() {
        ++tally_.actions;
        // Counted before the action, so it goes to the scene the action was taken on and not the
        // one it led to.
        ++tally_.scenes[shownOn(dump_)];
        const std::string lines = chooseAction();
        auto dump = s_.step(*game_, lines, where() + ": " + lines.substr(0, lines.find('\n')), false);
        // step() has already put the failure on the ledger. dump_ keeps the previous state, and
        // run() then looks whether the game still runs.
        if (!dump)
            return;
        dump_ = std::move(*dump);
        checkAll(false, false);
    }

    // One roll from 0 to 99 picks the action, and each test takes what the ones before it left.
    // With targets and Spin there, that is 35 taps on an id, 10 on a place, 13 keys, 5 holds, 4
    // drags, 2 minimises and 31 waits in a hundred. With no targets, rolls under 35 become taps on
    // a place; without Spin, 58 to 62 become drags.
    std::string chooseAction() {
        Rng& rng = s_.rng();
        const Json alert = dump_.value("alert", Json());
        // In four cases of ten the alert is left up and an ordinary action follows, to try what
        // taps and keys do beneath it.
        if (alert.is_object() && rng.below(10) < 6) {
            count("alert answered");
            return fmt::format("alert {}\n",
                               between(rng, 1, static_cast<std::int64_t>(alert.at("buttons").size())));
        }
        const auto roll = rng.below(100);
        const auto targets = tapTargets(dump_);
        if (roll < 35 && !targets.empty()) {
            count("tap an id");
            return fmt::format("press {}\n", targets[rng.below(static_cast<std::uint32_t>(targets.size()))]);
        }
        if (roll < 45) {
            count("tap a place");
            return fmt::format("tapAt {} {}\n", between(rng, -kHalfWidth, kHalfWidth),
                               between(rng, -kHalfHeight, kHalfHeight));
        }
        if (roll < 58) {
            count("key");
            return fmt::format("key {}\n", kKeys[rng.below(kKeys.size())]);
        }
        // The range lies on both sides of the 1100 that kAutospin uses, so holds come shorter and
        // longer than that press.
        if (roll < 63 && std::find(targets.begin(), targets.end(), "Spin") != targets.end()) {
            count("hold Spin");
            return fmt::format("hold Spin {}\n", between(rng, 200, 2000));
        }
        if (roll < 67) {
            count("drag");
            return fmt::format("drag {} {} {} {} {}\n", between(rng, -kHalfWidth, kHalfWidth),
                               between(rng, -kHalfHeight, kHalfHeight), between(rng, -kHalfWidth, kHalfWidth),
                               between(rng, -kHalfHeight, kHalfHeight), between(rng, 50, 600));
        }
        if (roll < 69) {
            count("minimise and restore");
            // Three script lines make one action, and the dump is taken after the window is back.
            return fmt::format("minimise\nwait {}\nrestore\n", between(rng, 0, 3000));
        }
        count("wait");
        return fmt::format("wait {}\n", between(rng, 0, 5000));
    }

    void count(const char* kind) { ++tally_.kinds[kind]; }

    // The checks after an action or a restart: the folder and its files, the
    // trace, at most one spin in flight, no dead board.
    void checkAll(bool afterRestart, bool killed) {
        const std::string at = where();
        const auto reading = s_.check(at, killed, afterRestart);
        for (const std::string& problem : undecodableFiles(s_.dataDir()))
            s_.ledger().fail(at, problem);
        if (trace_)
            trace_->read(s_.ledger(), at);
        // After a kill dump_ still shows the game from before it, so the board is not judged by
        // it. Without a reading there is no spin to compare with.
        if (killed || !reading)
            return;
        const Json state = dump_.value("state", Json::object());
        // Screen and folder must agree: an idle board has settled, and the folder holds no spin
        // under way. A dump without "settled" counts as settled.
        if (state.is_object() && state.value("phase", "") == "idle" &&
            (!state.value("settled", true) || reading->spin)) {
            s_.ledger().fail(at, "the board is at rest with a spin still in flight");
        }
        if (const std::string stuck = stuck_.look(dump_); !stuck.empty())
            s_.ledger().fail(at, stuck);
    }

    void killAndRestart() {
        game_->kill();
        ++tally_.kills;
        tally_.traced += trace_->lines();
        // The folder is checked as the kill left it, before a new process can change it. startRun
        // checks it again once the game is up.
        checkAll(true, true);
        ++tally_.restarts;
        startRun(kStarts[s_.rng().below(kStarts.size())], "a restart after a kill");
    }

    void restartAfterQuit() {
        const std::optional<int> code = game_ ? game_->finish(s_.options().stepSeconds) : std::nullopt;
        // A missing exit code differs from 0 as well, so it is a failure like any other code.
        if (code != 0)
            s_.ledger().fail(where(), "the game ended on its own without exit code 0 (a crash?)");
        ++tally_.quits;
        tally_.traced += trace_ ? trace_->lines() : 0;
        ++tally_.restarts;
        startRun(kStarts[s_.rng().below(kStarts.size())], "a restart after the game ended");
    }

    // The last run is let come to rest and quits.
    void endAtRest() {
        if (!game_ || !game_->running())
            return;
        // At most 60 waits of 5000, ended early by the first reading without a spin. Here step()
        // answers alerts and closes ads, so that none of them holds the game up.
        for (int k = 0; k < 60; ++k) {
            auto dump = s_.step(*game_, "wait 5000\n", where() + ", the end");
            if (!dump)
                return;
            dump_ = std::move(*dump);
            const auto reading = s_.check(where() + ", the end", false, false);
            if (reading && !reading->spin)
                break;
        }
        game_->send("quit\n");
        if (game_->finish(s_.options().stepSeconds) != 0)
            s_.ledger().fail("the end", "the game did not quit with exit code 0");
        tally_.traced += trace_->lines();
        // Read once more after the exit, so that whatever was written on quitting is on the ledger
        // before it is asked about debts still open.
        checkAll(false, false);
        s_.ledger().checkOwedSettled("the end");
    }

    // Also reached when the first start fails; the table then shows no actions, and that failure
    // gives exit code 1.
    int finish() {
        std::vector<Row> rows{{"actions", fmt::format("{}", tally_.actions)}};
        for (const auto& [kind, n] : tally_.kinds)
            rows.push_back({"  " + kind, fmt::format("{}", n)});
        rows.push_back({"scenes visited (actions taken on each)", fmt::format("{}", tally_.scenes.size())});
        for (const auto& [scene, n] : tally_.scenes)
            rows.push_back({"  " + scene, fmt::format("{}", n)});
        rows.push_back({"spins traced and checked", fmt::format("{}", tally_.traced)});
        rows.push_back({"kills (SIGKILL), restarts", fmt::format("{}, {}", tally_.kills, tally_.restarts)});
        rows.push_back(
            {"resumes (records marked resumed, after a restart)", fmt::format("{}", s_.ledger().resumed())});
        rows.push_back({"credits outside spins (coins)",
                        fmt::format("{} ({})", s_.ledger().creditsOutside(), s_.ledger().coinsOutside())});
        for (Row& row : ledgerRows(s_.ledger(), s_.recallInUse(), s_.elapsedSeconds()))
            rows.push_back(std::move(row));
        printTable(std::cout, fmt::format("monkey soak, seed {}", s_.options().seed), rows);
        printFailures(std::cout, s_.ledger());
        return s_.ledger().failures().empty() ? 0 : 1;
    }

    Session& s_;
    MonkeyOptions options_;
    std::unique_ptr<GameProcess> game_;
    std::unique_ptr<TraceWatch> trace_;
    StuckWatch stuck_;
    // The last dump that arrived: actions are chosen from it, and the board checks read it.
    Json dump_;
    Tally tally_;
    int runs_ = 0;
};

}  // namespace

int runMonkeySoak(Session& session, const MonkeyOptions& options) {
    return Monkey(session, options).run();
}

}  // namespace kelvarro::soak
