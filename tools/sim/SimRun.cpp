#include "tools/sim/SimRun.h"

#include "core/Scheduler.h"
#include "core/Settings.h"
#include "rules/MachineDefinition.h"

namespace kelvarro::sim {

RunSummary run(const RunOptions& options, const std::function<void(const SpinRecord&)>& onSpin) {
    GameSettings settings = createDefaultSettings(0);
    settings.lineMultiplier = options.lineMultiplier;
    Rng rng(options.seed);
    Scheduler scheduler;
    const Log log = Log::silent();
    RuleContext context{settings, rng, scheduler, log, {}};
    context.atOnce = true;  // no board to wait for: credits and the jackpot step keep no timers
    SlotMachine machine(options.definition ? *options.definition : machineDefinition(options.machine),
                        context);
    machine.setFundsTest(false);
    machine.slotRule.useBoostNumber = options.boost;

    RunSummary summary;
    summary.options = options;
    SpinSequence sequence(machine);

    for (std::int64_t paid = 0; paid < options.spins; ++paid) {
        // A paid spin, then whatever it earns: re-spins and free spins.
        bool chainFromFreeSpins = false;
        bool chainIsSuper = false;
        for (bool more = true; more;) {
            const SpinStart& start = sequence.start();
            ++summary.spinsPlayed;
            if (start.kind == SpinKind::Paid) {
                ++summary.spinsPaid;
                summary.coinsBet += machine.totalBet();
                if (options.boost > 1)
                    summary.gemsSpent += options.boost;
            }
            if (start.kind == SpinKind::Free)
                ++summary.freeSpinsPlayed;
            if (start.kind == SpinKind::Respin)
                ++summary.respinsPlayed;
            if (start.generator == Generator::Super)
                ++summary.superSpins;
            if (start.kind != SpinKind::Respin) {
                chainFromFreeSpins = start.kind == SpinKind::Free;
                chainIsSuper = start.superSpin || start.generator == Generator::Super;
            }
            // Every step at once, in the order of its moment.
            for (const TimedStep& step : sequence.plan())
                sequence.run(step.step);

            const PayoutReport& report = sequence.report();
            if (report.evaluated) {
                if (chainFromFreeSpins) {
                    summary.won.freeSpins += report.win;
                } else if (chainIsSuper) {
                    summary.won.superSpins += report.win;
                } else {
                    summary.won.paidLines += report.win;
                }
                summary.won.levelUp += report.levelUpBonus;
                if (report.freeSpinsStarted)
                    ++summary.freeSpinTriggers;
            }
            // What the payout credits is in before the step starts: on a board
            // the credit and the step's share flow side by side, into
            // different counts, so the order changes nothing.
            if (report.jackpotStepOwed)
                sequence.runJackpotStep(nullptr);
            scheduler.drain();  // for a timer a rule would keep on the scheduler itself

            const SpinRecord record = sequence.record();
            summary.won.jackpot += record.jackpotWin;
            summary.jackpotPayouts += record.jackpotWin > 0 ? 1 : 0;
            if (onSpin)
                onSpin(record);
            more = sequence.owesAnotherSpin();
        }
    }

    summary.finalBalance = settings.totalAmount;
    summary.finalGems = settings.totalGem;
    summary.totalScore = settings.totalScore;
    summary.level = machine.level;
    summary.jackpotAmount = settings.pirateJackpot.amount;
    summary.jackpotNumber = settings.pirateJackpot.number;
    summary.jackpotTotal = settings.pirateJackpot.total;
    return summary;
}

}  // namespace kelvarro::sim
