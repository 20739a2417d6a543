/*
 * Carries a spin from its start through its timed steps to its settling, and keeps a durable one
 * in the settings at each stage. start draws the outcome and makes the plan; the caller passes the
 * plan's steps to run, and calls runJackpotStep after a payout that asks for it. The payout, the
 * machine's credits and the jackpot step can end at different moments, and each end leads to
 * checkSettled, which settles the spin once when nothing is left open. While the payout's report
 * owes another spin, the record is held open for the chain.
 */
#include "rules/SpinSequence.h"
#include "core/RecallStore.h"

#include "rules/MachineDefinition.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace kelvarro {

std::string_view spinStepName(SpinStep step) {
    switch (step) {
        case SpinStep::SuperFront:
            return "superFront";
        case SpinStep::SpreadSuperSymbols:
            return "spreadSuperSymbols";
        case SpinStep::LongSprites:
            return "longSprites";
        case SpinStep::SplitSymbol:
            return "splitSymbol";
        case SpinStep::FireRespins:
            return "fireRespins";
        case SpinStep::Payout:
            return "payout";
    }
    return "payout";
}

// The times come from the machine's definition. A deer spin with a new fire column gets its
// re-spin step at 1000/30 * 20, about 667 ms, and its payout at 1000/30 * 106, about 3533 ms.
SpinPlan planSpin(const MachineDefinition& machine, const SpinStart& start) {
    SpinPlan plan;
    if (!start.refused())
        machine.plan(start, plan);
    return plan;
}

SpinPlan planSpin(MachineId machine, const SpinStart& start) {
    return planSpin(machineDefinition(machine), start);
}

const SpinStart& SpinSequence::start() {
    // The deduction, the steering counters and the spin's record go out in one save.
    const RuleContext& context = machine_.context();
    SaveBatch batch(context);
    // Read before performSpin, which takes the deduction, so the recall gets what the player held
    // ahead of the spin.
    const Holdings before = durable_ ? holdingsOf(context.settings) : Holdings{};
    start_ = machine_.performSpin();
    plan_.clear();
    if (!start_.refused())
        machine_.definition().plan(start_, plan_);
    report_ = PayoutReport{};
    jackpot_.paid = 0;
    if (!start_.refused()) {
        ++played_;
        // A refused start skips this, so the flags still describe the spin before it, settled or
        // not.
        paidOut_ = jackpotOwed_ = settledFired_ = false;
        if (durable_ && start_.kind == SpinKind::Paid)
            recall_.begin(machine_, before, context.wallClock ? context.wallClock() : 0);
        if (durable_)
            keep("drawn");
    }
    return start_;
}

// Sets up the spin without drawing or keeping anything. paidOut_, jackpotOwed_ and settledFired_
// stay as they are, so a caller that plays out the restored spin itself has to call settled at the
// end.
void SpinSequence::restore(const SpinStart& start, bool respinOwed, bool freeSpinOwed) {
    start_ = start;
    plan_ = planSpin(machine_.definition(), start_);
    report_ = PayoutReport{};
    report_.respinOwed = respinOwed;
    report_.nextFreeSpinOwed = freeSpinOwed;
}

void SpinSequence::run(SpinStep step) {
    switch (step) {
        case SpinStep::SpreadSuperSymbols:
            machine_.spreadSuperSymbols();
            return;
        case SpinStep::FireRespins:
            machine_.startFireRespins();
            return;
        case SpinStep::Payout: {
            // The spin's start is on disk before its outcome is paid (the save
            // normally went out long before the reels stopped).
            if (durable_)
                machine_.context().waitForSaves();
            // What the payout credits is owed in the same save that marks the spin paid.
            SaveBatch batch(machine_.context());
            report_ = machine_.checkPayout();
            if (durable_) {
                recall_.paid(start_, machine_, report_);
                keep("paid", report_.jackpotStepOwed);
            }
            paidOut_ = true;
            // Until the jackpot step ends, this holds checkSettled back even when the credits are
            // in.
            jackpotOwed_ = report_.jackpotStepOwed;
        }
            checkSettled();  // outside the batch: the settling's own save follows the payout's
            return;
        case SpinStep::SuperFront:
        case SpinStep::LongSprites:
        case SpinStep::SplitSymbol:
            return;
    }
}

void SpinSequence::runJackpotStep(JackpotPresenter* presenter) {
    // The step keeps its progress with the spin as it goes (JackpotWatch::jackpotProgress).
    jackpot_.board = presenter;
    machine_.runJackpotStep(&jackpot_);
}

void SpinSequence::settled() {
    if (!durable_ || owesAnotherSpin())
        return;
    const RuleContext& context = machine_.context();
    GameSettings& settings = context.settings;
    if (!settings.spinInProgress.present())
        return;
    // On record first: a run ending between the two saves leaves the spin kept,
    // and the next start, finding its number on record, only removes it.
    if (recall_.active()) {
        const nlohmann::json entry = recall_.finish(settings);
        if (context.recall)
            context.recall->add(entry);
    }
    settings.spinInProgress.reset();
    context.saveSettings();
}

void SpinSequence::checkSettled() {
    if (settledFired_ || !paidOut_ || jackpotOwed_ || machine_.creditsRunning() > 0)
        return;
    // Set before settled and the listener run, so a call coming back here does not settle twice,
    // and a listener that starts the next spin has its cleared flag left alone.
    settledFired_ = true;
    settled();
    if (settledListener_)
        settledListener_();
}

// Skips the wait for running credits and does not call the listener. The raised flag makes
// checkSettled pass over the moment those credits end.
void SpinSequence::settleNow() {
    if (settledFired_ || !paidOut_ || jackpotOwed_)
        return;
    settledFired_ = true;
    settled();
}

// Points at the machine and at this sequence's own report instead of copying them, so it has to be
// read before the next start, which clears the report.
SpinRecord SpinSequence::record() const {
    return SpinRecord{played_,  start_.kind,       start_.generator, &machine_,
                      &report_, start_.superCount, jackpot_.paid};
}

void SpinSequence::JackpotWatch::jackpotStepStarted() {
    if (board)
        board->jackpotStepStarted();
}
void SpinSequence::JackpotWatch::jackpotSymbolsCounted(int count) {
    if (board)
        board->jackpotSymbolsCounted(count);
}
void SpinSequence::JackpotWatch::jackpotSymbolsFly(int count) {
    if (board)
        board->jackpotSymbolsFly(count);
}
void SpinSequence::JackpotWatch::jackpotAwarded(std::int64_t win) {
    // Added up whether or not a board listens; start sets it back to 0.
    paid += win;
    if (board)
        board->jackpotAwarded(win);
}
void SpinSequence::JackpotWatch::jackpotOverlay(std::int64_t win) {
    if (board)
        board->jackpotOverlay(win);
}
void SpinSequence::JackpotWatch::jackpotCredited(std::int64_t win) {
    if (board)
        board->jackpotCredited(win);
}
void SpinSequence::JackpotWatch::jackpotProgress(const JackpotProgress& progress) {
    if (owner->durable_) {
        // The win goes into the draft before keep copies it, so the kept jackpot stage and its
        // recall agree.
        if (progress.awarded)
            owner->recall_.jackpotPaid(progress.win);
        owner->keep("jackpot", false, &progress);
    }
    if (board)
        board->jackpotProgress(progress);
}
void SpinSequence::JackpotWatch::jackpotStepEnded() {
    // The flag goes down before checkSettled looks at it, and the board hears the end of the step
    // before the settled listener can run.
    owner->jackpotOwed_ = false;
    if (board)
        board->jackpotStepEnded();
    owner->checkSettled();
}

std::string spinTraceLine(const SpinRecord& record) {
    const SlotMachine& machine = *record.machine;
    const SlotRule& rule = machine.slotRule;
    const PayoutReport& report = *record.report;
    const GameSettings& settings = machine.context().settings;
    const Grid& grid = rule.endingFrameIndex;

    // ordered_json writes the members in the order they are added here, where the plain json type
    // would sort them by name.
    nlohmann::ordered_json out;
    out["n"] = record.n;
    out["kind"] = spinKindName(record.kind);
    out["generator"] = generatorName(record.generator);
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int row = 1; row <= grid.rows(); ++row) {
        std::vector<int> cells;
        for (int column = 1; column <= kColumns; ++column)
            cells.push_back(grid.at(column, row));
        rows.push_back(cells);
    }
    out["grid"] = rows;
    out["lineSum"] = report.lineSum;
    out["win"] = report.win;
    // The rule's winning lists are written only for an evaluated payout; otherwise both come out
    // as empty arrays, whatever the rule holds.
    const bool evaluated = report.evaluated;
    out["winningLineIndex"] =
        evaluated ? std::vector<int>(rule.winningLineIndex.begin(), rule.winningLineIndex.end())
                  : std::vector<int>{};
    out["winningLineNumber"] =
        evaluated ? std::vector<int>(rule.winningLineNumber.begin(), rule.winningLineNumber.end())
                  : std::vector<int>{};
    out["freeSpinsStarted"] = report.freeSpinsStarted;
    out["freespinLeft"] = machine.spinSetting.freespinLeft;
    out["totalAmount"] = settings.totalAmount.get();
    out["totalGem"] = settings.totalGem.get();
    out["totalScore"] = settings.totalScore.get();
    out["level"] = machine.level;
    out["jackpot"] = {{"amount", settings.pirateJackpot.amount.get()},
                      {"number", settings.pirateJackpot.number.get()},
                      {"total", settings.pirateJackpot.total.get()}};
    if (rule.definition->superCountInTrace)
        out["superCount"] = record.superCount;
    return out.dump();
}

}  // namespace kelvarro
