// Ends the game at every file-system call of a paid speed-up (the lobby's and
// the boards'), then reads what the folder holds: either nothing of the
// collection or all of it, the gems with the coins they bought and the clock
// restarted. The end is a real end of the process (_exit in a child).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameWorld.h"
#include "core/ScriptedFileOps.h"
#include "core/SettingsStore.h"
#include "lobby/LobbyFixture.h"

namespace kelvarro {
namespace {

namespace fs = std::filesystem;
using test::kLobbyClock;

// A child that ran through ends with kRanThrough plus the file calls it made (at most kMostCalls).
constexpr int kRanThrough = 100, kMostCalls = 150;
// Each flow's stop points are swept in pieces side by side: every shards-th from `shard` on (the
// title board counts its coins up, a save a step, and has the most).

struct Flow {
    const char* scene;
    const char* button;
    std::int64_t gems, coins;  // what the collection takes and gives
    bool lobby;
    int shards;
};

// The child: a game on the folder whose file calls end the process at call `stopAt`
// of the collection (counted from the tap on its button).
[[noreturn]] void playStoppedAt(const fs::path& folder, const Flow& flow, int stopAt) {
    test::ScriptedFileOps ops;
    bool armed = false;
    ops.before = [&](std::string_view, const std::string&) {
        if (armed && ops.calls > stopAt)
            ::_exit(0);
        return 0;
    };
    {
        test::GameWorld world;
        AppOptions options;
        options.device.wallClockStart = kLobbyClock;
        options.device.country = "US";
        world.makeApp(options);
        FileSettingsStore store(folder, world.app->log(), &ops);
        world.start(store, flow.scene);
        world.wait(1000);
        ops.calls = 0;
        armed = true;
        world.tap(flow.button);
        world.command("alert 2");  // "Use Gems"
        world.wait(1000);
        armed = false;
        world.app.reset();
    }
    ::_exit(kRanThrough + std::min(ops.calls, kMostCalls));
}

struct Piece {
    Flow flow;
    int shard;
};
void PrintTo(const Piece& p, std::ostream* os) {
    *os << p.flow.scene << ", shard " << p.shard;
}

std::vector<Piece> allPieces() {
    std::vector<Piece> pieces;
    for (const Flow& flow : {Flow{"SceneMenu", "CollectFreeCoins", 4, 2000, true, 3},
                             Flow{"SceneBoardPirate", "FreeCoins", 2, 1000, false, 32},
                             Flow{"SceneBoardJaguar", "FreeCoins", 2, 1000, false, 3}}) {
        for (int shard = 0; shard < flow.shards; ++shard)
            pieces.push_back({flow, shard});
    }
    return pieces;
}

class CollectKillSweep : public testing::TestWithParam<Piece> {};

TEST_P(CollectKillSweep, ASpeedUpStoppedAtAnyFileCallLeavesNoneOrAllOfIt) {
    const Flow flow = GetParam().flow;
    const fs::path root =
        test::tempFolder(std::string("collect-sweep-") + flow.scene + "-" + std::to_string(GetParam().shard));
    int points = 0, whole = 0, calls = 0;
    for (int stopAt = GetParam().shard;; stopAt += flow.shards) {
        const fs::path folder = root / std::to_string(stopAt);
        fs::create_directories(folder);
        GameSettings start = createDefaultSettings(kLobbyClock);
        (flow.lobby ? start.menuBonusStartTime : start.startTime) = kLobbyClock;  // not due: a speed-up
        ASSERT_TRUE(FileSettingsStore(folder, Log::silent()).save(start));
        const pid_t child = ::fork();
        if (child == 0)
            playStoppedAt(folder, flow, stopAt);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        const auto kept = FileSettingsStore(folder, Log::silent()).load(kLobbyClock + 10);
        ASSERT_TRUE(kept.has_value()) << "stopped at call " << stopAt;
        const std::int64_t coins = kept->totalAmount + kept->pendingCredit;
        const std::int64_t clock = flow.lobby ? kept->menuBonusStartTime : kept->startTime;
        const bool none = kept->totalGem == 10 && coins == 300000 && clock == kLobbyClock;
        const bool all =
            kept->totalGem == 10 - flow.gems && coins == 300000 + flow.coins && clock > kLobbyClock;
        EXPECT_TRUE(none || all) << "stopped at call " << stopAt << ": " << kept->totalGem.get() << " gems, "
                                 << coins << " coins, clock " << clock;
        ++points;
        whole += all;
        if (WEXITSTATUS(status) >= kRanThrough) {
            calls = WEXITSTATUS(status) - kRanThrough;
            break;
        }
        ASSERT_LT(stopAt, 400) << "the collection never ran through";
    }
    EXPECT_GT(whole, 0);
    EXPECT_GE(calls, 5);  // more than five stop points in the whole sweep
    RecordProperty(std::string("points-") + flow.scene, points);
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Pieces, CollectKillSweep, testing::ValuesIn(allPieces()),
                         [](const testing::TestParamInfo<Piece>& info) {
                             return std::string(info.param.flow.scene) + std::to_string(info.param.shard);
                         });

}  // namespace
}  // namespace kelvarro
