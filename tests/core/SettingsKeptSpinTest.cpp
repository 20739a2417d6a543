// The spin under way in the record: read member by member, written back byte
// for byte as the game has always written it, and anything else carried as found.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/KeptSpinRecords.h"
#include "core/SettingsJson.h"

namespace kelvarro {
namespace {

using Json = nlohmann::json;

// Text is a whole settings record as it would stand in the file, not just the spin; what only
// labels the case when it fails.
struct RecordCase {
    const char* what;
    const char* text;
};

TEST(SettingsKeptSpin, ARecordWrittenMidSpinLoadsAsASpinAndIsWrittenBackUnchanged) {
    for (const RecordCase& c : {RecordCase{"free spins owed", testing::kJaguarFreeSpinsOwed},
                                RecordCase{"a jackpot step", testing::kPirateJackpotStep},
                                RecordCase{"re-spins owed", testing::kDeerRespinOwed}}) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto s = decodeSettings(c.text, &error);
        ASSERT_TRUE(s.has_value()) << error;
        // A spin the codec refuses is still written back byte for byte, so the comparison below
        // would pass for it too. This check is the one that proves the spin was read into typed
        // fields.
        ASSERT_NE(s->spinInProgress.spin(), nullptr) << "read as a spin, not carried as text";
        EXPECT_FALSE(extraMember(*s, "spinInProgress").has_value());
        // The whole text is compared, so member order, spacing and the way numbers are spelled
        // count as well as the values.
        EXPECT_EQ(encodeSettings(*s), c.text);
    }
}

TEST(SettingsKeptSpin, EveryMemberIsReadIntoItsTypedField) {
    const auto owed = decodeSettings(testing::kJaguarFreeSpinsOwed);
    ASSERT_TRUE(owed.has_value());
    // A reference into owed, which must stay alive for as long as free is used.
    const KeptSpin& free = *owed->spinInProgress.spin();
    EXPECT_EQ(free.machine, MachineId::Jaguar);
    EXPECT_EQ(free.stage, "paid");
    EXPECT_EQ(free.kind, "paid");
    EXPECT_EQ(free.generator, "random");
    EXPECT_TRUE(free.anotherSpinOwed);
    EXPECT_EQ(free.freeSpinOwed, true);
    // The flag may be absent, and an empty optional does not equal false, so this also proves the
    // member was found in the record.
    EXPECT_EQ(free.respinOwed, false);
    ASSERT_EQ(free.grid.size(), 5U);  // the hidden row and four visible ones
    EXPECT_EQ(free.grid[1][4], 12);
    EXPECT_TRUE(free.flow.isFreespin);
    EXPECT_EQ(free.flow.freespinLeft, 6);
    // The number is also above 9223372036854775807, the largest signed 64-bit value, so the field
    // and the literal must be unsigned.
    EXPECT_EQ(free.rng[1], 10143401272205313429ULL);  // past the doubles: read from its text
    ASSERT_TRUE(free.recall.has_value());
    EXPECT_EQ((*free.recall)->at("n"), 1);
    EXPECT_FALSE(free.jackpotProgress.has_value());

    const auto jackpot = decodeSettings(testing::kPirateJackpotStep);
    ASSERT_TRUE(jackpot.has_value());
    const KeptSpin& step = *jackpot->spinInProgress.spin();
    EXPECT_EQ(step.stage, "jackpot");
    ASSERT_TRUE(step.jackpotProgress.has_value());
    EXPECT_EQ(step.jackpotProgress->potBefore, 70000);
    EXPECT_EQ(step.jackpotProgress->share, 200);
}

// A spin of an earlier version, without the two owed flags, or with a member
// the game does not write, goes back as it came.
TEST(SettingsKeptSpin, MembersAbsentOrUnknownAreWrittenBackAsTheyCame) {
    // Json keeps its keys sorted and dump() adds no spaces, so comparing with dump() also pins the
    // order and spacing the encoder must use. value() throws if the record held no spin at all.
    Json kept =
        Json::parse(encodeSpinUnderWay(decodeSettings(testing::kDeerRespinOwed)->spinInProgress).value());
    for (const char* change : {"without the owed flags", "a member of its own", "one in its flow"}) {
        SCOPED_TRACE(change);
        // Each pass starts from a new copy, so only the one named change is being tested.
        Json spin = kept;
        if (std::string(change) == "without the owed flags") {
            spin.erase("respinOwed");
            spin.erase("freeSpinOwed");
        } else if (std::string(change) == "a member of its own") {
            spin["note"] = Json{{"by", "hand"}};
        } else {
            spin["flow"]["extra"] = 3;
        }
        const SpinUnderWay member = decodeSpinUnderWay(spin.dump());
        ASSERT_NE(member.spin(), nullptr) << encodeSpinUnderWay(member).value_or("");
        EXPECT_EQ(encodeSpinUnderWay(member), spin.dump());
    }
    // Reading an absent flag as false would lose the difference, and the write back would then add
    // a member the text never had.
    const SpinUnderWay old = decodeSpinUnderWay([&] {
        Json spin = kept;
        spin.erase("respinOwed");
        return spin.dump();
    }());
    EXPECT_FALSE(old.spin()->respinOwed.has_value()) << "absent, not false";
}

// The pointer is the JSON Pointer of the place to change. The reason is the member name expected
// in the message: a bad cell at /grid/1/2 is reported as grid, but a bad value at /flow/lastWin as
// lastWin, not flow.
struct FaultCase {
    const char* what;
    const char* pointer;
    Json value;
    const char* reason;
};

// Shape and types are the codec's to judge; a member that fails is carried
// whole as found, with the first member that failed named.
TEST(SettingsKeptSpin, ASpinOfTheWrongShapeIsCarriedAsFoundWithTheMemberNamed) {
    const Json kept =
        Json::parse(encodeSpinUnderWay(decodeSettings(testing::kPirateJackpotStep)->spinInProgress).value());
    // The limits are missed by one: 4294967296 is 2^32, which no 32-bit integer holds, and
    // 18446744073709551616 is 2^64, one above the largest unsigned 64-bit value. A nullptr puts a
    // JSON null under the key. The 1.0 is refused for its form, since JSON text keeps it apart
    // from 1.
    const std::vector<FaultCase> cases{
        {"the machine as a number", "/machine", 3, "machine"},
        {"an unknown machine", "/machine", "SceneBoardShark", "machine"},
        {"a stage that is not a text", "/stage", Json::array(), "stage"},
        {"a count past its type", "/superCount", 4294967296LL, "superCount"},
        {"a whole number written as a real", "/boost", 1.0, "boost"},
        {"a symbol that is a text", "/grid/1/2", "7", "grid"},
        {"a flow without its lastWin", "/flow/lastWin", nullptr, "lastWin"},
        {"a generator state that is not a number", "/rng/2", "12ab", "rng"},
        {"a generator state past 64 bits", "/rng/0", "18446744073709551616", "rng"},
        {"a jackpot step that is a list", "/jackpotProgress", Json::array(), "jackpotProgress"},
        {"a draft record that is a number", "/recall", 5, "recall"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        Json spin = kept;
        spin[Json::json_pointer(c.pointer)] = c.value;
        const std::string text = spin.dump();
        const SpinUnderWay member = decodeSpinUnderWay(text);
        ASSERT_NE(member.unreadable(), nullptr);
        EXPECT_EQ(member.unreadable()->reason,
                  std::string("its member ") + c.reason + " is not one the game writes");
        EXPECT_EQ(member.unreadable()->text, text);
        // The parsed value is kept beside the text, so the two must describe the same object, bad
        // member included.
        EXPECT_EQ(*member.unreadable()->found, spin);
        EXPECT_EQ(encodeSpinUnderWay(member), text);
    }
    // Valid JSON of another kind and text that does not parse at all get the same reason, and both
    // must come back exactly as they went in. The last one opens many lists and closes none.
    for (const char* text : {"5", "[1,{}]", R"("drawn")", "{not json", "[[[[[[[[[[[[[[[[[["}) {
        SCOPED_TRACE(text);
        const SpinUnderWay member = decodeSpinUnderWay(text);
        ASSERT_NE(member.unreadable(), nullptr);
        EXPECT_EQ(member.unreadable()->reason, "it is not a JSON object");
        EXPECT_EQ(encodeSpinUnderWay(member), text);
    }
}

}  // namespace
}  // namespace kelvarro
