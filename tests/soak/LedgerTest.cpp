// The soak's ledger finds each way a record can lose or double coins, and
// nothing in a sound history.
#include "tools/soak/Ledger.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelvarro::soak {
namespace {

// A record numbered 1 has to start from this balance, which is also what each ledger here is built
// with.
constexpr std::int64_t kOpening = 1'000'000;
using Spins = std::vector<Json>;

// A sound record: its win from lines and a level-up bonus, its balances from the account.
Json record(std::int64_t n, std::int64_t before, std::int64_t bet = 500, std::int64_t lines = 0,
            std::int64_t levelUp = 0, bool resumed = false) {
    // Win and balance after are computed from the arguments, so a record is consistent by
    // construction and a test breaks it by changing a member afterwards. For example, 1,000,000
    // before, a bet of 500 and 1,200 from lines give 1,000,700 after.
    const std::int64_t win = lines + levelUp;
    return Json{
        {"n", n},
        {"bet", bet},
        {"win", win},
        {"parts",
         {{"lines", lines}, {"superSpin", 0}, {"freeSpins", 0}, {"jackpot", 0}, {"levelUp", levelUp}}},
        {"balanceBefore", before},
        {"balanceAfter", before - bet + win},
        {"resumed", resumed}};
}

// Three sound spins from the opening balance.
std::vector<Json> history() {
    // The balances run from 1,000,000 to 1,000,700, 1,000,500 and 999,500, each record starting
    // where the one before it ended. The cases below rely on this chain when they break a single
    // link.
    std::vector<Json> spins{record(1, kOpening, 500, 1200)};
    spins.push_back(record(2, spins.back()["balanceAfter"], 500, 0, 300));
    spins.push_back(record(3, spins.back()["balanceAfter"], 1000, 0));
    return spins;
}

TEST(Ledger, ASoundHistoryReadOverAndOverPassesEveryCheck) {
    Ledger ledger(kOpening);
    auto spins = history();
    ledger.absorb({spins[0], spins[1]}, "first reading", false);
    ledger.absorb(spins, "second reading", false);  // the first two again, unchanged
    ledger.checkAtRest(spins.back()["balanceAfter"], 3, "at rest");
    // The count is 4 here because a spin under way has already taken its number, while at rest it
    // equals the number of the last record.
    ledger.checkUnderWay(Json{{"n", 4}, {"balanceBefore", spins.back()["balanceAfter"]}}, 4, "under way",
                         false);
    // The message is streamed only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(ledger.failures().empty()) << ledger.failures().front().detail;
    EXPECT_EQ(ledger.records(), 3);
    EXPECT_EQ(ledger.lastNumber(), 3);
    // Only wins are summed, 1,200 + 300 + 0, and each record counts once although two of them were
    // read twice.
    EXPECT_EQ(ledger.coinsChecked(), 1500);
    EXPECT_EQ(ledger.balanceChecks(), 5);  // three records, the rest and the spin under way
    EXPECT_EQ(ledger.unseen(), 0);
}

TEST(Ledger, EachWayOfLosingOrDoublingCoinsIsAFailure) {
    // Each act drives the ledger itself, since some faults show only between two readings or in a
    // check after them.
    struct Case {
        const char* what;
        std::function<void(Ledger&, Spins&)> act;
    };
    const Case cases[] = {
        {"a balance after that is not before - bet + win",
         [](Ledger& l, Spins& s) {
             // One coin too many breaks the sum inside record 2 and also the link to record 3,
             // which still starts from 1,000,500.
             s[1]["balanceAfter"] = s[1]["balanceAfter"].get<std::int64_t>() + 1;
             l.absorb(s, "r", false);
         }},
        {"a win that is not the sum of its parts",
         [](Ledger& l, Spins& s) {
             s[0]["parts"]["jackpot"] = 5;
             l.absorb(s, "r", false);
         }},
        {"a balance before that is not the last balance after",
         [](Ledger& l, Spins& s) {
             l.absorb({s[0]}, "r", false);
             // This record is sound in itself and starts 100 coins below 1,000,700, so only the
             // link across the two readings is wrong.
             l.absorb({record(2, s[0]["balanceAfter"].get<std::int64_t>() - 100)}, "r", false);
         }},
        {"the first record not starting from the opening balance",
         [](Ledger& l, Spins&) { l.absorb({record(1, kOpening + 1)}, "r", false); }},
        {"a number skipped inside one reading",
         [](Ledger& l, Spins& s) {
             // Within one reading the numbers must be consecutive. A gap between two readings is
             // judged differently, because records may have left a full file in the meantime.
             l.absorb({s[0], s[2]}, "r", false);
         }},
        {"a number twice inside one reading",
         [](Ledger& l, Spins& s) {
             l.absorb({s[0], s[0]}, "r", false);
         }},
        {"a spin on record twice with different content",
         [](Ledger& l, Spins& s) {
             l.absorb(s, "r", false);
             // The added member touches no coins, so a repeated record has to be compared as a
             // whole and not just by its amounts.
             s[2]["machine"] = "SceneBoardDeer";
             l.absorb(s, "r", false);
         }},
        {"the recall file going back",
         [](Ledger& l, Spins& s) {
             l.absorb(s, "r", false);
             // This reading ends at n = 1 after the ledger has already seen n = 3.
             l.absorb({s[0]}, "r", false);
         }},
        {"a record without its parts",
         [](Ledger& l, Spins& s) {
             s[0].erase("parts");
             l.absorb(s, "r", false);
         }},
        {"a balance at rest off the last record",
         [](Ledger& l, Spins& s) {
             l.absorb(s, "r", false);
             l.checkAtRest(s[2]["balanceAfter"].get<std::int64_t>() - 1, 3, "rest");
         }},
        {"a count of numbered spins off the last record at rest",
         [](Ledger& l, Spins& s) {
             l.absorb(s, "r", false);
             // The balance is right and only the count is off: four spins were numbered, but just
             // three are on record.
             l.checkAtRest(s[2]["balanceAfter"], 4, "rest");
         }},
        {"a spin under way that does not start from the last balance",
         [](Ledger& l, Spins& s) {
             l.absorb(s, "r", false);
             l.checkUnderWay(Json{{"n", 4}, {"balanceBefore", 5}}, 4, "under way", false);
         }},
        {"a spin under way numbered past the next",
         [](Ledger& l, Spins& s) {
             l.absorb(s, "r", false);
             // After record 3 only number 4 may be under way. The balance matches, so the number
             // alone has to cause the failure.
             l.checkUnderWay(Json{{"n", 6}, {"balanceBefore", s[2]["balanceAfter"]}}, 6, "under way", false);
         }},
        {"a spin a kill left under way that comes back on record not resumed",
         [](Ledger& l, Spins& s) {
             l.absorb({s[0], s[1]}, "r", false);
             // The final true says that a kill left this spin under way. From then on the ledger
             // is owed record 3, and it must come back marked as resumed; here it comes back with
             // resumed false.
             l.checkUnderWay(Json{{"n", 3}, {"balanceBefore", s[1]["balanceAfter"]}}, 3, "killed", true);
             l.absorb(s, "r", true);
         }},
        {"a spin a kill left under way that never comes on record",
         [](Ledger& l, Spins& s) {
             l.absorb({s[0], s[1]}, "r", false);
             l.checkUnderWay(Json{{"n", 3}, {"balanceBefore", s[1]["balanceAfter"]}}, 3, "killed", true);
             // Up to this point nothing contradicts the history, so a spin that never returns can
             // be reported only by this closing check, which belongs after the last reading.
             l.checkOwedSettled("end");
         }},
        {"a record resumed though no kill left it under way",
         [](Ledger& l, Spins&) { l.absorb({record(1, kOpening, 500, 0, 0, true)}, "r", true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh ledger and history for each case keep a failure from carrying over into the next
        // one.
        Ledger ledger(kOpening);
        auto spins = history();
        c.act(ledger, spins);
        EXPECT_FALSE(ledger.failures().empty());
    }
}

TEST(Ledger, ASpinLeftUnderWayByAKillIsSettledOnceWhenItComesBackResumed) {
    Ledger ledger(kOpening);
    auto spins = history();
    ledger.absorb({spins[0], spins[1]}, "before the kill", false);
    // The draft carries the number and opening balance that record 3 will have, 1,000,500, which
    // is how the two can be matched.
    const Json draft{{"n", 3}, {"balanceBefore", spins[1]["balanceAfter"]}};
    ledger.checkUnderWay(draft, 3, "after the kill", true);
    spins[2]["resumed"] = true;
    ledger.absorb(spins, "after the restart", true);
    // Reading the same resumed record again must neither settle it twice nor raise the count, so
    // resumed() stays at 1 below.
    ledger.absorb(spins, "later", true);
    // Killed after its record was kept but before the settings' save: already on record, not owed again.
    ledger.checkUnderWay(draft, 3, "after a kill between the two saves", true);
    ledger.checkOwedSettled("end");
    EXPECT_TRUE(ledger.failures().empty()) << ledger.failures().front().detail;
    EXPECT_EQ(ledger.resumed(), 1);
    // The second kill found a draft whose number was already on record, so it is counted here
    // instead of being owed again.
    EXPECT_EQ(ledger.killedOnRecord(), 1);
}

TEST(Ledger, RecordsThatLeftAFullFileUnreadAreCountedThoseMissingFromAShortOneAreAFailure) {
    Spins spins{record(1, kOpening)};
    while (spins.size() < 13)
        spins.push_back(record(static_cast<std::int64_t>(spins.size()) + 1, spins.back()["balanceAfter"]));
    const Spins lastTen(spins.begin() + 3, spins.end());  // n=4 to n=13, what a full file keeps
    Ledger ledger(kOpening);
    ledger.absorb({spins[0]}, "first", false);
    // This reading holds ten records, a full file, so the gap after n = 1 can be explained by
    // older records dropping out. They are counted as unseen and are no failure.
    ledger.absorb(lastTen, "much later", false);  // n=2 and n=3 left the file between the readings
    ledger.checkAtRest(spins.back()["balanceAfter"], 13, "rest");
    EXPECT_TRUE(ledger.failures().empty()) << ledger.failures().front().detail;
    EXPECT_EQ(ledger.unseen(), 2);

    Ledger shortFile(kOpening);
    shortFile.absorb({spins[0]}, "first", false);
    // Only n = 4 and n = 5 are read here. A file this short has not had to drop anything, so the
    // same gap means that records were lost.
    shortFile.absorb(Spins(spins.begin() + 3, spins.begin() + 5), "later", false);
    EXPECT_FALSE(shortFile.failures().empty());
}

// Coins that arrive outside spins are taken only as far as the soak can
// explain them; without an explanation every difference stays a failure.
TEST(Ledger, ACreditOutsideSpinsIsTakenOnlyWhenItIsExplained) {
    struct Case {
        const char* what;
        std::int64_t credit;
        bool explained;
        bool fails;
    };
    for (const Case& c :
         {Case{"an explained credit", 3000, true, false}, Case{"an unexplained one", 3000, false, true},
          Case{"a loss is never a credit", -500, true, true}}) {
        SCOPED_TRACE(c.what);
        Ledger ledger(kOpening);
        // The callback receives the difference in coins and says whether it can be explained. In
        // the third case it would accept -500 too, so that case shows that the ledger refuses a
        // loss whatever the callback answers.
        ledger.acceptCreditsOutsideSpins(
            [&c](std::int64_t coins) { return c.explained && coins == c.credit; });
        auto spins = history();
        ledger.absorb({spins[0]}, "first reading", false);
        // For the credit of 3,000 the balance at rest is 1,003,700, while the last record ended at
        // 1,000,700; the difference is what needs explaining.
        ledger.checkAtRest(spins[0]["balanceAfter"].get<std::int64_t>() + c.credit, 1, "at rest");
        // The next record starts from the balance with the credit in it.
        spins[1] = record(2, spins[0]["balanceAfter"].get<std::int64_t>() + c.credit, 500, 0, 300);
        // An accepted credit moves the balance the ledger expects next, so record 2 links up at
        // 1,003,700 and the credit is counted once, not again at this reading.
        ledger.absorb({spins[0], spins[1]}, "second reading", false);
        EXPECT_EQ(!ledger.failures().empty(), c.fails);
        EXPECT_EQ(ledger.creditsOutside(), c.fails ? 0 : 1);
    }
}

}  // namespace
}  // namespace kelvarro::soak
