/*
 * Runs the settings startup against file and memory stores and checks the record it returns, the
 * record it saves and the lines it logs. Each test prepares a store, calls launch and then reads
 * the results back from the store, the folder or the shared log lines. Calling launch again on one
 * store stands for the next start of the game, so what the first call saved is the input of the
 * second. Tests that look at the last start alone clear the log lines before it.
 */
#include "core/Startup.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include "FolderTest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/SettingsJson.h"

namespace kelvarro {
namespace {

namespace fs = std::filesystem;
using Flags = std::map<std::string, bool>;

// One fixed time for each launch, so a record built by createDefaultSettings(kNow) can be compared
// with the one startup wrote.
constexpr std::int64_t kNow = 1'700'000'000;

// Reads the bytes as they are, without newline translation. A file that can't be opened gives an
// empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts the saves of a file store and keeps what the file held after each.
class RecordingStore : public SettingsStore {
  public:
    // Holds a reference, so the wrapped store has to outlive this one.
    explicit RecordingStore(FileSettingsStore& inner) : inner_(inner) {}
    bool save(const GameSettings& settings) override {
        const bool saved = inner_.save(settings);
        // Read right after the inner save, because the next save replaces the content. This keeps
        // both the first and the second state of a launch.
        files.push_back(readFile(inner_.filePath()));
        return saved;
    }
    std::optional<GameSettings> load(std::int64_t nowSeconds) override { return inner_.load(nowSeconds); }

    std::vector<std::string> files;

  private:
    FileSettingsStore& inner_;
};

class StartupTest : public test::FolderTest {
  protected:
    // Starts from an empty record, so what a test sees in the result was put there by startup.
    GameSettings launch(SettingsStore& store, std::string_view country) {
        GameSettings out;
        runSettingsStartup(out, store, kNow, country, log());
        return out;
    }
    // Compares whole lines. A search inside lines would find "show ad x" in "do not show ad x" and
    // spoil the checks for the opposite message.
    bool logged(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(StartupTest, FirstLaunchWritesTheDefaultsThenTheFilteredRecord) {
    // The store gets a silent log, so its own messages can't shift lines[0] and lines[1], which
    // are checked by position below.
    FileSettingsStore file(folder, Log::silent());
    RecordingStore store(file);
    const GameSettings out = launch(store, "de");

    // Stops the test here on a wrong count, since both entries are indexed next.
    ASSERT_EQ(store.files.size(), 2u);
    const auto first = decodeSettings(store.files[0]);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(sameRecord(*first, createDefaultSettings(kNow)));
    const auto second = decodeSettings(store.files[1]);
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(sameRecord(*second, out));
    // For DE the four refused advertisers stay in the map as false; they are not erased.
    EXPECT_EQ(out.showAd.flags, (Flags{{"caesarsSlots", false},
                                       {"houseOfFunNew", false},
                                       {"oldVegas", false},
                                       {"slotomania", true},
                                       {"slotsBonanza", false}}));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Default settings created");
    EXPECT_EQ(lines[1], "my country is DE");
}

struct CountryCase {
    const char* country;
    const char* shown;  // how the country is logged
    Flags flags;
};
// GoogleTest finds this by argument type and prints the country for a failed case instead of the
// raw bytes of the struct.
void PrintTo(const CountryCase& c, std::ostream* out) {
    *out << '"' << c.country << '"';
}

class CountryFilter : public StartupTest, public testing::WithParamInterface<CountryCase> {};

TEST_P(CountryFilter, KeepsTheAdvertisersMeantForTheCountry) {
    MemorySettingsStore store;
    const GameSettings out = launch(store, GetParam().country);
    EXPECT_EQ(out.showAd.flags, GetParam().flags);
    EXPECT_TRUE(logged(std::string("my country is ") + GetParam().shown));
    // Each advertiser must be logged with its own verdict and not with the opposite one.
    for (const auto& [id, on] : GetParam().flags) {
        EXPECT_TRUE(logged((on ? "show ad " : "do not show ad ") + id)) << id;
        EXPECT_FALSE(logged((on ? "do not show ad " : "show ad ") + id)) << id;
    }
    // The store starts empty, so the defaults are saved first and the filtered record second.
    EXPECT_EQ(store.saveCount(), 2u);
}

// The arguments follow the order of this list, but the map sorts by key, so the order doesn't
// affect comparisons.
Flags flags(bool houseOfFun, bool slotomania, bool caesars, bool bonanza, bool oldVegas) {
    return {{"houseOfFunNew", houseOfFun},
            {"slotomania", slotomania},
            {"caesarsSlots", caesars},
            {"slotsBonanza", bonanza},
            {"oldVegas", oldVegas}};
}

// Lower case input is logged and matched in upper case. AU is refused oldVegas, while AUS, which
// also contains US, gets the full set. An unlisted or empty country turns all five off.
INSTANTIATE_TEST_SUITE_P(Cases, CountryFilter,
                         testing::Values(CountryCase{"US", "US", flags(true, true, true, true, true)},
                                         CountryCase{"us", "US", flags(true, true, true, true, true)},
                                         CountryCase{"United States", "UNITED STATES",
                                                     flags(true, true, true, true, true)},
                                         CountryCase{"DE", "DE", flags(false, true, false, false, false)},
                                         CountryCase{"NL", "NL", flags(false, true, false, false, false)},
                                         CountryCase{"CA", "CA", flags(true, true, true, false, false)},
                                         CountryCase{"NZ", "NZ", flags(true, true, true, false, false)},
                                         CountryCase{"AU", "AU", flags(true, true, true, true, false)},
                                         CountryCase{"AUS", "AUS", flags(true, true, true, true, true)},
                                         CountryCase{"FR", "FR", flags(false, false, false, false, false)},
                                         CountryCase{"", "", flags(false, false, false, false, false)}));

// The DE launch saves four flags as false. US would allow all five, yet the second launch keeps
// those four off, and the exact list of lines shows that flags already off are not logged again.
TEST_F(StartupTest, AFlagSwitchedOffStaysOffWhenTheCountryChanges) {
    MemorySettingsStore store;
    launch(store, "DE");
    lines.clear();
    const GameSettings out = launch(store, "US");
    EXPECT_EQ(out.showAd.flags, flags(false, true, false, false, false));
    EXPECT_EQ(lines, (std::vector<std::string>{"my country is US", "show ad slotomania"}));
}

TEST_F(StartupTest, StoredRecordWithoutOldVegasGainsItOnlyForTheUnitedStates) {
    for (const auto& [country, kept] : {std::pair{"US", true}, std::pair{"UNITED STATES", true},
                                        std::pair{"CA", false}, std::pair{"AU", false}}) {
        // A new store for each country, so the oldVegas flag saved by one pass can't reach the
        // next.
        MemorySettingsStore store;
        store.setText(R"({"totalAmount": 12, "showAd": {"slotomania": true, "caesarsSlots": false}})");
        lines.clear();
        const GameSettings out = launch(store, country);
        EXPECT_EQ(out.showAd.flags,
                  (Flags{{"caesarsSlots", false}, {"slotomania", true}, {"oldVegas", kept}}))
            << country;
        EXPECT_TRUE(logged((kept ? "show ad " : "do not show ad ") + std::string("oldVegas"))) << country;
        // A stored record was found, so there is no save of defaults, just the one after
        // filtering.
        EXPECT_EQ(store.saveCount(), 1u);
    }
}

TEST_F(StartupTest, StoredRecordIsUsedUnchangedApartFromOldVegas) {
    // No newGameBonus (the menu then takes the bonus as paid), no jackpot, an
    // advertiser the catalogue doesn't know, and members we don't know.
    FileSettingsStore store(folder, log());
    const std::string stored = R"({"totalAmount": 12, "totalScore": 10.25, "launcherTheme": "night",
        "totalSpinTimes": {"SceneBoardPirate": 3, "SceneBoardMoon": 1},
        "showAd": {"newPartner": true, "oldVegas": true}})";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // launch reads it.
    std::ofstream(store.filePath()) << stored;

    const GameSettings out = launch(store, "FR");
    EXPECT_FALSE(out.newGameBonus.present());
    EXPECT_FALSE(out.pirateJackpot.present);
    // FR refuses the whole catalogue, but an unknown advertiser keeps its flag and is not logged
    // either way.
    EXPECT_TRUE(out.showAd.get("newPartner"));
    EXPECT_FALSE(logged("show ad newPartner"));
    EXPECT_FALSE(logged("do not show ad newPartner"));

    // Compared as parsed JSON, so member order and spacing don't matter. Unknown members such as
    // launcherTheme must survive the save, and oldVegas is the one value that changes, from true
    // to false.
    auto expected = nlohmann::json::parse(stored);
    expected["showAd"]["oldVegas"] = false;
    EXPECT_EQ(nlohmann::json::parse(readFile(store.filePath())), expected);
}

TEST_F(StartupTest, RecordWithoutShowAdGainsOneWithOldVegasOnly) {
    MemorySettingsStore store;
    store.setText(R"({"totalGem": 4})");
    const GameSettings out = launch(store, "US");
    EXPECT_TRUE(out.showAd.present);
    EXPECT_EQ(out.showAd.flags, (Flags{{"oldVegas", true}}));
    // Members absent from the stored text stay absent; no defaults are filled in around totalGem.
    EXPECT_EQ(nlohmann::json::parse(*store.text()),
              nlohmann::json::parse(R"({"totalGem": 4, "showAd": {"oldVegas": true}})"));
}

TEST_F(StartupTest, DamagedFileIsKeptAndTheGameStartsFromTheBackupOrDefaults) {
    FileSettingsStore store(folder, log());
    const fs::path live = store.filePath();
    std::ofstream(live) << R"({"totalAmount": 77})";
    launch(store, "US");  // the backup of this launch holds 77 coins
    // The closing brace is missing, so the live file can't be parsed and the 77 has to come from
    // the backup.
    std::ofstream(live) << R"({"totalAmount": 77)";
    EXPECT_EQ(launch(store, "US").totalAmount.get(), 77);

    // Without the backup the next damaged file leaves nothing to restore, which forces the
    // defaults and their 300000 coins.
    fs::remove(store.backupPath());
    std::ofstream(live) << "\x01\x02";
    lines.clear();
    const GameSettings fresh = launch(store, "US");
    EXPECT_EQ(fresh.totalAmount.get(), 300000);
    EXPECT_TRUE(logged("Default settings created"));
    int keptAside = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        keptAside += entry.path().filename().string().starts_with("gamesettings.json.corrupt-");
    }
    // Both damaged launches ran with the same kNow, so a count of two also proves that the second
    // kept file didn't overwrite the first.
    EXPECT_EQ(keptAside, 2);
}

}  // namespace
}  // namespace kelvarro
