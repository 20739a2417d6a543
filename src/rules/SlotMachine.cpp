/*
 * Runs one machine's spin in two halves. performSpin tests the funds, takes the cost and fills
 * slotRule's grid; checkPayout later reads that grid, starts the credits, counts free spins and
 * reports what is owed next. startFireRespins and spreadSuperSymbols belong between the two. The
 * flags and counts in spinSetting carry a free-spin round or a fire sequence from one spin to the
 * next, and a shared tally of gradual credits can live on after the machine.
 */
#include "rules/SlotMachine.h"

#include <fmt/format.h>
#include <algorithm>

#include "rules/Evaluation.h"
#include "rules/Generators.h"
#include "rules/MachineDefinition.h"

namespace kelvarro {

std::string_view spinKindName(SpinKind kind) {
    switch (kind) {
        case SpinKind::Paid:
            return "paid";
        case SpinKind::Free:
            return "free";
        case SpinKind::Respin:
            return "respin";
    }
    return "paid";
}

SlotMachine::SlotMachine(MachineId machine, const RuleContext& context)
    : SlotMachine(machineDefinition(machine), context) {}

SlotMachine::SlotMachine(const MachineDefinition& machine, const RuleContext& context)
    : slotRule(makeSlotRule(machine)), context_(context) {
    spinSetting.freeSpinNumber = slotRule.freeSpinNumber;
    // A rule with no count of its own (0) gets 3: the trigger spin and two re-spins.
    spinSetting.SuperSpinNumber = slotRule.SuperSpinNumber > 0 ? slotRule.SuperSpinNumber : 3;
    level = levelForScore(context_.settings.totalScore);
}

SlotMachine::~SlotMachine() {
    // Credits still under way go on adding coins; nobody is left to hear of them.
    credits_->machineGone = true;
    // Drops whatever the callback holds now, since the tally itself stays until its last credit
    // lets go.
    credits_->allIn = nullptr;
    CreditIn::release(credits_);
}

FundsDecision SlotMachine::checkFunds() const {
    const bool freeOfCharge = spinSetting.isFreespin || spinSetting.isSuperSpin;
    return checkSufficientFunds(context_.settings, totalBet(), slotRule.useBoostNumber,
                                freeOfCharge || !fundsTest_);
}

SpinStart SlotMachine::performSpin() {
    SpinStart start;
    const bool respin = spinSetting.isSuperSpin;
    const bool freeOfCharge = spinSetting.isFreespin || respin;
    start.kind = respin ? SpinKind::Respin : spinSetting.isFreespin ? SpinKind::Free : SpinKind::Paid;
    start.funds = checkFunds();
    if (start.refused())
        return start;
    // The new number cuts off the credits of earlier spins: their coins still come in, but they no
    // longer touch running.
    ++credits_->spin;
    credits_->running = 0;
    if (!freeOfCharge)
        deductSpinCost(context_, totalBet(), slotRule.useBoostNumber);

    const MachineDefinition& rules = definition();
    Rng& rng = context_.rng;
    // Re-spins and freeSpinDraw bypass chooseSpinOutcome, so they do not advance the machine's
    // spin counter.
    if (respin) {
        rules.respinDraw(slotRule, rng);
        start.generator = Generator::Respin;
    } else if (spinSetting.isFreespin && rules.freeSpinDraw) {
        start.generator = rules.freeSpinDraw(slotRule, rng);
    } else {
        // Paid spins, and free spins on a machine that chooses them alike.
        const Outcome outcome = chooseSpinOutcome(slotRule, context_);
        start.generator = outcome.generator;
        start.superCount = outcome.superCount;
    }
    lastSuperCount = start.superCount;

    if (!rules.fireSequence) {
        start.superSpin = checkSuperSpin(slotRule, context_.log);
    } else if (!respin) {
        // Re-spins are not tested, so they cannot start the sequence anew; the flag waits here for
        // firePrologue to take it up.
        spinSetting.isFirstSuperSpin = checkSuperSpin(slotRule, context_.log);
        start.superSpin = spinSetting.isFirstSuperSpin;
    }
    return start;
}

void SlotMachine::startFireRespins() {
    // With 3 this leaves 2: the payouts of the trigger spin and the first re-spin each use one and
    // owe another spin, and the second re-spin finds 0 and is evaluated. It must run before the
    // trigger spin's checkPayout, which already reads the count.
    spinSetting.SuperSpinLeft = spinSetting.SuperSpinNumber - 1;
}

void SlotMachine::spreadSuperSymbols() {
    if (const auto spread = definition().spreadSuper)
        spread(slotRule, context_.rng, lastSuperCount == 3, context_.settings.bigWinFrequency(machine()),
               &spreadCells);
}

void SlotMachine::startFreeSpin() {
    if (!spinSetting.isFreespin) {
        // Cleared only on entry, so a trigger during free spins adds to the running round and
        // keeps its total.
        spinRuntime.freeSpinTotalWin = 0;
        spinSetting.isFreespin = true;
    }
    spinSetting.freespinLeft += spinSetting.freeSpinNumber;
}

void SlotMachine::endFreeSpin() {
    spinSetting.isFreespin = false;
    // The count stands at -1 when a round runs out; left so, the next round would be one spin
    // short.
    spinSetting.freespinLeft = 0;
}

// Deer: while a fire sequence runs, a spin's payout only holds the fire and
// wild cells and asks for the next re-spin, until none is owed.
bool SlotMachine::firePrologue(PayoutReport& report) {
    if (spinSetting.isFirstSuperSpin) {
        spinSetting.isSuperSpin = true;
        spinSetting.isFirstSuperSpin = false;
    }
    if (!spinSetting.isSuperSpin)
        return false;
    if (context_.log.enabled())
        context_.log.line(fmt::format("super spin left: {}", spinSetting.SuperSpinLeft));
    if (spinSetting.SuperSpinLeft <= 0) {
        spinSetting.isSuperSpin = false;
        heldCells.clear();
        return false;
    }
    spinSetting.SuperSpinLeft -= 1;
    holdFireCells();
    report.respinOwed = true;
    return true;
}

void SlotMachine::holdFireCells() {
    heldCells.clear();
    const Grid& grid = slotRule.endingFrameIndex;
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= grid.rows(); ++row) {
            const int symbol = grid.at(column, row);
            if (symbol == slotRule.fireIndex || symbol == slotRule.wildIndex) {
                heldCells.push_back(WinCell{0, column, row, symbol});
            }
        }
    }
}

PayoutReport SlotMachine::checkPayout() {
    PayoutReport report;
    report.levelBefore = level;
    report.level = level;
    report.totalBet = totalBet();
    if (!spinSetting.isSuperSpin) {
        slotRule.winningLineIndex.clear();
        slotRule.winningLineNumber.clear();
    }
    if (definition().fireSequence && firePrologue(report))
        return report;
    report.evaluated = true;

    // Must come before the free-spin steps below: the trigger spin already passes them as a free
    // spin, so its win joins the round's total and it adds no score.
    if (checkScatter(slotRule, slotRule.scatterIndex, slotRule.scatterLineIndex)) {
        startFreeSpin();
        report.freeSpinsStarted = true;
    }

    report.lineSum = evaluateLines(slotRule, context_.log);
    report.win = report.lineSum * context_.settings.lineMultiplier.get() * slotRule.useBoostNumber;
    if (context_.log.enabled()) {
        context_.log.line(fmt::format("total win: {} win number {} line multiplier {} boost {}", report.win,
                                      report.lineSum, context_.settings.lineMultiplier.get(),
                                      slotRule.useBoostNumber));
    }
    // A spin that wins nothing has no credit to wait for.
    if (report.win > 0)
        addCoinsGradually(context_, report.win, 500, 10, false, creditOfThisSpin());
    spinRuntime.lastWin = report.win;

    if (!spinSetting.isFreespin) {
        level = spinScore_.add(context_, report.totalBet, report.levelBefore);
        report.level = level;
    }

    const auto lines = static_cast<double>(slotRule.winningLineIndex.size());
    // At 1000 ms a line, 0 lines give 500, 3 give 3000 and 12 are cut to 10000.
    report.lineTime = std::min(kMaxLineTime, std::max(kMinLineTime, lines * spinSetting.eachLineTime));

    if (spinSetting.isFreespin) {
        if (context_.log.enabled())
            context_.log.line(fmt::format("free spin left: {}", spinSetting.freespinLeft));
        // With 8 granted, the trigger spin leaves 7 and owes the first free spin; the eighth finds
        // 0, goes to -1 and ends the round, so eight are played.
        spinSetting.freespinLeft -= 1;
        spinRuntime.freeSpinTotalWin += report.win;
        if (spinSetting.freespinLeft < 0) {
            endFreeSpin();
            report.freeSpinsEnded = true;
        } else {
            report.nextFreeSpinOwed = true;
        }
    }

    report.jackpotStepOwed = definition().jackpotStep && !spinSetting.isFreespin;
    report.bigWin = report.win >= 3 * report.totalBet;

    // One overlay at most, in this order; a big win behind another overlay still shows in
    // report.bigWin. A level rise never meets the two free-spin cases, because the level moves
    // only while isFreespin is off.
    if (report.freeSpinsStarted) {
        report.overlay = Overlay::FreeSpin;
    } else if (report.freeSpinsEnded) {
        report.overlay = Overlay::FreeSpinTotalWin;
    } else if (report.level > report.levelBefore) {
        report.overlay = Overlay::LevelClear;
        report.levelUpBonus = computeLevelUpBonus(report.level);
        if (definition().levelBonusAtOnce) {
            context_.settings.totalAmount += report.levelUpBonus;
        } else {
            updateScore(context_, report.levelUpBonus, creditOfThisSpin());
        }
        context_.saveSettings();
    } else if (report.bigWin) {
        report.overlay = Overlay::MegaWin;
    }
    return report;
}

SlotMachine::CreditIn SlotMachine::creditOfThisSpin() {
    ++credits_->running;
    return CreditIn(credits_, credits_->spin);
}

void SlotMachine::CreditIn::operator()() const {
    Credits& tally = *credits_;
    // The order matters: running is lowered only for a live machine's current spin. With a win and
    // a level bonus under way it goes 2, 1, 0, and only the last step calls allIn.
    if (tally.machineGone || tally.spin != spin_ || --tally.running > 0)
        return;
    if (tally.allIn)
        tally.allIn();
}

void SlotMachine::runJackpotStep(JackpotPresenter* presenter) {
    jackpotStep_.run(context_, slotRule, presenter);
}

}  // namespace kelvarro
