// A spin under way, kept in the record, and the resume of one that a run left
// unfinished.
#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/RecallStore.h"
#include "rules/SpinSequence.h"

namespace kelvarro {

namespace {

// Tries each generator's own name against the kept text, so reading relies on the spelling that
// keep wrote. A generator missing from this list reads back as nothing, and readKept then throws
// on a spin that has it.
std::optional<Generator> generatorFrom(std::string_view name) {
    for (Generator g : {Generator::Random, Generator::Super, Generator::Jackpot, Generator::Scatter,
                        Generator::FreeSpin, Generator::Respin}) {
        if (generatorName(g) == name)
            return g;
    }
    return std::nullopt;
}

std::optional<SpinKind> kindFrom(std::string_view name) {
    for (SpinKind k : {SpinKind::Paid, SpinKind::Free, SpinKind::Respin}) {
        if (spinKindName(k) == name)
            return k;
    }
    return std::nullopt;
}

// The stages of a kept spin: its outcome drawn, paid, in its jackpot step,
// or settled with free spins or re-spins still owed.
constexpr std::string_view kDrawn = "drawn";
// SpinSequence.cpp passes the names drawn, paid and jackpot to keep as plain text. They must stay
// equal to these constants, or resumeInterruptedSpin would match no stage and run none of the
// steps still owed.
constexpr std::string_view kPaid = "paid";
constexpr std::string_view kJackpot = "jackpot";
constexpr std::string_view kOwed = "owed";

// What the rules take from a kept spin; throws on one they cannot have written.
struct KeptRead {
    SpinStart start;
    bool respinOwed = false;
    bool freeSpinOwed = false;
    JackpotProgress jackpot;
};

// Turns the names and optional members of a kept spin into the rules' types without touching a
// machine. Both callers run it before applyKept, so an unknown name is refused before any machine
// state changes.
KeptRead readKept(const KeptSpin& k) {
    const auto kind = kindFrom(k.kind);
    const auto generator = generatorFrom(k.generator);
    if (!kind || !generator)
        throw std::runtime_error("an unknown kind or generator");
    KeptRead r;
    r.start.kind = *kind;
    r.start.generator = *generator;
    r.start.superCount = k.superCount;
    r.start.superSpin = k.superSpin;
    r.respinOwed = k.respinOwed.value_or(false);
    // A record without freeSpinOwed falls back to the combined flag: anotherSpinOwed true with no
    // re-spin owed gives a free spin, and with respinOwed true it gives none.
    r.freeSpinOwed = k.freeSpinOwed.value_or(k.anotherSpinOwed && !r.respinOwed);
    if (const auto& p = k.jackpotProgress)
        r.jackpot = JackpotProgress{p->potBefore, p->share, p->counted, p->awarded, p->win};
    return r;
}

// Puts the kept machine state back on a machine of the kept kind.
void applyKept(const KeptSpin& k, SlotMachine& m, const KeptRead& r) {
    m.slotRule.useBoostNumber = k.boost;
    Grid& grid = m.slotRule.endingFrameIndex;
    // Checked before the loop indexes k.grid. Rows and columns count from 1 in the Grid and from 0
    // in the kept vectors, so the cell at column 3, row 2 comes from k.grid[1][2].
    if (static_cast<int>(k.grid.size()) != grid.rows())
        throw std::runtime_error("a grid of the wrong size");
    for (int row = 1; row <= grid.rows(); ++row) {
        const std::vector<int>& cells = k.grid[static_cast<std::size_t>(row - 1)];
        if (static_cast<int>(cells.size()) < kColumns)
            throw std::runtime_error("a grid row of the wrong size");
        for (int column = 1; column <= kColumns; ++column)
            grid.at(column, row) = cells[static_cast<std::size_t>(column - 1)];
    }
    SpinSetting& s = m.spinSetting;
    s.isFreespin = k.flow.isFreespin;
    s.freespinLeft = k.flow.freespinLeft;
    s.isSuperSpin = k.flow.isSuperSpin;
    s.isFirstSuperSpin = k.flow.isFirstSuperSpin;
    s.SuperSpinLeft = k.flow.SuperSpinLeft;
    m.spinRuntime.freeSpinTotalWin = k.flow.freeSpinTotalWin;
    m.spinRuntime.lastWin = k.flow.lastWin;
    m.level = k.level;
    m.lastSuperCount = r.start.superCount;
    // The next draw then carries on from the state the generator had when the spin was kept, so
    // what is still to be drawn follows the same stream.
    m.context().rng.setState(k.rng);
}

// Lays the grid out as applyKept reads it, one vector per row with row 1 first; the two have to
// change together.
std::vector<std::vector<int>> gridRows(const SlotMachine& m) {
    const Grid& grid = m.slotRule.endingFrameIndex;
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(grid.rows()));
    for (int row = 1; row <= grid.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column)
            rows[static_cast<std::size_t>(row - 1)].push_back(grid.at(column, row));
    }
    return rows;
}

}  // namespace

// Replaces the kept spin with a full picture of the machine and the sequence at this stage.
// Callers update the machine, the report and the recall first, as their values are taken here.
// start and the payout call it inside a SaveBatch, so the money they moved and the new stage go
// out together.
void SpinSequence::keep(std::string_view stage, bool jackpotOwed, const JackpotProgress* progress) {
    if (!durable_)
        return;
    const SlotMachine& m = machine_;
    const SpinSetting& s = m.spinSetting;
    KeptSpin kept;
    kept.machine = m.machine();
    kept.stage = std::string(stage);
    kept.kind = std::string(spinKindName(start_.kind));
    kept.generator = std::string(generatorName(start_.generator));
    kept.superCount = start_.superCount;
    kept.superSpin = start_.superSpin;
    kept.jackpotOwed = jackpotOwed;
    kept.anotherSpinOwed = owesAnotherSpin();
    kept.respinOwed = report_.respinOwed;
    kept.freeSpinOwed = report_.nextFreeSpinOwed;
    kept.boost = m.slotRule.useBoostNumber;
    kept.grid = gridRows(m);
    kept.flow.isFreespin = s.isFreespin;
    kept.flow.freespinLeft = s.freespinLeft;
    kept.flow.isSuperSpin = s.isSuperSpin;
    kept.flow.isFirstSuperSpin = s.isFirstSuperSpin;
    kept.flow.SuperSpinLeft = s.SuperSpinLeft;
    kept.flow.freeSpinTotalWin = m.spinRuntime.freeSpinTotalWin;
    kept.flow.lastWin = m.spinRuntime.lastWin;
    kept.level = m.level;
    kept.rng = m.context().rng.state();
    // The record is built anew each time, so a stage kept without progress carries none over from
    // an earlier jackpot stage.
    if (progress) {
        KeptJackpotProgress& p = kept.jackpotProgress.emplace();
        p.potBefore = progress->potBefore;
        p.share = progress->share;
        p.counted = progress->counted;
        p.awarded = progress->awarded;
        p.win = progress->win;
    }
    if (recall_.active())
        kept.recall = JsonValue(recall_.draft());
    m.context().settings.spinInProgress = std::move(kept);
    m.context().saveSettings();
}

std::optional<MachineId> machineOfSpinUnderWay(const GameSettings& settings) {
    const KeptSpin* kept = settings.spinInProgress.spin();
    if (!kept)
        return std::nullopt;
    return kept->machine;
}

std::optional<MachineId> machineOwingSpins(const GameSettings& settings) {
    const KeptSpin* kept = settings.spinInProgress.spin();
    if (!kept || kept->stage != kOwed)
        return std::nullopt;
    return kept->machine;
}

// Puts the kept machine state, the owed flags and the recall draft into this sequence without
// playing anything. The kept record stays in the settings, on failure too; it is the keep of the
// next spin started that replaces it.
bool SpinSequence::takeUpOwedSpins() {
    const KeptSpin* kept = machine_.context().settings.spinInProgress.spin();
    if (!kept || kept->stage != kOwed || kept->machine != machine_.machine())
        return false;
    try {
        const KeptRead read = readKept(*kept);
        applyKept(*kept, machine_, read);
        restore(read.start, read.respinOwed, read.freeSpinOwed);
        if (read.respinOwed)
            machine_.holdFireCells();
        // Cleared first, so that a draft from an earlier spin does not go on when the kept spin
        // has none.
        recall_ = SpinRecall{};
        if (kept->recall)
            recall_.resume(**kept->recall);
        return owesAnotherSpin();
    } catch (const std::exception& e) {
        machine_.context().log.line(fmt::format("the spins left owed could not be taken up ({})", e.what()));
        return false;
    }
}

// Builds a machine of its own around the kept state, enters the spin at its kept stage, drains the
// scheduler, then plays or leaves the chain. A spin kept as paid does not go through the payout
// again, since its credit was saved along with that stage.
std::int64_t resumeInterruptedSpin(GameSettings& settings, const SettingsSaver& saver, const Log& log,
                                   RecallStore* recall, OwedSpins owed,
                                   const std::function<bool()>& stopAsked) {
    if (!settings.spinInProgress.spin()) {
        if (settings.spinInProgress.present()) {
            log.line("the spin under way could not be read; its record is dropped");
            settings.spinInProgress.reset();
            saver(settings);
        }
        return 0;
    }
    // A copy: playing the spin out keeps it anew in the record, and settles it.
    const KeptSpin kept = *settings.spinInProgress.spin();
    Rng rng;
    Scheduler scheduler;
    RuleContext context{settings, rng, scheduler, log, saver};
    context.recall = recall;
    SaveBatch batch(context);
    const std::int64_t before = settings.totalAmount;
    // Turns true only once the chain has been kept for later. A failure leaves it false, so the
    // record is removed below.
    bool left = false;
    try {
        const KeptRead read = readKept(kept);
        SlotMachine machine(kept.machine, context);
        applyKept(kept, machine, read);
        machine.setFundsTest(false);  // what was owed is played, whatever the balance now
        SpinSequence sequence(machine);
        sequence.setDurable(true);
        sequence.restore(read.start, read.respinOwed, read.freeSpinOwed);
        if (kept.recall)
            sequence.recall_.resume(**kept.recall);
        const bool onRecord =
            kept.recall && recall && recall->holds((*kept.recall)->value("n", std::int64_t{-1}));
        if (onRecord) {
            // The run ended after putting the spin on record: it was settled.
            log.line("the spin under way was already on record");
        } else if (kept.stage == kDrawn) {
            // The outcome was drawn already and applyKept put its grid back, so only the steps are
            // run. The plan rebuilt by restore gives their order; their times are ignored.
            for (const TimedStep& step : sequence.plan())
                sequence.run(step.step);
            if (sequence.report().jackpotStepOwed)
                sequence.runJackpotStep(nullptr);
        } else if (kept.stage == kPaid && kept.jackpotOwed) {
            sequence.runJackpotStep(nullptr);
        } else if (kept.stage == kJackpot) {
            sequence.recall_.jackpotPaid(JackpotStep::complete(context, machine.slotRule, read.jackpot));
        }
        // A spin paid with no jackpot step owed, or settled with spins owed, gets here with
        // nothing run; what is left for it is the chain below.
        scheduler.drain();
        while (!onRecord && sequence.owesAnotherSpin()) {
            const bool stopping = owed == OwedSpins::PlayNow && stopAsked && stopAsked();
            if (owed == OwedSpins::LeaveForTheBoard || stopping) {
                if (stopping)
                    log.line("asked to stop: the spins still owed are kept for the next start");
                sequence.keep(kOwed);
                left = true;
                break;
            }
            // start clears the owed flags and the payout sets them afresh, so the loop goes on
            // while each spin earns another. A refused start leaves them cleared and the plan
            // empty, which ends the loop.
            sequence.start();
            for (const TimedStep& step : sequence.plan())
                sequence.run(step.step);
            if (sequence.report().jackpotStepOwed)
                sequence.runJackpotStep(nullptr);
            scheduler.drain();
        }
        // restore leaves the settled flag alone, and it is true in a new sequence, so checkSettled
        // passes over the spin taken up and this call has to settle it. When a spin of the chain
        // has settled itself already, the record is gone and the call does nothing.
        if (!left)
            sequence.settled();
    } catch (const std::exception& e) {
        // A record we cannot read back is set aside in the log, never played twice.
        log.line(
            fmt::format("the spin under way could not be resumed ({}); its record is dropped", e.what()));
    }
    if (!left)
        settings.spinInProgress.reset();
    context.saveSettings();
    const std::int64_t paid = settings.totalAmount - before;
    log.line(left
                 ? fmt::format(
                       "a spin left under way was settled: {} coins; its board plays the spins it owes", paid)
                 : fmt::format("a spin left under way was played out: {} coins", paid));
    return paid;
}

}  // namespace kelvarro
