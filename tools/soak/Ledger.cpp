/*
 * Checks the game's spin records against each other and against the account's balance, keeping
 * them by number across readings. A record is first proved on its own, then tied to the newest one
 * kept: its n must follow on and its balanceBefore must match. The checks at rest and under way
 * compare with that same newest record, so a reading's records have to be absorbed first. A spin
 * cut off by a kill is owed until its resumed record arrives, and what is still owed at the end is
 * a failure. Mismatches are noted through fail and do not stop the soak.
 */
#include "tools/soak/Ledger.h"

#include "core/RecallStore.h"

#include <fmt/format.h>

#include <cstdlib>
#include <optional>

namespace kelvarro::soak {

namespace {

// Gives nothing for a missing key, a fraction type such as 5.0, or a parent that is not an object,
// so a malformed record ends as a reported failure and not as an exception.
std::optional<std::int64_t> whole(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<std::int64_t>();
}

constexpr const char* kAmounts[] = {"n", "balanceBefore", "balanceAfter", "bet", "win"};
constexpr const char* kWinParts[] = {"lines", "superSpin", "freeSpins", "jackpot", "levelUp"};

// Throws when the key is missing, so use it only on records that passed checkOwn or on a key that
// whole() has just found.
std::int64_t get(const Json& record, const char* key) {
    return record.at(key).get<std::int64_t>();
}

}  // namespace

// Returns false only when a number is missing, since later steps read these fields unguarded.
// Wrong sums or an n below 1 are reported but still return true, so the record is kept and the
// numbering goes on from it.
bool Ledger::checkOwn(const Json& record, const std::string& where) {
    const std::string label = whole(record, "n") ? fmt::format("record n={}", get(record, "n")) : "a record";
    for (const char* key : kAmounts) {
        if (!whole(record, key)) {
            fail(where, fmt::format("{} has no whole number \"{}\": {:.200}", label, key, record.dump()));
            return false;
        }
    }
    const Json* parts = record.contains("parts") ? &record.at("parts") : nullptr;
    std::int64_t sum = 0;
    for (const char* key : kWinParts) {
        const auto part = parts ? whole(*parts, key) : std::nullopt;
        if (!part) {
            fail(where, fmt::format("{} has no whole number parts.{}", label, key));
            return false;
        }
        sum += *part;
    }
    const std::int64_t before = get(record, "balanceBefore"), after = get(record, "balanceAfter");
    const std::int64_t bet = get(record, "bet"), win = get(record, "win");
    if (get(record, "n") < 1)
        fail(where, fmt::format("{} has an n below 1", label));
    // With 1000 before, a bet of 50 and a win of 120, balanceAfter must be 1070; 1060 is told as
    // off by -10.
    if (after != before - bet + win) {
        fail(where, fmt::format("{}: balanceAfter {} is not balanceBefore {} - bet {} + win {} (off by {})",
                                label, after, before, bet, win, after - (before - bet + win)));
    }
    if (win != sum)
        fail(where, fmt::format("{}: win {} is not the sum of its parts {} (off by {})", label, win, sum,
                                win - sum));
    return true;
}

// Coins credited since the newest record are added on top, because that record's balanceAfter
// cannot include them.
std::int64_t Ledger::balanceAfterLast() const {
    return (byNumber_.empty() ? opening_ : get(byNumber_.rbegin()->second, "balanceAfter")) + outside_;
}

// Changes the ledger when it returns true. If 1000 was expected, 1500 found and 500 accepted,
// outside_ grows by 500, so the next reading expects 1500 and the credit is not counted twice. A
// balance below the expected one is never explained.
bool Ledger::creditExplains(std::int64_t found, std::int64_t expected) {
    const std::int64_t credit = found - expected;
    if (credit <= 0 || !explains_ || !explains_(credit))
        return false;
    outside_ += credit;
    ++creditsOutside_;
    coinsOutside_ += credit;
    return true;
}

// Expects an n that is not kept yet. The balance is compared only when n directly follows the last
// one; across a gap the balance in between is unknown.
void Ledger::keep(const Json& record, const std::string& where, bool afterRestart, bool fileFull) {
    const std::int64_t n = get(record, "n"), last = lastNumber();
    if (n < last) {
        fail(where, fmt::format("record n={} turns up after record n={}", n, last));
    } else if (n > last + 1 && fileFull) {
        // With 20 as the last number and 24 next, 24 - 20 - 1 = 3 records went unseen.
        unseen_ += n - last - 1;  // they left the full file before a reading caught them
    } else if (n > last + 1) {
        fail(where,
             fmt::format("records n={} to n={} are missing: the recall file starts at n={} and is not full",
                         last + 1, n - 1, n));
    } else {
        ++balanceChecks_;
        const std::int64_t before = get(record, "balanceBefore"), expected = balanceAfterLast();
        if (before != expected && !creditExplains(before, expected)) {
            fail(where,
                 fmt::format("record n={}: balanceBefore {} is not the balance after {} ({}; off by {})", n,
                             before, last ? fmt::format("record n={}", last) : "the opening", expected,
                             before - expected));
        }
    }
    // Stored only after the balance check, which needs the previous record to still be the newest.
    byNumber_.emplace(n, record);
    outside_ = 0;  // the record's own balances hold what came before it
    coinsChecked_ += std::llabs(get(record, "win"));
    const bool resumed = record.value("resumed", false);
    const auto owed = owed_.find(n);
    if (owed != owed_.end()) {
        if (!resumed)
            fail(where, fmt::format("spin n={} was left under way ({}), its record does not say resumed", n,
                                    owed->second));
        // Settled even if the resumed mark was missing, so checkOwedSettled does not report the
        // same spin again as never recorded.
        owed_.erase(owed);
    } else if (resumed) {
        fail(where, fmt::format("record n={} says resumed, but no run was stopped in the middle of it", n));
    }
    if (resumed && afterRestart)
        ++resumed_;
}

void Ledger::absorb(const std::vector<Json>& records, const std::string& where, bool afterRestart) {
    // A file below its capacity has not had to drop old records, so a gap in front of it means
    // records were lost.
    const bool full = records.size() >= RecallStore::kKept;
    std::optional<std::int64_t> previous;
    for (const Json& record : records) {
        if (!checkOwn(record, where))
            continue;
        const std::int64_t n = get(record, "n");
        if (previous && n != *previous + 1)
            fail(where, fmt::format("the recall file holds n={} right after n={}", n, *previous));
        // Set for records already known too, so the numbering is checked through the whole file
        // and not just its new end.
        previous = n;
        const auto known = byNumber_.find(n);
        if (known == byNumber_.end()) {
            keep(record, where, afterRestart, full);
        } else if (known->second != record) {
            fail(where,
                 fmt::format(
                     "record n={} reads differently from an earlier reading:\n  was {:.300}\n  now {:.300}",
                     n, known->second.dump(), record.dump()));
        }
    }
    if (previous && *previous < lastNumber())
        fail(where, fmt::format("the recall file went back: its newest is n={}, n={} was read before",
                                *previous, lastNumber()));
}

void Ledger::checkAtRest(std::int64_t balance, std::optional<std::int64_t> numbered,
                         const std::string& where) {
    // Before any record lastNumber() is 0, so a fresh account that has numbered 0 spins passes.
    if (numbered && *numbered != lastNumber()) {
        fail(where, fmt::format(
                        "at rest the settings have numbered {} spins for the record, the last record is n={}",
                        *numbered, lastNumber()));
    }
    ++balanceChecks_;
    const std::int64_t expected = balanceAfterLast();
    if (balance != expected && !creditExplains(balance, expected)) {
        fail(where, fmt::format(
                        "at rest the balance (coins and credit owed) is {}, the balance after {} is {} "
                        "(off by {})",
                        balance, byNumber_.empty() ? "the opening" : fmt::format("record n={}", lastNumber()),
                        expected, balance - expected));
    }
}

void Ledger::checkUnderWay(const Json& draft, std::optional<std::int64_t> numbered, const std::string& where,
                           bool killed) {
    const auto n = whole(draft, "n"), before = whole(draft, "balanceBefore");
    if (!n || !before) {
        fail(where,
             fmt::format("the spin under way has a draft record without a whole n and balanceBefore: {:.200}",
                         draft.dump()));
        return;
    }
    if (numbered && *numbered != *n)
        fail(where, fmt::format("the spin under way is n={}, the settings have numbered {}", *n, *numbered));
    const std::int64_t last = lastNumber();
    // The spin's result is already in the expected balance, so comparing its balanceBefore would
    // raise a false failure. Nothing is owed either.
    if (*n == last) {
        killedOnRecord_ += killed;
        return;  // settled and on record; the next start only clears it
    }
    if (*n != last + 1) {
        fail(where, fmt::format("the spin under way is n={}, the last record is n={}", *n, last));
        return;
    }
    ++balanceChecks_;
    if (*before != balanceAfterLast() && !creditExplains(*before, balanceAfterLast())) {
        fail(where,
             fmt::format("the spin under way (n={}) starts from {}, the balance after {} is {} (off by {})",
                         *n, *before, last ? fmt::format("record n={}", last) : "the opening",
                         balanceAfterLast(), *before - balanceAfterLast()));
    }
    // emplace leaves an existing entry alone, so a spin killed again before it is recorded keeps
    // the place of its first kill.
    if (killed)
        owed_.emplace(*n, where);
}

void Ledger::checkOwedSettled(const std::string& where) {
    // keep removes a spin when its record arrives, so whatever remains here never got one.
    for (const auto& [n, left] : owed_)
        fail(where, fmt::format("spin n={} was left under way ({}) and never came on record", n, left));
    owed_.clear();
}

}  // namespace kelvarro::soak
