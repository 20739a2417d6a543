// The record's member table: every plain member it names is compared, written
// and read back, and a new record holds what the table says.
#include "core/SettingsMembers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/SettingsJson.h"

namespace kelvarro {
namespace {

constexpr std::int64_t kNow = 1'700'000'000;

// Changes the one member from what a new record holds.
struct Nudge {
    GameSettings& s;
    void operator()(WholeMember m) const { s.*m += 7; }
    void operator()(RealMember m) const { s.*m = (s.*m).get() + 0.5; }
    void operator()(FlagMember m) const { s.*m = !(s.*m).get(); }
    void operator()(MachineCounts GameSettings::*m) const { (s.*m).SceneBoardDeer += 1; }
    void operator()(MachineFlags GameSettings::*m) const { (s.*m).SceneBoardDeer = true; }
    void operator()(PirateJackpot GameSettings::*m) const { (s.*m).amount += 1; }
    void operator()(AdFlags GameSettings::*m) const { (s.*m).set("slotomania", false); }
};

TEST(SettingsMembers, EachMemberAloneMakesTheRecordDifferAndSurvivesTheFile) {
    const GameSettings fresh = createDefaultSettings(kNow);
    std::set<std::string> names;
    for (const RecordMember& m : recordMembers()) {
        SCOPED_TRACE(std::string(m.name));
        EXPECT_TRUE(names.insert(std::string(m.name)).second) << "named twice";
        GameSettings changed = fresh;
        std::visit(Nudge{changed}, m.member);
        EXPECT_FALSE(sameRecord(fresh, changed));
        const auto back = decodeSettings(encodeSettings(changed));
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(sameRecord(*back, changed));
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

}  // namespace
}  // namespace kelvarro
