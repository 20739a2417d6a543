/*
 * Checks the settings record's JSON form in both directions: decodeSettings reads text into a
 * GameSettings or refuses it with a reason, and encodeSettings writes the record back. Most tests
 * go through decoded and roundTrip, then look at single members, compare records with sameRecord,
 * or compare parsed JSON so that spacing and member order do not matter. Two things run through
 * them: a member remembers whether it was present, and members the record does not know are
 * carried along as text. A parameterized suite lists the inputs that must be refused.
 */
#include "core/SettingsJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace kelvarro {
namespace {

using nlohmann::json;

// For text that must be accepted. A refusal fails the test with the reason and the text, then an
// empty record is returned so that the caller can go on without touching an empty optional.
GameSettings decoded(std::string_view text) {
    std::string error;
    auto settings = decodeSettings(text, &error);
    EXPECT_TRUE(settings.has_value()) << error << "\n" << text;
    return settings.value_or(GameSettings{});
}

GameSettings roundTrip(const GameSettings& settings) {
    return decoded(encodeSettings(settings));
}

TEST(SettingsJson, NewRecordIsWrittenUnderItsNamesWithItsTypes) {
    // Both start times lie 3600 before the time given: 1000000 becomes 996400, while
    // firstStartTime keeps 1000000.
    const json written = json::parse(encodeSettings(createDefaultSettings(1'000'000)));
    const json expected = json::parse(R"({
        "totalAmount": 300000, "totalGem": 10, "totalScore": 1.0, "soundOn": true,
        "startTime": 996400, "menuBonusStartTime": 996400,
        "firstTimeUser": true, "firstTimePlay": true, "showNewGameAd": true, "showReview": true,
        "showBuyAd": true, "reviewFrequency": 5, "buyAdFrequency": 10, "lineMultiplier": 100,
        "pirateBigWinFrequency": 4, "jaguarBigWinFrequency": 4, "deerBigWinFrequency": 4,
        "totalBoostTimes": 0,
        "totalSpinTimes": {"SceneBoardPirate": 0, "SceneBoardJaguar": 0, "SceneBoardDeer": 0},
        "unlockStage": {"SceneBoardPirate": false, "SceneBoardJaguar": false, "SceneBoardDeer": false},
        "pirateJackpot": {"amount": 0, "number": 0, "total": 50, "ratio": 0.05},
        "showAd": {"slotomania": true, "caesarsSlots": true, "houseOfFunNew": true,
                   "slotsBonanza": true, "oldVegas": true},
        "newGameBonus": true, "firstStartTime": 1000000
    })");
    EXPECT_EQ(written, expected);  // booleans never compare equal to numbers
    // nlohmann finds 300000 and 300000.0 equal, so the comparison above cannot tell whether a
    // whole number was written as a real.
    EXPECT_TRUE(written["totalAmount"].is_number_integer());
    EXPECT_TRUE(written["totalSpinTimes"]["SceneBoardDeer"].is_number_integer());
}

TEST(SettingsJson, NewRecordRoundTripsFieldByField) {
    const GameSettings original = createDefaultSettings(1'700'000'000);
    const GameSettings back = roundTrip(original);
    EXPECT_TRUE(sameRecord(back, original));
    // sameRecord only shows that the two records agree; these lines pin the values themselves.
    EXPECT_EQ(back.totalAmount.get(), 300000);
    EXPECT_EQ(back.startTime.get(), 1'700'000'000 - 3600);
    EXPECT_TRUE(back.totalSpinTimes.present);
    // Present and false is not the same as absent, so both are asked.
    EXPECT_TRUE(back.unlockStage.SceneBoardDeer.present());
    EXPECT_FALSE(back.unlockStage.SceneBoardDeer.get());
    EXPECT_EQ(back.pirateJackpot.total.get(), 50);
    EXPECT_EQ(back.pirateJackpot.ratio.get(), 0.05);
    EXPECT_EQ(back.showAd.flags.size(), 5u);
}

TEST(SettingsJson, ExtremeValuesRoundTrip) {
    GameSettings s = createDefaultSettings(0);
    // A double would round this to 9223372036854775808, so the value has to stay an integer all
    // the way.
    s.totalAmount = std::numeric_limits<std::int64_t>::max();
    s.totalGem = std::numeric_limits<std::int64_t>::min();
    s.startTime = -3600;
    s.totalSpinTimes.SceneBoardJaguar = 123456789012345;
    s.unlockStage.SceneBoardDeer = true;
    s.pirateJackpot.amount = 4'000'000'000'000;
    s.showAd.set("oldVegas", false);
    s.soundOn = false;
    const GameSettings back = roundTrip(s);
    EXPECT_TRUE(sameRecord(back, s));
    EXPECT_EQ(back.totalGem.get(), std::numeric_limits<std::int64_t>::min());
}

TEST(SettingsJson, FractionalScoresRoundTripExactly) {
    // Values that show a lost digit or a range cut short: 0.30000000000000004 needs 17 digits to
    // differ from 0.3, and 5e-324 is the smallest number above zero that a double holds.
    for (double score : {0.1, 1.0 / 3, 2.0 / 3 * 1e9, 123456789.123456789, -0.5, 1e-300, 5e-324,
                         std::numeric_limits<double>::max(), 0.30000000000000004}) {
        GameSettings s;
        s.totalScore = score;
        s.pirateJackpot.ratio = score;
        const GameSettings back = roundTrip(s);
        // Exact equality is meant: the text must read back as the very same double.
        EXPECT_EQ(back.totalScore.get(), score);
        EXPECT_EQ(back.pirateJackpot.ratio.get(), score);
    }
}

TEST(SettingsJson, AbsentMembersAreNeitherInventedNorWritten) {
    const GameSettings s =
        decoded(R"({"totalAmount": 5, "pirateJackpot": {}, "totalSpinTimes": {"SceneBoardDeer": 2}})");
    EXPECT_TRUE(s.totalAmount.present());
    EXPECT_FALSE(s.newGameBonus.present());
    // An absent member reads as false although a new record has true here, so a caller that must
    // tell the difference has to ask present().
    EXPECT_FALSE(s.newGameBonus.get());
    EXPECT_FALSE(s.totalScore.present());
    // An empty object counts as present and is written back as {}, unlike unlockStage, which was
    // not in the text and stays out.
    EXPECT_TRUE(s.pirateJackpot.present);
    EXPECT_FALSE(s.pirateJackpot.total.present());
    EXPECT_FALSE(s.totalSpinTimes.SceneBoardPirate.present());
    EXPECT_FALSE(s.unlockStage.present);
    EXPECT_FALSE(s.showAd.present);
    EXPECT_EQ(
        json::parse(encodeSettings(s)),
        json::parse(R"({"totalAmount": 5, "pirateJackpot": {}, "totalSpinTimes": {"SceneBoardDeer": 2}})"));
    EXPECT_EQ(json::parse(encodeSettings(GameSettings{})), json::object());
}

TEST(SettingsJson, NestedObjectIsWrittenWhenOnlyAMemberIsSet) {
    GameSettings s;
    s.unlockStage.SceneBoardJaguar = true;  // the object itself was never marked present
    s.pirateJackpot.number = 3;
    // Setting a member is enough to have its object written, and only the members set appear in
    // it.
    EXPECT_EQ(json::parse(encodeSettings(s)),
              json::parse(R"({"unlockStage": {"SceneBoardJaguar": true}, "pirateJackpot": {"number": 3}})"));
}

TEST(SettingsJson, UnknownMembersAreKeptInOrderAtEveryLevel) {
    const std::string text = R"({"zeta": [1, 2.5, {"a": null}], "totalAmount": 7, "alpha": "x",
        "totalSpinTimes": {"SceneBoardExtra": 4, "SceneBoardPirate": 1, "pirate": 9},
        "unlockStage": {"future": {"deep": [true]}},
        "pirateJackpot": {"bonusPot": 12, "amount": 3},
        "showAd": {"newPartner": true, "oldVegas": false}})";
    const GameSettings s = decoded(text);
    // Unknown values are held as compact JSON text, so the spaces of the input are gone: [1, 2.5,
    // {"a": null}] becomes [1,2.5,{"a":null}].
    const UnknownMembers root{{"zeta", R"([1,2.5,{"a":null}])"}, {"alpha", R"("x")"}};
    EXPECT_EQ(s.unknown, root);
    // Names are matched whole: "pirate" is unknown here and does not stand for SceneBoardPirate.
    const UnknownMembers spins{{"SceneBoardExtra", "4"}, {"pirate", "9"}};
    EXPECT_EQ(s.totalSpinTimes.unknown, spins);
    EXPECT_EQ(s.totalSpinTimes.SceneBoardPirate.get(), 1);
    EXPECT_EQ(s.unlockStage.unknown, (UnknownMembers{{"future", R"({"deep":[true]})"}}));
    EXPECT_EQ(s.pirateJackpot.unknown, (UnknownMembers{{"bonusPot", "12"}}));
    // showAd takes any name as a flag, so a partner not in the default set is an ordinary entry
    // and not an unknown member.
    EXPECT_TRUE(s.showAd.get("newPartner"));
    EXPECT_TRUE(s.showAd.has("oldVegas"));

    // Parsed objects are sorted by name, so this compares content only; the lists above are what
    // show the order.
    EXPECT_EQ(json::parse(encodeSettings(s)), json::parse(text));
    EXPECT_TRUE(sameRecord(roundTrip(s), s));
}

TEST(SettingsJson, WholeNumbersMayBeWrittenAsIntegralReals) {
    // The value follows from the digits and the exponent together: 100e-2 is 1 and 0.15e2 is 15.
    // As doubles, 9007199254740993 would become 9007199254740992 and 1000000000000000001 would
    // lose its last 1. A zero stays zero however large its exponent.
    const struct {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"3.0", 3},
        {"-0.0", 0},
        {"1e2", 100},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"-9.223372036854775808e18", std::numeric_limits<std::int64_t>::min()},
        // Read from the text exactly; a double would round these.
        {"9223372036854775807.0", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808.000", std::numeric_limits<std::int64_t>::min()},
        {"1000000000000000001.0", 1'000'000'000'000'000'001},
        {"9007199254740993e0", 9'007'199'254'740'993},
        {"100e-2", 1},
        {"0.15e2", 15},
        {"0e999999999999999999", 0},
    };
    for (const auto& c : cases) {
        // The number is pasted in as text, since a C++ literal would already have been rounded.
        const GameSettings s = decoded(std::string(R"({"pirateJackpot": {"amount": )") + c.text + "}}");
        EXPECT_EQ(s.pirateJackpot.amount.get(), c.value) << c.text;
    }
    // The other way round, a real member accepts a number written without a fraction.
    EXPECT_EQ(decoded(R"({"totalScore": 7})").totalScore.get(), 7.0);
}

TEST(SettingsJson, RealNumbersOfUnknownMembersAreWrittenBackAsTheyRead) {
    // Whole-number members are judged from their text; unknown ones are left as nlohmann reads them.
    const GameSettings s = decoded(R"({"totalAmount": 1e2, "big": 3000922337203685547.80775, "two": 2.0,)"
                                   R"( "pirateJackpot": {"amount": 5.0, "odd": 1e18}})");
    EXPECT_EQ(s.totalAmount.get(), 100);
    EXPECT_EQ(s.pirateJackpot.amount.get(), 5);
    const std::string once = encodeSettings(s);
    // 2.0 must not turn into 2: for an unknown member the difference between real and integer is
    // kept.
    EXPECT_NE(once.find("\"two\": 2.0"), std::string::npos) << once;
    // "big" has more digits than a double holds, so its first text is not expected back. What was
    // written once must then stay the same on every further pass.
    EXPECT_EQ(encodeSettings(decoded(once)), once);
}

struct Refused {
    // A string rather than a C string, because some inputs contain NUL bytes.
    std::string text;
    std::string reason;  // part of the error
};
// googletest calls this to show a failing case. It prints the text quoted and escaped, so that NUL
// and invalid bytes stay readable.
void PrintTo(const Refused& refused, std::ostream* out) {
    *out << testing::PrintToString(refused.text);
}

class SettingsJsonRefuses : public testing::TestWithParam<Refused> {};

// The reason must be a single line that contains the expected part.
TEST_P(SettingsJsonRefuses, WithAOneLineReason) {
    std::string error;
    EXPECT_FALSE(decodeSettings(GetParam().text, &error).has_value());
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The caller may pass null when it does not want the reason.
    EXPECT_FALSE(decodeSettings(GetParam().text, nullptr).has_value());
}

// An object around depth nested arrays, so depth + 1 levels altogether: a depth of 2 gives {"x":
// [[]]}.
std::string deeplyNested(int depth) {
    return R"({"x": )" + std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}";
}

// Texts with a NUL are built with an explicit length or an appended character, since a literal
// would end there. The totalAmount cases step just outside what is allowed: 9223372036854775808 is
// one past the largest value, while 1.0000000000000000001 and 1e-400 would pass as 1 and 0 if they
// were judged as doubles. Errors inside an object name the member with its path, such as
// pirateJackpot.ratio.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsJsonRefuses,
    testing::Values(Refused{"", "not valid JSON"}, Refused{"  \n ", "not valid JSON"},
                    Refused{std::string("{\0}", 3), "NUL byte at offset 1"},
                    Refused{std::string(R"({"totalAmount": 5})") + '\0', "NUL"},
                    Refused{R"({"totalAmount": 5, "totalGem")", "not valid JSON"},
                    Refused{R"({"totalAmount": 5} x)", "not valid JSON"}, Refused{"{}{}", "not valid JSON"},
                    Refused{"{\"a\": \"\xff\"}", "not valid JSON"},
                    Refused{"[]", "not a JSON object but array"}, Refused{"5", "not a JSON object"},
                    Refused{"null", "not a JSON object"}, Refused{R"("text")", "not a JSON object"},
                    Refused{R"({"totalAmount": 3.5})", R"("totalAmount" must be a whole number)"},
                    Refused{R"({"totalAmount": "5"})", "totalAmount"},
                    Refused{R"({"totalAmount": true})", "totalAmount"},
                    Refused{R"({"totalAmount": null})", "totalAmount"},
                    Refused{R"({"totalAmount": 9223372036854775808})", "totalAmount"},
                    Refused{R"({"totalAmount": 18446744073709551616})", "totalAmount"},
                    Refused{R"({"totalAmount": 9.3e18})", "totalAmount"},
                    Refused{R"({"totalAmount": -9223372036854775809})", "totalAmount"},
                    Refused{R"({"totalAmount": -9223372036854775809.0})", "totalAmount"},
                    Refused{R"({"totalAmount": 9223372036854775808.0})", "totalAmount"},
                    Refused{R"({"totalAmount": 1.0000000000000000001})", "totalAmount"},
                    Refused{R"({"totalAmount": 1e-400})", "totalAmount"},
                    Refused{R"({"totalAmount": 1e999999999999999999})", "number overflow"},
                    Refused{R"({"totalScore": "1"})", R"("totalScore" must be a finite number)"},
                    Refused{R"({"totalScore": true})", "totalScore"},
                    Refused{R"({"totalScore": 1e400})", "number overflow"},
                    Refused{R"({"soundOn": 1})", R"("soundOn" must be a boolean)"},
                    Refused{R"({"totalSpinTimes": [1]})", R"("totalSpinTimes" must be an object)"},
                    Refused{R"({"totalSpinTimes": {"SceneBoardDeer": 0.5}})",
                            "totalSpinTimes.SceneBoardDeer"},
                    Refused{R"({"unlockStage": {"SceneBoardPirate": 0}})", "unlockStage.SceneBoardPirate"},
                    Refused{R"({"pirateJackpot": {"ratio": null}})", "pirateJackpot.ratio"},
                    Refused{R"({"pirateJackpot": {"total": 1.5}})", "pirateJackpot.total"},
                    Refused{R"({"showAd": true})", "showAd"},
                    Refused{R"({"showAd": {"oldVegas": 1}})", "showAd.oldVegas"},
                    Refused{R"({"showAd": {"newPartner": "yes"}})", "showAd.newPartner"},
                    Refused{deeplyNested(kMaxSettingsDepth + 1), "nested deeper"}));

TEST(SettingsJson, NestingUpToTheLimitIsKept) {
    // With the outer object this makes exactly kMaxSettingsDepth levels.
    const GameSettings s = decoded(deeplyNested(kMaxSettingsDepth - 1));
    // The whole nest is the value of the one unknown member "x".
    ASSERT_EQ(s.unknown.size(), 1u);
    EXPECT_TRUE(sameRecord(roundTrip(s), s));
}

// JSON has no infinity or NaN, and nlohmann writes them as null. The decoder refuses null for a
// number, so one such value would make the whole saved record unreadable; without the member the
// rest still loads.
TEST(SettingsJson, NonFiniteScoreIsLeftOutRatherThanWrittenAsNull) {
    GameSettings s;
    s.totalAmount = 1;
    s.totalScore = std::numeric_limits<double>::infinity();
    s.pirateJackpot.ratio = std::nan("");
    const GameSettings back = roundTrip(s);
    EXPECT_EQ(back.totalAmount.get(), 1);
    EXPECT_FALSE(back.totalScore.present());
    EXPECT_FALSE(back.pirateJackpot.ratio.present());
}

}  // namespace
}  // namespace kelvarro
