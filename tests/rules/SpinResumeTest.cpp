// The spin under way as the rules keep it: the record saved mid-spin is, byte
// for byte, the one the game has always written for the same spin.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../core/KeptSpinRecords.h"
#include "RulesFixture.h"
#include "core/RecallStore.h"
#include "core/SettingsJson.h"
#include "rules/SpinSequence.h"

namespace kelvarro {
namespace {

using testing::RulesWorld;

void drain(Scheduler& scheduler) {
    while (auto due = scheduler.nextDue())
        scheduler.advanceTo(*due);
}

// Plays paid spins and their chains as a board does.
void playChain(RulesWorld& world, SpinSequence& sequence) {
    do {
        ASSERT_FALSE(sequence.start().refused());
        for (const TimedStep& step : sequence.plan())
            world.scheduler.schedule(step.at, [&sequence, s = step.step] { sequence.run(s); });
        drain(world.scheduler);
        if (sequence.report().jackpotStepOwed) {
            sequence.runJackpotStep(nullptr);
            drain(world.scheduler);
        }
        sequence.settled();
    } while (sequence.owesAnotherSpin());
}

struct SameStateCase {
    const char* what;
    MachineId machine;
    std::uint64_t seed;
    int spinsBefore;
    std::function<bool(const KeptSpin&)> moment;  // the first save of the spin that shows it
    const char* record;
};

TEST(SpinResume, TheRecordSavedMidSpinIsTheOneTheGameHasAlwaysWritten) {
    const std::vector<SameStateCase> cases{
        {"the jackpot step", MachineId::Pirate, 3, 0, [](const KeptSpin& k) { return k.stage == "jackpot"; },
         testing::kPirateJackpotStep},
        {"fire re-spins owed", MachineId::Deer, 5, 3,
         [](const KeptSpin& k) { return k.respinOwed.value_or(false); }, testing::kDeerRespinOwed},
    };
    for (const SameStateCase& c : cases) {
        SCOPED_TRACE(c.what);
        RulesWorld world(c.seed);
        world.settings.pirateJackpot.number = world.settings.pirateJackpot.total - 1;
        world.settings.pirateJackpot.amount = 70000;
        MemoryRecallStore recall;
        world.rules.recall = &recall;
        SlotMachine machine(c.machine, world.rules);
        SpinSequence sequence(machine);
        sequence.setDurable(true);
        for (int i = 0; i < c.spinsBefore; ++i)
            playChain(world, sequence);
        std::string written;
        world.onSave = [&](const GameSettings& s) {
            if (written.empty() && s.spinInProgress.spin() && c.moment(*s.spinInProgress.spin()))
                written = encodeSettings(s);
        };
        playChain(world, sequence);
        EXPECT_EQ(written, c.record);
    }
}

}  // namespace
}  // namespace kelvarro
