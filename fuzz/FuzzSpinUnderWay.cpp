// Feeds the start-up a record whose spin under way is arbitrary: the member's
// text as the input holds it, read by the settings codec (the seeds are real kept spins, so mutations
// reach every member, type and range). The start must never crash, hang or
// throw, and it must end with nothing left half done:
// - a spin it cannot take up is set aside whole, and gives back at most one bet;
// - one it takes up is settled: no spin under way is left, unless free spins
//   or re-spins are owed to its board, and the board then takes them up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/RecallStore.h"
#include "core/Settings.h"
#include "core/SettingsJson.h"
#include "rules/Accounting.h"
#include "rules/KeptSpinCheck.h"
#include "rules/SpinSequence.h"

namespace {

using namespace kelvarro;

void check(bool ok) {
    if (!ok)
        std::abort();
}

void startOn(const std::string& member, OwedSpins owed) {
    GameSettings settings = createDefaultSettings(1'700'000'000);
    settings.spinInProgress = decodeSpinUnderWay(member);
    const std::int64_t before = settings.totalAmount;
    const Log log = Log::silent();
    if (const auto aside = setAsideUnreadableSpin(settings)) {
        check(aside->refund >= 0 && aside->refund <= 500'000'000);
        check(settings.totalAmount == before + aside->refund);
        check(!settings.spinInProgress.present());
        return;
    }
    machineOfSpinUnderWay(settings);
    MemoryRecallStore recall;
    const SettingsSaver saver = [](const GameSettings&) { return true; };
    resumeInterruptedSpin(settings, saver, log, &recall, owed);
    const auto owing = machineOwingSpins(settings);
    check(!settings.spinInProgress.present() || (owed == OwedSpins::LeaveForTheBoard && owing));
    if (!owing)
        return;
    Rng rng;
    Scheduler scheduler;
    RuleContext rules{settings, rng, scheduler, log, saver};
    SlotMachine machine(*owing, rules);
    SpinSequence sequence(machine);
    sequence.setDurable(true);
    sequence.takeUpOwedSpins();
    settlePendingCredit(settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string member(reinterpret_cast<const char*>(data), size);
    startOn(member, OwedSpins::PlayNow);
    startOn(member, OwedSpins::LeaveForTheBoard);
    return 0;
}
