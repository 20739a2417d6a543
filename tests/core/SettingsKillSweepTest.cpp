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
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/DocumentWriter.h"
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

// One piece of a sweep: a file system with hard links or without (where the
// store copies instead), and every kShards-th stop point from `shard` on, so
// ctest runs the pieces side by side.
constexpr int kShards = 3;
struct SweepPiece {
    bool noHardLinks;
    int shard;
};
void PrintTo(const SweepPiece& p, std::ostream* os) {
    *os << (p.noHardLinks ? "no hard links" : "hard links") << ", shard " << p.shard;
}

std::vector<SweepPiece> allPieces() {
    std::vector<SweepPiece> pieces;
    for (const bool noHardLinks : {false, true}) {
        for (int shard = 0; shard < kShards; ++shard)
            pieces.push_back({noHardLinks, shard});
    }
    return pieces;
}

// The saves handed over without waiting, then waited for together.
void startAndPost(FileSettingsStore& store, std::initializer_list<std::int64_t> coins) {
    GameSettings settings;
    runSettingsStartup(settings, store, 2000, "US", Log::silent());
    for (std::int64_t c : coins) {
        settings.totalAmount = c;
        store.post(settings);
    }
    store.settle();
}

class KillSweep : public testing::TestWithParam<SweepPiece> {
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
            DocumentWriter writer;
            FileSettingsStore store(folder, Log::silent(), &ops, threaded ? &writer : nullptr);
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
        {
            DocumentWriter writer;
            FileSettingsStore store(folder, Log::silent(), &ops, threaded ? &writer : nullptr);
            run(store);
        }
        fs::remove_all(folder);
        return ops.calls;
    }

    // This piece's stop points; each must keep a good record. Prints n/n.
    void sweep(const char* what, const std::function<void(const fs::path&)>& prepare, const GameRun& run,
               const std::set<std::int64_t>& good) {
        const SweepPiece piece = GetParam();
        const int calls = callsOf(prepare, run, piece.noHardLinks);
        ASSERT_GT(calls, 10);
        int kept = 0, points = 0;
        for (int stopAt = piece.shard; stopAt <= calls; stopAt += kShards) {
            const std::int64_t coins = coinsAfterStop(prepare, run, stopAt, piece.noHardLinks);
            EXPECT_TRUE(good.count(coins))
                << what << (piece.noHardLinks ? ", no hard links" : "") << ": stopped at call " << stopAt
                << " of " << calls << ", the game then had " << coins << " coins";
            kept += good.count(coins) ? 1 : 0;
            ++points;
        }
        std::printf("%s%s: %d/%d stop points of shard %d kept the last good record\n", what,
                    piece.noHardLinks ? ", no hard links" : "", kept, points, piece.shard);
    }

    fs::path root;
    bool threaded = false;  // the store writes on a writer thread
};

TEST_P(KillSweep, EveryStepOfASaveKeepsTheLastGoodRecord) {
    const auto prepare = [](const fs::path& folder) {
        write(folder / "gamesettings.json.bak", encodeSettings(record(1)));
        write(folder / "gamesettings.json", encodeSettings(record(2)));
    };
    sweep("save", prepare, [](FileSettingsStore& store) { startAndSave(store, {3, 4}); }, {2, 3, 4});
}

// The same saves handed to a writer thread, the process stopped at each of
// that thread's file calls: the saves reach the disk in order, none half-done.
TEST_P(KillSweep, EveryStepOfASaveOnTheWriterThreadKeepsTheLastGoodRecord) {
    const auto prepare = [](const fs::path& folder) {
        write(folder / "gamesettings.json.bak", encodeSettings(record(1)));
        write(folder / "gamesettings.json", encodeSettings(record(2)));
    };
    threaded = true;
    sweep("save on the writer thread", prepare,
          [](FileSettingsStore& store) {
              startAndPost(store, {3, 4});
          },
          {2, 3, 4});
}

TEST_P(KillSweep, EveryStepOfARecoveryKeepsTheLastGoodRecord) {
    for (const std::string damage : {"{\"totalAmount\": 9", "", "[]"}) {
        const auto prepare = [&](const fs::path& folder) {
            write(folder / "gamesettings.json.bak", encodeSettings(record(1)));
            write(folder / "gamesettings.json", damage);
        };
        sweep("recovery", prepare, [](FileSettingsStore& store) { startAndSave(store, {5}); }, {1, 5});
    }
}

TEST_P(KillSweep, EveryStepOfARecoveryFromANonRegularFileKeepsTheLastGoodRecord) {
    const auto prepare = [](const fs::path& folder) {
        write(folder / "gamesettings.json.bak", encodeSettings(record(1)));
        ASSERT_EQ(::mkfifo((folder / "gamesettings.json").c_str(), 0644), 0);
    };
    sweep("recovery from a FIFO", prepare, [](FileSettingsStore& store) { startAndSave(store, {5}); },
          {1, 5});
}

INSTANTIATE_TEST_SUITE_P(Pieces, KillSweep, testing::ValuesIn(allPieces()),
                         [](const testing::TestParamInfo<SweepPiece>& info) {
                             return std::string(info.param.noHardLinks ? "NoLinks" : "Links") +
                                    std::to_string(info.param.shard);
                         });

}  // namespace
}  // namespace kelvarro
