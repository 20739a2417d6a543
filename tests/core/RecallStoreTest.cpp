// The recall's file: the last ten paid spins, kept with the settings' rules
// (a damaged file kept aside and the backup used, a save stopped anywhere
// leaving a readable document).
#include "core/RecallStore.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include "FolderTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ScriptedFileOps.h"

namespace kelvarro {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json spin(std::int64_t n) {
    return {{"n", n},
            {"time", 1'700'000'000 + n},
            {"machine", "SceneBoardPirate"},
            {"kind", "paid"},
            {"win", n * 100}};
}

std::string document(std::initializer_list<std::int64_t> numbers) {
    json spins = json::array();
    for (std::int64_t n : numbers)
        spins.push_back(spin(n));
    return json{{"spins", spins}}.dump();
}

class RecallStoreTest : public test::FolderTest {
  protected:
    static std::vector<std::int64_t> numbers(const RecallStore& store) {
        std::vector<std::int64_t> out;
        for (const json& record : store.records())
            out.push_back(record["n"].get<std::int64_t>());
        return out;
    }
    // What a fresh start finds in the folder.
    std::vector<std::int64_t> reloaded(std::int64_t now = 50) {
        FileRecallStore store(folder, Log::silent());
        store.load(now);
        return numbers(store);
    }
};

TEST_F(RecallStoreTest, AddKeepsTheLastTenRefusesWhatIsNoRecordAndIgnoresAKeptNumber) {
    FileRecallStore store(folder, log());
    store.load(1);
    EXPECT_TRUE(store.records().empty());
    for (std::int64_t n = 1; n <= 12; ++n)
        ASSERT_TRUE(store.add(spin(n)));
    const std::vector<std::int64_t> lastTen{3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(numbers(store), lastTen);
    EXPECT_EQ(store.lastNumber(), 12);

    json again = spin(7);
    again["win"] = 999;
    EXPECT_TRUE(store.add(again));  // already on record: nothing changes
    EXPECT_EQ(store.records()[4]["win"], 700);
    for (const json& odd :
         {json(5), json::array({1}), json{{"n", "13"}}, json{{"n", 13.5}}, json{{"win", 1}}})
        EXPECT_FALSE(store.add(odd)) << odd;
    EXPECT_EQ(numbers(store), lastTen);
    EXPECT_EQ(reloaded(), lastTen);  // the whole list, saved
    EXPECT_TRUE(lines.empty());

    MemoryRecallStore memory;
    EXPECT_FALSE(memory.add(json{{"n", "1"}}));
    EXPECT_TRUE(memory.add(spin(1)));
    EXPECT_TRUE(memory.add(spin(1)));
    EXPECT_EQ(memory.records().size(), 1u);
}

TEST_F(RecallStoreTest, ADamagedFileIsKeptAsideAndTheBackupsRecordsAreUsed) {
    for (const std::string& damage : {std::string("{\"spins\": [{\"n\": 1"), std::string("[]"),
                                      std::string("{\"spins\": 3}"), std::string(16, '\0')}) {
        SCOPED_TRACE(damage);
        fs::remove_all(folder);
        fs::create_directory(folder);
        lines.clear();
        write(at("gamerecall.json.bak"), document({1, 2}));
        write(at("gamerecall.json"), damage);
        FileRecallStore store(folder, log());
        store.load(77);
        EXPECT_EQ(numbers(store), (std::vector<std::int64_t>{1, 2}));
        EXPECT_EQ(read(at("gamerecall.json.corrupt-77")), damage);
        EXPECT_EQ(reloaded(), (std::vector<std::int64_t>{1, 2}));  // put back at once
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], "recall taken from gamerecall.json.bak");
    }

    // Without a backup the recall starts empty; the damaged file stays kept.
    fs::remove(at("gamerecall.json.bak"));
    write(at("gamerecall.json"), "not a recall");
    FileRecallStore store(folder, log());
    store.load(78);
    EXPECT_TRUE(store.records().empty());
    EXPECT_EQ(read(at("gamerecall.json.corrupt-78")), "not a recall");
    EXPECT_TRUE(store.add(spin(9)));
    EXPECT_EQ(reloaded(), (std::vector<std::int64_t>{9}));
}

TEST_F(RecallStoreTest, RecordsThatAreNoRecordsArePassedOverAndTheRestKept) {
    json spins = json::array({spin(1), json("odd"), json{{"n", "2"}}, spin(3), spin(3), json{{"win", 4}}});
    for (std::int64_t n = 4; n <= 14; ++n)
        spins.push_back(spin(n));
    write(at("gamerecall.json"), json{{"spins", spins}}.dump());
    EXPECT_EQ(reloaded(), (std::vector<std::int64_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

// A save stopped before any one of its file-system calls (the scripted call
// throws, so the store goes no further, as with a kill) leaves a document
// that reads back as the list before the add or after it. A close is never
// the stop (destructors make it): the stop comes before the next call, which
// leaves the same files.
TEST_F(RecallStoreTest, ASaveStoppedAnywhereLeavesTheOldOrTheNewList) {
    struct Stopped {};
    const std::vector<std::int64_t> before{1, 2, 3}, after{1, 2, 3, 4};
    int stopAt = 0;
    for (bool finished = false; !finished; ++stopAt) {
        SCOPED_TRACE("stopped at call " + std::to_string(stopAt));
        fs::remove_all(folder);
        fs::create_directory(folder);
        write(at("gamerecall.json.bak"), document({1, 2}));
        write(at("gamerecall.json"), document({1, 2, 3}));
        test::ScriptedFileOps ops;
        bool stopped = false;
        ops.before = [&](std::string_view call, const std::string&) {
            if (ops.calls > stopAt && !stopped && call != "close") {
                stopped = true;
                throw Stopped{};
            }
            return 0;
        };
        try {
            FileRecallStore store(folder, Log::silent(), &ops);
            store.load(5);
            store.add(spin(4));
            finished = true;
        } catch (const Stopped&) {
        }
        const auto found = reloaded(6);
        EXPECT_TRUE(found == before || found == after) << found.size() << " records";
        if (finished) {
            EXPECT_EQ(found, after);
        }
    }
    EXPECT_GT(stopAt, 10);
}

}  // namespace
}  // namespace kelvarro
