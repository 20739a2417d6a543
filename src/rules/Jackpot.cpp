#include "rules/Jackpot.h"

#include <fmt/format.h>
#include <array>
#include <cmath>

#include "core/GlobalVariable.h"
#include "rules/Accounting.h"

namespace kelvarro {

namespace {
void addToPot(const RuleContext& context, std::int64_t coins) {
    context.settings.pirateJackpot.amount += coins;
    context.settings.pirateJackpot.present = true;
    context.saveSettings();
}

// Adds the share to the pot in five steps over 240 ms, saving after each
// (at once: in one).
void accrueShare(const RuleContext& context, std::int64_t share) {
    if (share <= 0)
        return;
    if (context.atOnce) {
        addToPot(context, share);
        return;
    }
    const std::int64_t step = share / 5;
    const std::int64_t rest = share - 4 * step;
    const RuleContext* target = &context;
    // One timer for the five steps: the fifth, the remainder, follows the
    // fourth at the same moment.
    context.after(
        60,
        [target, step, rest, left = 4]() mutable {
            addToPot(*target, step);
            if (--left == 0)
                addToPot(*target, rest);
        },
        4);
}
}  // namespace

std::int64_t jackpotShare(const GameSettings& settings, std::int64_t bet) {
    // Whole coins only; the small margin absorbs the binary error of ratios like 0.05.
    // Cutting off the fraction is the floor of a share that is not negative,
    // without the call.
    const double share = settings.pirateJackpot.ratio * bet + 1e-6;
    return static_cast<std::int64_t>(share >= 0 ? share : std::floor(share));
}

void accrueJackpot(const RuleContext& context, std::int64_t bet) {
    accrueShare(context, jackpotShare(context.settings, bet));
}

namespace {
// Over the grid's whole block, the rows outside the window masked out: a
// loop of fixed length without branches, which the compiler turns into a few
// vector instructions.
template <int Visible>
int countVisible(const Grid& grid, int symbol) {
    constexpr int kCells = kColumns * kMaxGridRows;
    static constexpr std::array<int, kCells> kInWindow = [] {
        std::array<int, kCells> inWindow{};
        for (int cell = 0; cell < kCells; ++cell) {
            const int row = cell % kMaxGridRows + 1;
            inWindow[cell] = row >= 2 && row <= Visible + 1 ? 1 : 0;
        }
        return inWindow;
    }();
    const int* cells = grid.flat();
    int count = 0;
    for (int cell = 0; cell < kCells; ++cell)
        count += static_cast<int>(cells[cell] == symbol) & kInWindow[cell];
    return count;
}
}  // namespace

int countJackpotSymbols(const SlotRule& rule) {
    const Grid& grid = rule.endingFrameIndex;
    switch (grid.visibleRows()) {
        case 3:
            return countVisible<3>(grid, rule.jackpotIndex);
        case 4:
            return countVisible<4>(grid, rule.jackpotIndex);
        default: {
            int count = 0;
            for (int row = 2; row <= grid.rows(); ++row) {
                for (int column = 1; column <= kColumns; ++column)
                    count += grid.at(column, row) == rule.jackpotIndex;
            }
            return count;
        }
    }
}

std::int64_t awardJackpot(const RuleContext& context) {
    PirateJackpot& jackpot = context.settings.pirateJackpot;
    if (jackpot.number < jackpot.total)
        return 0;
    const std::int64_t win = jackpot.amount;
    jackpot.number -= jackpot.total;  // symbols beyond the target carry over
    jackpot.amount = 0;
    jackpot.total += GlobalVariable::pirateJackpotAmountChange;
    jackpot.present = true;
    // Owed from the moment the pot is emptied: the credit follows seconds later.
    context.settings.pendingCredit += win;
    context.saveSettings();
    return win;
}

void JackpotStep::run(const RuleContext& context, const SlotRule& rule, JackpotPresenter* presenter) {
    cancel();
    context_ = &context;
    presenter_ = presenter;
    running_ = true;
    if (presenter_)
        presenter_->jackpotStepStarted();
    const std::int64_t bet = rule.totalBet(context.settings.lineMultiplier);
    progress_ = JackpotProgress{context.settings.pirateJackpot.amount, jackpotShare(context.settings, bet)};
    {
        SaveBatch batch(context);
        noteProgress();
    }
    accrueShare(context, progress_.share);
    const int count = countJackpotSymbols(rule);
    if (presenter_)
        presenter_->jackpotSymbolsCounted(count);
    // The collection goes in beats of collectDelay: with symbols they fly on
    // the first beat, are added on the second and the award follows on the
    // third; without any, the award follows on the first.
    const int beats = count == 0 ? 1 : 3;
    after(
        JackpotTiming::collectDelay,
        [this, count, beat = 4 - beats]() mutable { collectBeat(beat++, count); }, beats);
}

void JackpotStep::collectBeat(int beat, int count) {
    switch (beat) {
        case 1:
            if (presenter_)
                presenter_->jackpotSymbolsFly(count);
            return;
        case 2: {
            // Saved at once: a quit before the next save would lose the player's symbols.
            SaveBatch batch(*context_);
            context_->settings.pirateJackpot.number += count;
            context_->settings.pirateJackpot.present = true;
            progress_.counted = true;
            noteProgress();
            context_->saveSettings();
            return;
        }
        default:
            award();
            return;
    }
}

void JackpotStep::award() {
    timerCount_ = 0;  // this runs from the last timer of the collection: none is pending
    std::int64_t win = 0;
    {
        SaveBatch batch(*context_);
        win = awardJackpot(*context_);
        progress_.awarded = true;
        progress_.win = win;
        noteProgress();
    }
    if (win <= 0) {
        finish();
        return;
    }
    if (presenter_)
        presenter_->jackpotAwarded(win);
    const double shower = JackpotTiming::showerTime;
    const double overlayEnd = shower + GlobalVariable::megaWinPopOutTime;
    after(shower, [this, win] {
        if (presenter_)
            presenter_->jackpotOverlay(win);
    });
    after(overlayEnd, [this, win] {
        if (context_->log.enabled())
            context_->log.line(fmt::format("add mini total {}", win));
        addCoinsGradually(*context_, win, JackpotTiming::creditTime, JackpotTiming::creditSteps, true);
        if (presenter_)
            presenter_->jackpotCredited(win);
    });
    after(overlayEnd + JackpotTiming::creditTime + 1000, [this] { finish(); });
}

void JackpotStep::noteProgress() {
    if (presenter_)
        presenter_->jackpotProgress(progress_);
}

std::int64_t JackpotStep::complete(const RuleContext& context, const SlotRule& rule,
                                   JackpotProgress progress) {
    PirateJackpot& jackpot = context.settings.pirateJackpot;
    if (!progress.counted) {
        // The share flows in within 240 ms, long before the symbols are
        // collected: until then nothing else changes the pot.
        jackpot.amount = progress.potBefore + progress.share;
        jackpot.number += countJackpotSymbols(rule);
        jackpot.present = true;
    }
    const std::int64_t win = progress.awarded ? 0 : awardJackpot(context);
    context.saveSettings();
    return win;
}

void JackpotStep::finish() {
    running_ = false;
    timerCount_ = 0;
    if (presenter_)
        presenter_->jackpotStepEnded();
}

void JackpotStep::cancelTimers() {
    if (context_) {
        for (std::size_t i = 0; i < timerCount_; ++i)
            context_->scheduler.cancel(timers_[i]);
    }
    timerCount_ = 0;
}

}  // namespace kelvarro
