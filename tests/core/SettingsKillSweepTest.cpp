// Stops the process at every file-system call of a save and of a recovery,
// then starts the game again on what was left: each time the player must
// find the last good record (or the newer one being saved), never a new
// player's 300,000 coins. The stop is a real end of the process (_exit in a
// child), so nothing of the store runs after it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "core/ScriptedFileOps.h"
#include "core/SettingsJson.h"
#include "core/Startup.h"

namespace kelvarro {
namespace {

namespace fs = std::filesystem;

GameSettings record(std::int64_t coins) {
    GameSettings s = createDefaultSettings(1000);
    s.totalAmount = coins;
    return s;
}

void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// What a run does to the folder: a start-up and the saves that follow it.
using GameRun = std::function<void(FileSettingsStore& store)>;

void startAndSave(FileSettingsStore& store, std::initializer_list<std::int64_t> coins) {
    GameSettings settings;
    runSettingsStartup(settings, store, 2000, "US", Log::silent());
    for (std::int64_t c : coins) {
        settings.totalAmount = c;
        store.save(settings);
    }
}

class KillSweep : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kelvarro-sweep-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    // The coins the game starts with after `run` was stopped at call `stopAt`
    // (or ran through when stopAt is past its last call).
    std::int64_t coinsAfterStop(const std::function<void(const fs::path&)>& prepare, const GameRun& run,
                                int stopAt, bool noHardLinks) {
        const fs::path folder = root / ("at-" + std::to_string(stopAt));
        fs::remove_all(folder);
        fs::create_directory(folder);
        prepare(folder);
        const pid_t child = ::fork();
        if (child == 0) {
            test::ScriptedFileOps ops;
            ops.before = [&](std::string_view call, const std::string&) {
                if (ops.calls > stopAt)
                    ::_exit(0);
                return noHardLinks && call == "link" ? EPERM : 0;
            };
            FileSettingsStore store(folder, Log::silent(), &ops);
            run(store);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        // Two plain starts in a row: the second one's saves are where an
        // overwritten backup would show.
        for (int start = 0; start < 2; ++start) {
            FileSettingsStore store(folder, Log::silent());
            GameSettings settings;
            runSettingsStartup(settings, store, 3000 + start, "US", Log::silent());
            if (start == 1)
                return settings.totalAmount.get();
        }
        return -1;
    }

    int callsOf(const std::function<void(const fs::path&)>& prepare, const GameRun& run, bool noHardLinks) {
        const fs::path folder = root / "count";
        fs::create_directory(folder);
        prepare(folder);
        test::ScriptedFileOps ops;
        ops.before = [&](std::string_view call, const std::string&) {
            return noHardLinks && call == "link" ? EPERM : 0;
        };
        FileSettingsStore store(folder, Log::silent(), &ops);
        run(store);
        fs::remove_all(folder);
        return ops.calls;
    }

    // Every stop point, on a file system with hard links and on one without
    // (where the store copies instead); prints n/n.
    void sweep(const char* what, const std::function<void(const fs::path&)>& prepare, const GameRun& run,
               const std::set<std::int64_t>& good) {
        sweepOnce(what, prepare, run, good, false);
        sweepOnce((std::string(what) + ", no hard links").c_str(), prepare, run, good, true);
    }
    void sweepOnce(const char* what, const std::function<void(const fs::path&)>& prepare, const GameRun& run,
                   const std::set<std::int64_t>& good, bool noHardLinks) {
        const int calls = callsOf(prepare, run, noHardLinks);
        ASSERT_GT(calls, 10);
        int kept = 0;
        for (int stopAt = 0; stopAt <= calls; ++stopAt) {
            const std::int64_t coins = coinsAfterStop(prepare, run, stopAt, noHardLinks);
            EXPECT_TRUE(good.count(coins)) << what << ": stopped at call " << stopAt << " of " << calls
                                           << ", the game then had " << coins << " coins";
            kept += good.count(coins) ? 1 : 0;
        }
        std::printf("%s: %d/%d stop points kept the last good record\n", what, kept, calls + 1);
    }

    fs::path root;
};

TEST_F(KillSweep, EveryStepOfASaveKeepsTheLastGoodRecord) {
    const auto prepare = [](const fs::path& folder) {
        write(folder / "gamesettings.json.bak", encodeSettings(record(1)));
        write(folder / "gamesettings.json", encodeSettings(record(2)));
    };
    sweep("save", prepare, [](FileSettingsStore& store) { startAndSave(store, {3, 4}); }, {2, 3, 4});
}

TEST_F(KillSweep, EveryStepOfARecoveryKeepsTheLastGoodRecord) {
    for (const std::string damage : {"{\"totalAmount\": 9", "", "[]"}) {
        const auto prepare = [&](const fs::path& folder) {
            write(folder / "gamesettings.json.bak", encodeSettings(record(1)));
            write(folder / "gamesettings.json", damage);
        };
        sweep("recovery", prepare, [](FileSettingsStore& store) { startAndSave(store, {5}); }, {1, 5});
    }
}

TEST_F(KillSweep, EveryStepOfARecoveryFromANonRegularFileKeepsTheLastGoodRecord) {
    const auto prepare = [](const fs::path& folder) {
        write(folder / "gamesettings.json.bak", encodeSettings(record(1)));
        ASSERT_EQ(::mkfifo((folder / "gamesettings.json").c_str(), 0644), 0);
    };
    sweep("recovery from a FIFO", prepare, [](FileSettingsStore& store) { startAndSave(store, {5}); },
          {1, 5});
}

}  // namespace
}  // namespace kelvarro
