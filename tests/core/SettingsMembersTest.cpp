// The record's member table: every plain member it names is compared, written
// and read back, and a new record holds what the table says.
#include "core/SettingsMembers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/SettingsJson.h"

namespace kelvarro {
namespace {

// A fixed clock makes the derived times exact: a start time 3600 earlier must be 1699996400.
constexpr std::int64_t kNow = 1'700'000'000;

// Changes the one member from what a new record holds.
struct Nudge {
    // Held by reference, so the const call operators below can still change the caller's record.
    GameSettings& s;
    // std::visit needs an overload for every kind of member the table can hold, so a new kind does
    // not compile here until it gets its own change.
    void operator()(WholeMember m) const { s.*m += 7; }
    void operator()(RealMember m) const { s.*m = (s.*m).get() + 0.5; }
    // Flipped rather than set, because a flag in a new record may already be true.
    void operator()(FlagMember m) const { s.*m = !(s.*m).get(); }
    void operator()(MachineCounts GameSettings::*m) const { (s.*m).SceneBoardDeer += 1; }
    void operator()(MachineFlags GameSettings::*m) const { (s.*m).SceneBoardDeer = true; }
    void operator()(PirateJackpot GameSettings::*m) const { (s.*m).amount += 1; }
    // The value has to differ from a new record's, or the two records would compare equal and the
    // test would fail.
    void operator()(AdFlags GameSettings::*m) const { (s.*m).set("slotomania", false); }
    void operator()(TextList GameSettings::*m) const {
        (s.*m).present = true;
        (s.*m).items.push_back("t1");
    }
    void operator()(SpinUnderWay GameSettings::*m) const {
        // The object need not be a complete spin; it only has to differ from a new record and come
        // back the same.
        s.*m = decodeSpinUnderWay(R"({"stage":"drawn"})");
    }
};

// One member is changed at a time, so a member forgotten by the comparison, the encoder or the
// decoder fails under its own name.
TEST(SettingsMembers, EachMemberAloneMakesTheRecordDifferAndSurvivesTheFile) {
    const GameSettings fresh = createDefaultSettings(kNow);
    std::set<std::string> names;
    for (const RecordMember& m : recordMembers()) {
        SCOPED_TRACE(std::string(m.name));
        EXPECT_TRUE(names.insert(std::string(m.name)).second) << "named twice";
        GameSettings changed = fresh;
        std::visit(Nudge{changed}, m.member);
        // Checked before the round trip: a comparison blind to this member would let the later
        // sameRecord pass even if the file had lost the change.
        EXPECT_FALSE(sameRecord(fresh, changed));
        const auto back = decodeSettings(encodeSettings(changed));
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(sameRecord(*back, changed));
        // The quotes around the name keep it from matching inside a longer member name.
        EXPECT_NE(encodeSettings(changed).find('"' + std::string(m.name) + '"'), std::string::npos);
    }
}

TEST(SettingsMembers, ANewRecordHoldsTheTablesValues) {
    const GameSettings s = createDefaultSettings(kNow);
    EXPECT_EQ(s.totalAmount.get(), 300000);
    EXPECT_EQ(s.totalGem.get(), 10);
    EXPECT_EQ(s.totalScore.get(), 1.0);
    EXPECT_EQ(s.startTime.get(), kNow - 3600);
    EXPECT_EQ(s.menuBonusStartTime.get(), kNow - 3600);
    EXPECT_EQ(s.firstStartTime.get(), kNow);
    EXPECT_TRUE(s.soundOn.get());
    EXPECT_EQ(s.lineMultiplier.get(), 100);
    EXPECT_EQ(s.pirateJackpot.total.get(), 50);
    EXPECT_TRUE(s.showAd.get("oldVegas"));
    EXPECT_FALSE(s.pendingCredit.present()) << "written only once a credit is under way";
}

TEST(SettingsMembers, TheCreditedTransactionsAreAListOfTextsAndAnythingElseIsCarriedAsFound) {
    std::string base = encodeSettings(createDefaultSettings(kNow));
    base.erase(base.find_last_of('}'));  // the record's closing brace, and what follows it
    // A list is taken whole or not at all: in ["a", 3] the good "a" is not picked out. The typed
    // list stays empty and the full value is kept among the extra members.
    const struct {
        const char* ledger;
        std::vector<std::string> typed;  // what the typed member holds
        bool keptAsFound;
    } cases[] = {
        {R"(["a", "b"])", {"a", "b"}, false},
        {R"([])", {}, false},
        {R"(["a", 3])", {}, true},
        {R"({"a": 1})", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ledger);
        std::string error;
        // The member is spliced in as raw text, so the decoder meets exactly the spelling under
        // test.
        const auto s = decodeSettings(base + ", \"creditedTransactions\": " + c.ledger + "}", &error);
        ASSERT_TRUE(s.has_value()) << error;
        EXPECT_EQ(s->creditedTransactions.items, c.typed);
        EXPECT_EQ(extraMember(*s, "creditedTransactions").has_value(), c.keptAsFound);
        const auto again = decodeSettings(encodeSettings(*s));
        ASSERT_TRUE(again.has_value());
        EXPECT_TRUE(sameRecord(*s, *again));
    }
}

TEST(SettingsMembers, TheSpinUnderWayIsItsOwnMemberAndAnyValueIsCarriedAsFound) {
    std::string base = encodeSettings(createDefaultSettings(kNow));
    base.erase(base.find_last_of('}'));
    for (const char* spin :
         {R"({"machine":"SceneBoardDeer","rng":["1","2"]})", "5", R"("drawn")", "[1,{}]"}) {
        SCOPED_TRACE(spin);
        std::string error;
        // An unknown member follows the spin so that the order of the two can be checked after
        // writing.
        const auto s = decodeSettings(base + ", \"spinInProgress\": " + spin + ", \"later\": 1}", &error);
        ASSERT_TRUE(s.has_value()) << error;
        EXPECT_EQ(encodeSpinUnderWay(s->spinInProgress), spin);
        EXPECT_FALSE(extraMember(*s, "spinInProgress").has_value()) << "not among the members we don't know";
        const std::string written = encodeSettings(*s);
        // The spin must stand just before later and keep its own compact spelling, while the
        // record around it is written one member to a line with two spaces of indent.
        EXPECT_NE(written.find("\"spinInProgress\": " + std::string(spin) + ",\n  \"later\": 1"),
                  std::string::npos)
            << written;
        const auto again = decodeSettings(written);
        ASSERT_TRUE(again.has_value());
        EXPECT_TRUE(sameRecord(*s, *again));
    }
}

}  // namespace
}  // namespace kelvarro
