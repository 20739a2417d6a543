#pragma once
// The soak's ledger: every recall record the game wrote, kept by n across
// runs (the file itself keeps only the last few), and the checks that tie
// each record to its own parts, to the record before it and to the account.
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelvarro::soak {

using Json = nlohmann::json;

struct Failure {
    std::string where;  // the run and moment, e.g. "kill 12 (jaguar), after the kill"
    std::string detail;
};

class Ledger {
  public:
    // The balance of the account before its first recorded spin.
    explicit Ledger(std::int64_t openingBalance) : opening_(openingBalance) {}

    // One reading of the recall file, oldest first. Records seen before must
    // read the same; new ones are checked and kept. `afterRestart` marks
    // readings taken after a run was killed, where resumed records count.
    void absorb(const std::vector<Json>& records, const std::string& where, bool afterRestart);
    // No spin under way: the balance (coins plus credit owed) is the last
    // record's balanceAfter, and the settings' count of spins numbered for
    // the record (when there is one) is its n.
    void checkAtRest(std::int64_t balance, std::optional<std::int64_t> numbered, const std::string& where);
    // A spin under way, with its draft record ("recall" of spinInProgress),
    // numbered as the settings count. `killed` marks a draft left by a kill:
    // its spin must come back on record, resumed.
    void checkUnderWay(const Json& draft, std::optional<std::int64_t> numbered, const std::string& where,
                       bool killed);
    // Spins a kill left under way that never came back on record.
    void checkOwedSettled(const std::string& where);

    // A failure is told once, where it was first seen, however often later readings see it again.
    void fail(const std::string& where, const std::string& detail) {
        if (told_.insert(detail).second)
            failures_.push_back({where, detail});
    }

    // Coins may also arrive outside spins (free coins, a video, a purchase):
    // a balance above the expected one by an amount this accepts counts as
    // such a credit, and what follows is held to the balance with it. Without
    // it (the default) every difference is a failure.
    void acceptCreditsOutsideSpins(std::function<bool(std::int64_t)> explains) {
        explains_ = std::move(explains);
    }
    std::int64_t creditsOutside() const { return creditsOutside_; }
    std::int64_t coinsOutside() const { return coinsOutside_; }

    const std::vector<Failure>& failures() const { return failures_; }
    std::int64_t records() const { return static_cast<std::int64_t>(byNumber_.size()); }
    std::int64_t lastNumber() const { return byNumber_.empty() ? 0 : byNumber_.rbegin()->first; }
    std::int64_t resumed() const { return resumed_; }
    std::int64_t unseen() const { return unseen_; }
    // Kills that fell after a spin went on record but before its settings' save.
    std::int64_t killedOnRecord() const { return killedOnRecord_; }
    std::int64_t balanceChecks() const { return balanceChecks_; }
    std::int64_t coinsChecked() const { return coinsChecked_; }  // sum of |win| over the records

  private:
    bool checkOwn(const Json& record, const std::string& where);
    void keep(const Json& record, const std::string& where, bool afterRestart, bool fileFull);
    std::int64_t balanceAfterLast() const;
    // Whether `found` where `expected` was is a credit outside spins (then taken into the expectation).
    bool creditExplains(std::int64_t found, std::int64_t expected);

    std::int64_t opening_;
    std::map<std::int64_t, Json> byNumber_;
    std::map<std::int64_t, std::string> owed_;  // n left under way by a kill -> where
    std::vector<Failure> failures_;
    std::set<std::string> told_;
    std::int64_t resumed_ = 0;
    std::int64_t unseen_ = 0;
    std::int64_t killedOnRecord_ = 0;
    std::int64_t balanceChecks_ = 0;
    std::int64_t coinsChecked_ = 0;
    std::function<bool(std::int64_t)> explains_;
    std::int64_t outside_ = 0;  // coins credited outside spins since the last record
    std::int64_t creditsOutside_ = 0, coinsOutside_ = 0;
};

}  // namespace kelvarro::soak
