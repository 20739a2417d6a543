/*
 * Judges what a run of the game leaves behind: its spin trace, its JSON files, its dumps and the
 * coins that came in between two readings. A trace is read on from where the last reading stopped,
 * and each line's grid is evaluated again by the slot rules and held against the sum written
 * beside it. The board watch keeps its clock from one call to the next in the game time of the
 * dumps, so it needs them in order and a fresh watch for each run. Problems come back as text, and
 * only the trace reader puts them on the ledger itself.
 */
#include "tools/soak/MonkeyChecks.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "core/GlobalVariable.h"
#include "core/Log.h"
#include "lobby/FreeCoins.h"
#include "rules/Evaluation.h"
#include "rules/SlotRule.h"

namespace kelvarro::soak {

namespace fs = std::filesystem;

namespace {

constexpr double kDeadLimitMs = 10'000;      // Spin is live this soon once nothing is in the way
constexpr double kInFlightLimitMs = 40'000;  // the longest a spin with its features and jackpot takes

// The machine a trace line is of: the title machine's lines name their super
// symbols, the jaguar's grid has five rows.
MachineId machineOf(const Json& line) {
    if (line.contains("superCount"))
        return MachineId::Pirate;
    return line.at("grid").size() == 5 ? MachineId::Jaguar : MachineId::Deer;
}

}  // namespace

std::string checkTraceLine(const Json& line, std::int64_t expectedN) {
    if (!line.is_object() || !line.contains("n") || !line.contains("grid") || !line.contains("lineSum"))
        return fmt::format("a trace line without n, grid and lineSum: {:.200}", line.dump());
    // The number is checked before the grid, so a lost, doubled or swapped line is named as such.
    if (line.at("n") != expectedN)
        return fmt::format("trace line n={} where n={} was next", line.at("n").dump(), expectedN);
    const MachineId machine = machineOf(line);
    SlotRule rule = makeSlotRule(machine);
    const Json& rows = line.at("grid");
    if (static_cast<int>(rows.size()) != rule.endingFrameIndex.rows())
        return fmt::format("trace line n={}: a grid of {} rows", expectedN, rows.size());
    // The rule counts rows and columns from 1 and JSON arrays from 0: row 1, column 1 takes
    // rows[0][0].
    for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
        for (int column = 1; column <= kColumns; ++column)
            rule.endingFrameIndex.at(column, row) = rows.at(row - 1).at(column - 1).get<int>();
    }
    const int lineSum = evaluateLines(rule, Log::silent());
    const int traced = line.at("lineSum").get<int>();
    // A deer spin of a fire sequence that still owes re-spins is not evaluated.
    const bool unevaluated = machine == MachineId::Deer && traced == 0 && line.at("winningLineIndex").empty();
    // A deer line with lineSum 0 and no winning line passes even if its grid would pay; a 0 beside
    // a winning line does not.
    if (traced != lineSum && !unevaluated)
        return fmt::format("trace line n={} ({}): lineSum {} but its grid evaluates to {}", expectedN,
                           shortName(machine), traced, lineSum);
    return {};
}

void TraceWatch::read(Ledger& ledger, const std::string& where) {
    std::ifstream in(file_, std::ios::binary);
    if (!in)
        return;  // none yet: no spin was played
    in.seekg(static_cast<std::streamoff>(offset_));
    for (std::string text; std::getline(in, text);) {
        // The file ended before a newline came. offset_ has not moved, so the next call reads this
        // line again from its start.
        if (in.eof())
            break;  // a line still being written
        // The newline that getline drops counts too: a line of 120 bytes moves the offset by 121.
        // The file is opened as binary to keep this count exact.
        offset_ += text.size() + 1;
        const Json line = Json::parse(text, nullptr, false);
        const std::string problem = line.is_discarded()
                                        ? "a trace line that is not JSON: " + text.substr(0, 200)
                                        : checkTraceLine(line, next_);
        if (!problem.empty())
            ledger.fail(where, problem);
        // A line that failed still uses up its number, so one spoilt line does not make the good
        // ones after it fail.
        ++next_;
    }
}

bool isCreditOutsideSpins(std::int64_t coins) {
    // Built once, on the first call. The set drops duplicates and sorts, and the binary search
    // below relies on that order.
    static const std::vector<std::int64_t> amounts = [] {
        std::set<std::int64_t> all{GlobalVariable::vungleMenupageBonusAmount, GlobalVariable::newGameBonus};
        for (int level = 1; level <= 200; ++level) {
            all.insert(FreeCoins::freeBonusAmount(level));
            all.insert(FreeCoins::menuBonusAmount(level));
        }
        all.insert(GlobalVariable::coinsBuyAmount.begin(), GlobalVariable::coinsBuyAmount.end());
        return std::vector<std::int64_t>(all.begin(), all.end());
    }();
    const auto known = [&](std::int64_t c) { return std::binary_search(amounts.begin(), amounts.end(), c); };
    if (known(coins))
        return true;
    // Two credits, or two and a known third, with repeats allowed. If 100 and 500 were amounts,
    // 700 would pass as 100 + 100 with 500 left over.
    for (std::int64_t a : amounts) {
        for (std::int64_t b : amounts) {
            if (a + b == coins || (coins - a - b > 0 && known(coins - a - b)))
                return true;
        }
    }
    return false;
}

std::vector<std::string> undecodableFiles(const fs::path& folder) {
    std::vector<std::string> problems;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop, and so no problems,
    // instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const fs::path& file = entry.path();
        if (file.extension() != ".json")
            continue;  // backups and a save's temporary file are not the record
        std::ifstream in(file, std::ios::binary);
        const Json json = Json::parse(in, nullptr, false);
        if (json.is_discarded())
            problems.push_back(file.filename().string() + " does not decode");
    }
    return problems;
}

std::string StuckWatch::look(const Json& dump) {
    const Json state = dump.value("state", Json::object());
    const double now = dump.value("timeMs", 0.0);
    const bool board = state.is_object() && state.contains("phase") && state.contains("spinsPlayed");
    const bool covered = !dump.value("overlay", Json()).is_null() || !dump.value("alert", Json()).is_null() ||
                         !dump.value(Json::json_pointer("/services/onScreen"), Json()).is_null();
    // Time spent off a board, under something or with the drawer open is not held against the
    // board: -1 stops the clock, and it starts afresh later.
    if (!board || covered || state.value("drawerOpen", false)) {
        since_ = -1;
        return {};
    }
    const std::int64_t spins = state.value("spinsPlayed", std::int64_t{0});
    const std::string phase = state.value("phase", "");
    // A spin or its chain in flight may take a while; at rest Spin must answer.
    const bool inFlight = phase == "spinning" || phase == "follow-up" || phase == "jackpot" ||
                          phase == "pressing" || state.value("isAutospin", false) ||
                          state.value("isFreespin", false) || state.value("isSuperSpin", false);
    // A new spin count is a sign of life in any phase. spins_ starts at -1, so the first look at a
    // board finds it live.
    bool live = spins != spins_;
    for (const Json& button : dump.value("buttons", Json::array())) {
        live |= !inFlight && button.value("id", "") == "Spin" && button.value("visible", false) &&
                button.value("enabled", false);
    }
    spins_ = spins;
    if (live) {
        since_ = -1;
        return {};
    }
    // The clock starts at the first dead look, not at the last live one. At rest, dead since 3000,
    // the board still passes at 13000 and is reported at 13001.
    if (since_ < 0)
        since_ = now;
    const double limit = inFlight ? kInFlightLimitMs : kDeadLimitMs;
    if (now - since_ <= limit)
        return {};
    // Starting over here reports a lasting standstill once per limit and not at every look.
    since_ = -1;
    return fmt::format("the {} board has stood dead for more than {} s of game time in phase {}",
                       state.value("machine", "?"), limit / 1000, phase);
}

}  // namespace kelvarro::soak
