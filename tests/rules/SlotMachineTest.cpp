/*
 * Plays whole spins on each slot machine and checks which generator is chosen, what is paid, and
 * how the free-spin, re-spin and jackpot state moves from one spin to the next. A table ties one
 * seeded world to one machine and one spin sequence. A spin through it starts the sequence, runs
 * the planned steps, collects the payout report, runs a jackpot step if one is owed and drains the
 * scheduler. Tests that need a moment between those steps call the machine or the sequence
 * directly, and then have to keep that order themselves. Setting a spin counter beforehand decides
 * whether the next spin is a scripted or a drawn one.
 */
#include "rules/SlotMachine.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <fmt/format.h>

#include "RulesFixture.h"
#include "core/GlobalVariable.h"
#include "rules/Generators.h"
#include "rules/Jackpot.h"
#include "rules/SpinSequence.h"
#include "rules/machines/Deer.h"

namespace kelvarro {
namespace {

using testing::RulesWorld;
using testing::setVisible;

// A machine on a rich new record, played the way the board plays it.
struct Table {
    // The seed fixes every draw, so expectations about particular spins hold only for the seed a
    // test names. The balance is raised afterwards so that long runs are not refused for lack of
    // coins: at 4000 a spin, 1000000000 covers 250000 losing spins.
    explicit Table(MachineId id, std::uint64_t seed = 1) : world(seed), machine(id, world.context()) {
        world.settings.totalAmount = 1000000000;
    }

    // The start part describes what the machine drew and the report what was paid. With a
    // replacement grid the two need not match, because the generator had already chosen its own
    // result.
    struct Played {
        SpinStart start;
        PayoutReport report;
    };
    // One spin; `grid` (visible rows), when given, replaces the result before the payout.
    Played spin(const std::vector<std::vector<int>>& grid = {}) {
        // A refused start returns with an empty report: no step may run for a spin that was not
        // paid for.
        Played played{sequence.start(), {}};
        if (played.start.refused())
            return played;
        // The grid goes in just before the payout step, after the earlier steps have worked on the
        // drawn result. Putting it in sooner would let those steps alter it.
        for (const TimedStep& step : sequence.plan()) {
            if (step.step == SpinStep::Payout && !grid.empty())
                setVisible(machine.slotRule, grid);
            sequence.run(step.step);
        }
        played.report = sequence.report();
        // The jackpot step follows the payout report because only the report says whether it is
        // owed. During free spins it is held back until the last one, and then runs here without a
        // presenter.
        if (played.report.jackpotStepOwed)
            sequence.runJackpotStep(nullptr);
        // Win credits arrive in timed steps, so the scheduler is emptied before returning. Callers
        // can then compare balances directly, with no credit still under way.
        world.drain();
        return played;
    }
    // Plays free spins and re-spins until none is owed.
    std::vector<Played> playOut(const Played& first) {
        std::vector<Played> spins;
        // The loop follows the latest report, so retriggers lengthen it. The first spin is not
        // part of the returned list, whose size is therefore the number of unpaid spins played.
        for (PayoutReport last = first.report; last.nextFreeSpinOwed || last.respinOwed;) {
            spins.push_back(spin());
            last = spins.back().report;
        }
        return spins;
    }

    // The declaration order matters: the machine is built on the world's context and the sequence
    // on the machine. Members are destroyed in reverse, so neither outlives what it refers to.
    RulesWorld world;
    SlotMachine machine;
    SpinSequence sequence{machine};
};

// Symbol 10 is the scatter. It stands in columns 1, 2 and 3 here, which is enough to start free
// spins.
const std::vector<std::vector<int>> kPirateScatters{{10, 11, 10, 2, 3}, {4, 10, 5, 6, 7}, {8, 9, 2, 3, 4}};
// Every line starts on a scatter in column 1 and so cannot win. Scatters in a single column start
// no free spins, and there is no jackpot symbol 12 either.
const std::vector<std::vector<int>> kPirateNothing{{10, 8, 9, 8, 7}, {10, 7, 8, 7, 8}, {10, 8, 9, 8, 7}};

TEST(Schedule, TitleMachineScriptsSuperJackpotAndFreeSpinsByPaidSpin) {
    Table table(MachineId::Pirate, 42);
    std::vector<Generator> paid;
    int freeSpins = 0;
    // Only paid spins go into the list, so its size is the number of the paid spin. Free spins are
    // played out at the end of each round; otherwise the next spin would be a free one and be
    // recorded as paid.
    while (paid.size() < 19) {
        const Table::Played played = table.spin();
        paid.push_back(played.start.generator);
        if (paid.size() == 1) {
            EXPECT_TRUE(played.start.superSpin);
            EXPECT_GE(played.start.superCount, 2);
        }
        // The symbols have to be counted before the free spins are played out, since those spins
        // write their own results into the same grid.
        if (paid.size() == 6) {
            const int symbols = countJackpotSymbols(table.machine.slotRule);
            EXPECT_GE(symbols, 1);
            EXPECT_LE(symbols, 10);
        }
        if (paid.size() == 19) {
            EXPECT_TRUE(played.report.freeSpinsStarted);
        }
        freeSpins += static_cast<int>(table.playOut(played).size());
    }
    EXPECT_EQ(paid[0], Generator::Super);
    EXPECT_EQ(paid[5], Generator::Jackpot);
    EXPECT_EQ(paid[18], Generator::Scatter);
    // Free spins played in between never moved the counter.
    EXPECT_EQ(table.world.settings.totalSpinTimes.SceneBoardPirate, 19);
    // The scatter spin, the nineteenth, alone brings eight free spins. Earlier draws may have
    // added more, hence a lower bound.
    EXPECT_GE(freeSpins, 8);
}

TEST(Schedule, DrawnSuperSpinsGrowRarerAndTheFirstIsSpecial) {
    Table table(MachineId::Pirate, 9);
    GameSettings& settings = table.world.settings;
    settings.totalSpinTimes.SceneBoardPirate = 30;  // past the scripted spins
    std::vector<std::int64_t> frequencies;
    // The machine is driven without the sequence, so each pass has to call the payout and drain
    // the credits itself. The try limit keeps the loop finite if super spins stop coming.
    for (int i = 0; i < 2000 && frequencies.size() < 2; ++i) {
        const SpinStart start = table.machine.performSpin();
        if (start.generator == Generator::Super) {
            frequencies.push_back(settings.pirateBigWinFrequency);
            if (frequencies.size() == 1) {
                EXPECT_EQ(start.superCount, 3);
                EXPECT_TRUE(table.world.logged("special super spin"));
                // Spreading is a separate step that the sequence would normally run. Here it has
                // to be called before the payout, or the lines would be evaluated on the grid as
                // it was drawn.
                table.machine.spreadSuperSymbols();
                for (int row = 2; row <= 4; ++row) {
                    for (int column = 1; column <= 4; ++column) {
                        EXPECT_EQ(table.machine.slotRule.endingFrameIndex.at(column, row), 1);
                    }
                    EXPECT_NE(table.machine.slotRule.endingFrameIndex.at(5, row), 1);
                }
                const PayoutReport report = table.machine.checkPayout();
                // Four super symbols pay 35 on each of the 40 lines: 40 x 35 = 1400. The bet of
                // 4000 is 100 a line, which gives a win of 140000.
                EXPECT_EQ(report.lineSum, 1400);
                EXPECT_EQ(report.win, 1400 * 100);
                table.world.drain();
                // This spin is already paid and drained, so the rest of the pass is skipped to
                // avoid a second payout.
                continue;
            }
        }
        table.machine.checkPayout();
        table.world.drain();
    }
    EXPECT_EQ(frequencies, (std::vector<std::int64_t>{6, 8}));

    // At 40 the frequency has reached its ceiling: further super spins leave it there instead of
    // raising it as they did from 6 to 8.
    settings.pirateBigWinFrequency = 40;
    for (int hits = 0, i = 0; i < 5000 && hits < 2; ++i) {
        if (table.machine.performSpin().generator == Generator::Super)
            ++hits;
        table.machine.checkPayout();
        table.world.drain();
    }
    EXPECT_EQ(settings.pirateBigWinFrequency, 40);
}

TEST(Schedule, FirstBoostBonusWaitsForAnUnscriptedSpinAndComesOnce) {
    Table table(MachineId::Pirate, 3);
    table.machine.slotRule.useBoostNumber = 2;
    // A boost of 2 costs 2 gems per paid spin. The 41 paid spins below need 82, so 100 gems keep
    // all of them from being refused.
    table.world.settings.totalGem = 100;
    EXPECT_EQ(table.spin().start.generator, Generator::Super);  // the scripted spin goes first
    EXPECT_EQ(table.world.settings.totalBoostTimes, 0);
    int bonuses = 0;
    for (int i = 0; i < 40; ++i) {
        const Table::Played played = table.spin();
        // The log keeps its lines, so the text is found on every later spin too. The flag limits
        // the checks to the spin on which it first appeared, and the boost counter at the end
        // shows that the bonus came once.
        if (table.world.logged("first boost bonus") && bonuses == 0) {
            bonuses = 1;
            EXPECT_EQ(played.start.generator, Generator::Scatter);
            EXPECT_TRUE(played.report.freeSpinsStarted);
        }
        table.playOut(played);
    }
    EXPECT_EQ(bonuses, 1);
    EXPECT_EQ(table.world.settings.totalBoostTimes, 1);
}

TEST(Schedule, JaguarCountsFreeSpinsAndScriptsItsThirdSpin) {
    Table table(MachineId::Jaguar, 5);
    table.spin();
    table.spin();
    EXPECT_EQ(table.spin().start.generator, Generator::Super);
    // A free spin goes through the schedule as well.
    table.machine.spinSetting.isFreespin = true;
    // The free-spin state is set by hand, and the payout is left out so that no win can blur the
    // coin check. The counter going from 3 to 4 is where this machine differs from the title
    // machine, whose free spins are not counted.
    table.machine.spinSetting.freespinLeft = 3;
    const std::int64_t coins = table.world.settings.totalAmount;
    table.machine.performSpin();
    EXPECT_EQ(table.world.settings.totalSpinTimes.SceneBoardJaguar, 4);
    EXPECT_EQ(table.world.settings.totalAmount, coins);  // and costs nothing
}

TEST(FreeSpins, TriggerCountsDownExactlyEightAndRetriggersAddEight) {
    Table table(MachineId::Pirate, 8);
    table.world.settings.totalSpinTimes.SceneBoardPirate = 30;
    const Table::Played trigger = table.spin(kPirateScatters);
    ASSERT_TRUE(trigger.report.freeSpinsStarted);
    EXPECT_EQ(trigger.report.overlay, Overlay::FreeSpin);
    EXPECT_FALSE(trigger.report.jackpotStepOwed);
    EXPECT_EQ(table.machine.spinSetting.freespinLeft + 1, 8);  // what the counter shows
    const double scoreAfterTrigger = table.world.settings.totalScore;
    std::vector<int> shown;
    Table::Played last = trigger;
    // The stored count is one less than the number shown: it is 7 after the trigger and 0 when the
    // last free spin is about to start. That is why the end is read from the report and not from
    // the count.
    while (last.report.nextFreeSpinOwed) {
        shown.push_back(table.machine.spinSetting.freespinLeft + 1);
        last = table.spin(kPirateNothing);
        EXPECT_EQ(last.start.kind, SpinKind::Free);
    }
    EXPECT_EQ(shown, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_TRUE(last.report.freeSpinsEnded);
    EXPECT_EQ(last.report.overlay, Overlay::FreeSpinTotalWin);  // even with nothing won
    EXPECT_TRUE(last.report.jackpotStepOwed);
    EXPECT_EQ(table.machine.spinSetting.freespinLeft, 0);
    EXPECT_DOUBLE_EQ(table.world.settings.totalScore, scoreAfterTrigger);  // free spins earn no score

    // A retrigger on the last free spin leaves eight more.
    Table again(MachineId::Pirate, 8);
    again.world.settings.totalSpinTimes.SceneBoardPirate = 30;
    Table::Played played = again.spin(kPirateScatters);
    // Seven empty spins take the shown count from 8 to 1, so the next spin is the last. Its
    // scatters must bring the count back to 8 without the free spins being reported as ended.
    for (int i = 0; i < 7; ++i)
        played = again.spin(kPirateNothing);
    ASSERT_EQ(again.machine.spinSetting.freespinLeft + 1, 1);
    played = again.spin(kPirateScatters);
    EXPECT_TRUE(played.report.freeSpinsStarted);
    EXPECT_FALSE(played.report.freeSpinsEnded);
    EXPECT_EQ(again.machine.spinSetting.freespinLeft + 1, 8);
}

TEST(FreeSpins, TotalWinCountsTheTriggerAndBoostMultipliesForFree) {
    Table table(MachineId::Pirate, 8);
    table.world.settings.totalSpinTimes.SceneBoardPirate = 30;
    table.machine.slotRule.useBoostNumber = 3;
    const std::int64_t gems = table.world.settings.totalGem;
    // Scatters plus a run of four 6s on the middle row: 12 x 100 x 3.
    const Table::Played trigger = table.spin({{10, 11, 10, 2, 3}, {6, 10, 6, 6, 7}, {8, 6, 2, 3, 4}});
    EXPECT_EQ(table.world.settings.totalGem, gems - 3);
    const std::int64_t triggerWin = trigger.report.win;
    // A line bet of 100 times a boost of 3 makes every win a multiple of 300.
    EXPECT_EQ(triggerWin % 300, 0);
    std::int64_t freeWins = 0;
    for (Table::Played last = trigger; last.report.nextFreeSpinOwed;) {
        // This grid holds no scatter, so the free spins run out, yet its middle row wins with 6,
        // wild, wild, 6. The total is thus checked against real free-spin wins added to the
        // trigger's own.
        last = table.spin({{2, 3, 4, 5, 6}, {6, 11, 11, 6, 9}, {7, 8, 9, 2, 3}});
        freeWins += last.report.win;
        EXPECT_EQ(last.report.win % 3, 0);
    }
    EXPECT_EQ(table.world.settings.totalGem, gems - 3);  // no gems for free spins
    EXPECT_EQ(table.machine.spinRuntime.freeSpinTotalWin, triggerWin + freeWins);
}

TEST(FreeSpins, LevelUpAndBigWinChooseOneOverlay) {
    Table table(MachineId::Pirate, 2);
    table.world.settings.totalSpinTimes.SceneBoardPirate = 30;
    // One spin at level 1 adds ln(4000), about 8.29, which takes 99.9 past the level boundary at
    // 100. The next spin adds only about 2.2 and stays in level 2, so the big win gets the overlay
    // that the level-up had taken.
    table.world.settings.totalScore = 99.9;
    // Five super symbols on every line: far above three times the bet.
    const Table::Played played = table.spin({{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}});
    EXPECT_TRUE(played.report.bigWin);
    EXPECT_EQ(played.report.level, 2);
    EXPECT_EQ(played.report.overlay, Overlay::LevelClear);
    EXPECT_EQ(played.report.levelUpBonus, 10000);
    const Table::Played next = table.spin({{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}});
    EXPECT_EQ(next.report.overlay, Overlay::MegaWin);
}

TEST(Jackpot, StepPaysTheOldPotWithThisSpinsShareAndSavesTheCount) {
    Table table(MachineId::Pirate, 4);
    GameSettings& settings = table.world.settings;
    settings.totalSpinTimes.SceneBoardPirate = 30;
    settings.pirateJackpot.amount = 10000;
    // The grid below holds five jackpot symbols: 48 + 5 = 53 reaches the 50 needed and leaves 3
    // over. The pot pays 10000 plus 5 % of the 4000 bet, 10200 in all.
    settings.pirateJackpot.number = 48;
    settings.totalAmount = 100000;
    table.machine.performSpin();
    setVisible(table.machine.slotRule, {{12, 12, 2, 3, 4}, {5, 12, 6, 7, 8}, {12, 2, 12, 9, 2}});
    const PayoutReport report = table.machine.checkPayout();
    ASSERT_TRUE(report.jackpotStepOwed);
    table.world.drain();  // the line win's credit
    const std::int64_t beforeStep = settings.totalAmount;
    struct Watch : JackpotPresenter {
        std::vector<std::string> moments;
        void jackpotStepStarted() override { moments.push_back("start"); }
        void jackpotSymbolsFly(int) override { moments.push_back("fly"); }
        void jackpotAwarded(std::int64_t win) override { moments.push_back("award " + std::to_string(win)); }
        void jackpotOverlay(std::int64_t) override { moments.push_back("overlay"); }
        void jackpotCredited(std::int64_t) override { moments.push_back("credit"); }
        void jackpotStepEnded() override { moments.push_back("end"); }
    } watch;
    std::vector<std::int64_t> savedCounts;
    table.world.onSave = [&](const GameSettings& saved) {
        savedCounts.push_back(saved.pirateJackpot.number);
    };
    const double start = table.world.scheduler.now();
    table.machine.runJackpotStep(&watch);
    // Stopping at 1000 catches the step after the symbols are counted and saved but before the
    // award takes 50 off the count. Draining at once would show only the final 3.
    table.world.scheduler.advanceTo(start + 1000);
    EXPECT_EQ(settings.pirateJackpot.number, 53);
    ASSERT_FALSE(savedCounts.empty());
    EXPECT_EQ(savedCounts.back(), 53);  // the collected symbols reach the file at once
    table.world.drain();
    EXPECT_EQ(settings.pirateJackpot.number, 3);
    EXPECT_EQ(settings.pirateJackpot.total, 100);
    EXPECT_EQ(settings.pirateJackpot.amount, 0);
    EXPECT_EQ(settings.totalAmount, beforeStep + 10200);
    EXPECT_EQ(watch.moments,
              (std::vector<std::string>{"start", "fly", "award 10200", "overlay", "credit", "end"}));
    EXPECT_DOUBLE_EQ(table.world.scheduler.now(), start + 1500 + 9000);
    EXPECT_TRUE(table.world.logged("add mini total 10200"));
}

// What a presenter hears of a jackpot step, in order.
struct HeardMoments : JackpotPresenter {
    // Each moment is kept as text together with its values, so two runs compare equal only if the
    // order, the counts and the amounts all agree.
    std::vector<std::string> moments;
    void jackpotStepStarted() override { moments.push_back("start"); }
    void jackpotSymbolsCounted(int count) override { moments.push_back("count " + std::to_string(count)); }
    void jackpotSymbolsFly(int) override { moments.push_back("fly"); }
    void jackpotAwarded(std::int64_t win) override { moments.push_back("award " + std::to_string(win)); }
    void jackpotOverlay(std::int64_t) override { moments.push_back("overlay"); }
    void jackpotCredited(std::int64_t) override { moments.push_back("credit"); }
    void jackpotStepEnded() override { moments.push_back("end"); }
    void jackpotProgress(const JackpotProgress& p) override {
        moments.push_back(fmt::format("progress {} {} {}", p.counted, p.awarded, p.win));
    }
};

TEST(Jackpot, AtOnceAStepEndsAsOnTimersAndLeavesNoTimer) {
    const std::vector<std::vector<std::vector<int>>> grids{
        {{12, 12, 2, 3, 4}, {5, 12, 6, 7, 8}, {12, 2, 12, 9, 2}},  // five symbols: the pot is paid
        {{12, 8, 9, 8, 7}, {10, 7, 8, 7, 8}, {10, 8, 9, 8, 7}},    // one: counted, nothing paid
        kPirateNothing,
    };
    for (const auto& grid : grids) {
        // The tables are built in place in the array. A copied world would not do, because its log
        // and save callbacks capture the address of the world they were made in.
        std::array<Table, 2> tables{Table(MachineId::Pirate, 4), Table(MachineId::Pirate, 4)};
        tables[1].world.rules.atOnce = true;
        std::array<HeardMoments, 2> heard;
        for (int i = 0; i < 2; ++i) {
            Table& table = tables[i];
            GameSettings& settings = table.world.settings;
            settings.totalSpinTimes.SceneBoardPirate = 30;
            settings.pirateJackpot.amount = 10000;
            settings.pirateJackpot.number = 48;
            // Both tables go straight from the start to the payout; the steps between would only
            // shape a grid that is replaced anyway.
            table.sequence.start();
            setVisible(table.machine.slotRule, grid);
            table.sequence.run(SpinStep::Payout);
            ASSERT_TRUE(table.sequence.report().jackpotStepOwed);
            table.sequence.runJackpotStep(&heard[i]);
            if (i == 1) {
                EXPECT_EQ(table.world.scheduler.pendingCount(), 0U);  // all of it done
            }
            table.world.drain();
        }
        // The timed table has been drained by now, so both records are final. Equal records and
        // equal moments show that the mode changes when things happen, not what happens.
        EXPECT_TRUE(sameRecord(tables[0].world.settings, tables[1].world.settings));
        EXPECT_EQ(heard[0].moments, heard[1].moments);
        EXPECT_TRUE(tables[0].sequence.isSettled());
        EXPECT_TRUE(tables[1].sequence.isSettled());
    }
}

TEST(Jackpot, ASpinWithoutSymbolsAccruesAndPaysNothing) {
    Table table(MachineId::Pirate, 4);
    table.world.settings.totalSpinTimes.SceneBoardPirate = 30;
    table.spin(kPirateNothing);
    EXPECT_EQ(table.world.settings.pirateJackpot.amount, 200);
    EXPECT_EQ(table.world.settings.pirateJackpot.number, 0);
}

TEST(Deer, FireColumnHoldsThroughTwoFreeRespins) {
    Table table(MachineId::Deer, 6);
    GameSettings& settings = table.world.settings;
    // Three spins are already counted, so the next is the fourth. The count is still 4 after both
    // re-spins, which shows that they do not move the schedule.
    settings.totalSpinTimes.SceneBoardDeer = 3;  // the scripted fire column comes now
    const std::int64_t coins = settings.totalAmount;
    Table::Played trigger = table.spin();
    EXPECT_EQ(trigger.start.generator, Generator::Super);
    EXPECT_TRUE(trigger.start.superSpin);
    EXPECT_FALSE(trigger.report.evaluated);
    EXPECT_TRUE(trigger.report.respinOwed);
    EXPECT_EQ(trigger.report.win, 0);
    EXPECT_EQ(settings.totalAmount, coins - 3000);
    const double score = settings.totalScore;

    // A wild that lands in column 2 on the first re-spin stays for the second.
    Table::Played first = table.spin();
    EXPECT_EQ(first.start.kind, SpinKind::Respin);
    EXPECT_TRUE(first.report.respinOwed);
    SlotRule& rule = table.machine.slotRule;
    for (int row = 2; row <= 4; ++row)
        EXPECT_EQ(rule.endingFrameIndex.at(1, row), 1);
    rule.endingFrameIndex.at(2, 3) = rule.wildIndex;
    const Table::Played second = table.spin();
    EXPECT_EQ(rule.endingFrameIndex.at(2, 3), rule.wildIndex);
    EXPECT_TRUE(second.report.evaluated);
    EXPECT_FALSE(second.report.respinOwed);
    EXPECT_FALSE(table.machine.spinSetting.isSuperSpin);
    EXPECT_GT(second.report.lineSum, 0);  // fire in column 1 and a wild beside it pay at least a run of 2
    EXPECT_EQ(settings.totalAmount, coins - 3000 + second.report.win);  // one bet for three spins
    EXPECT_GT(settings.totalScore, score);  // scored once, at the final evaluation
    EXPECT_EQ(settings.totalSpinTimes.SceneBoardDeer, 4);
}

TEST(Deer, FreeSpinsHoldOnlyOrdinarySymbolsAndCountOnceAroundAFireSequence) {
    Table table(MachineId::Deer, 12);
    table.machine.spinSetting.isFreespin = true;
    table.machine.spinSetting.freespinLeft = 5;
    for (int i = 0; i < 200; ++i) {
        generateFreeSpinResult(table.machine.slotRule, table.world.rng);
        for (int column = 1; column <= 5; ++column) {
            // Row 1 is the hidden row, so the limit is checked on cells outside the window as
            // well.
            for (int row = 1; row <= 4; ++row)
                EXPECT_LE(table.machine.slotRule.endingFrameIndex.at(column, row), 8);
        }
    }
    // A free spin with three fires runs its sequence inside free spins.
    table.machine.performSpin();
    setVisible(table.machine.slotRule, {{1, 2, 3, 4, 5}, {1, 3, 4, 5, 6}, {1, 4, 5, 6, 7}});
    // The grid was replaced after the draw, so the fire sequence has to be started by hand. This
    // must come before the payout, which then owes a re-spin instead of evaluating the lines.
    table.machine.spinSetting.isFirstSuperSpin = true;
    table.machine.startFireRespins();
    EXPECT_TRUE(table.machine.checkPayout().respinOwed);
    EXPECT_EQ(table.machine.spinSetting.freespinLeft, 5);
    EXPECT_TRUE(table.spin().report.respinOwed);
    const Table::Played last = table.spin();
    EXPECT_TRUE(last.report.evaluated);
    // The free spin is used up only when its lines are evaluated: the count stays 5 through the
    // trigger and falls to 4 after the second re-spin.
    EXPECT_EQ(table.machine.spinSetting.freespinLeft, 4);
}

TEST(Spin, ARefusedSpinChangesNothing) {
    Table table(MachineId::Pirate);
    GameSettings& settings = table.world.settings;
    // One coin short of the lowest title bet. The refusal has to come before the spin is counted
    // or anything is saved, so a refused player can try again from the same state.
    settings.totalAmount = 3999;
    const SpinStart start = table.machine.performSpin();
    EXPECT_TRUE(start.refused());
    EXPECT_EQ(start.funds.shortage, Shortage::Coins);
    EXPECT_EQ(settings.totalAmount, 3999);
    EXPECT_EQ(settings.totalSpinTimes.SceneBoardPirate, 0);
    EXPECT_EQ(table.world.saves, 0);
}

// A board left while its win is still counted up: the credit goes on without
// the machine and adds the whole win; nobody is told of it any more.
TEST(Spin, ACreditGoesOnAfterItsMachineIsGone) {
    RulesWorld world;
    GameSettings& settings = world.settings;
    int heard = 0;
    std::int64_t win = 0;
    std::int64_t before = 0;
    {
        // The machine lives in an inner scope while the world stays outside, so the scheduler and
        // the settings are still there for the remaining credit steps.
        SlotMachine machine(MachineId::Pirate, world.context());
        machine.onCreditsIn([&] { ++heard; });
        ASSERT_FALSE(machine.performSpin().refused());
        // Read after the bet has been taken, so the final balance must be exactly this plus the
        // win.
        before = settings.totalAmount;
        setVisible(machine.slotRule, {{2, 2, 2, 2, 2}, {2, 2, 2, 2, 2}, {2, 2, 2, 2, 2}});
        win = machine.checkPayout().win;
        ASSERT_GT(win, 0);
        world.scheduler.advanceTo(world.scheduler.now() + 120);  // two of its ten steps are in
        EXPECT_EQ(machine.creditsRunning(), 1);
    }
    world.drain();
    EXPECT_EQ(settings.totalAmount, before + win);
    EXPECT_EQ(settings.pendingCredit, 0);
    EXPECT_EQ(heard, 0);
}

TEST(Spin, SameSeedSameGame) {
    auto play = [](std::uint64_t seed) {
        Table table(MachineId::Jaguar, seed);
        std::vector<int> cells;
        for (int i = 0; i < 50; ++i) {
            table.playOut(table.spin());
            const Grid& grid = table.machine.slotRule.endingFrameIndex;
            for (int c = 1; c <= 5; ++c)
                cells.push_back(grid.at(c, 3));
        }
        // The end of the balance joins the cells so that a difference in payouts shows up too. The
        // remainder keeps the value within the range of an int.
        cells.push_back(static_cast<int>(table.world.settings.totalAmount.get() % 100000));
        return cells;
    };
    EXPECT_EQ(play(77), play(77));
    EXPECT_NE(play(77), play(78));
}

}  // namespace
}  // namespace kelvarro
