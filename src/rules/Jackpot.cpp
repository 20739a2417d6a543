#include "rules/Jackpot.h"

#include <fmt/format.h>
#include <cmath>

#include "core/GlobalVariable.h"
#include "rules/Accounting.h"

namespace kelvarro {

void accrueJackpot(const RuleContext& context, std::int64_t bet) {
    // Whole coins only; the small margin absorbs the binary error of ratios like 0.05.
    const auto share =
        static_cast<std::int64_t>(std::floor(context.settings.pirateJackpot.ratio * bet + 1e-6));
    if (share <= 0)
        return;
    const std::int64_t step = share / 5;
    auto add = [context](std::int64_t coins) {
        context.settings.pirateJackpot.amount += coins;
        context.settings.pirateJackpot.present = true;
        context.saveSettings();
    };
    context.scheduler.schedule(
        60, [add, step] { add(step); }, 4);
    context.scheduler.schedule(240, [add, rest = share - 4 * step] { add(rest); });
}

int countJackpotSymbols(const SlotRule& rule) {
    const Grid& grid = rule.endingFrameIndex;
    int count = 0;
    for (int row = 2; row <= grid.rows(); ++row) {
        for (int column = 1; column <= kColumns; ++column)
            count += grid.at(column, row) == rule.jackpotIndex;
    }
    return count;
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
    context.saveSettings();
    return win;
}

void JackpotStep::after(const RuleContext& context, double delay, Scheduler::Callback callback) {
    timers_.push_back(context.scheduler.schedule(delay, std::move(callback)));
}

void JackpotStep::run(const RuleContext& context, const SlotRule& rule, JackpotPresenter* presenter) {
    cancel();
    scheduler_ = &context.scheduler;
    running_ = true;
    if (presenter)
        presenter->jackpotStepStarted();
    accrueJackpot(context, rule.totalBet(context.settings.lineMultiplier));
    const int count = countJackpotSymbols(rule);
    if (presenter)
        presenter->jackpotSymbolsCounted(count);
    if (count > 0) {
        const double delay = JackpotTiming::collectDelay;
        after(context, delay, [presenter, count] {
            if (presenter)
                presenter->jackpotSymbolsFly(count);
        });
        after(context, 2 * delay, [context, count] {
            // Saved at once: a quit before the next save would lose the player's symbols.
            context.settings.pirateJackpot.number += count;
            context.settings.pirateJackpot.present = true;
            context.saveSettings();
        });
        after(context, 3 * delay, [this, context, presenter] { award(context, presenter); });
    } else {
        after(context, JackpotTiming::collectDelay,
              [this, context, presenter] { award(context, presenter); });
    }
}

void JackpotStep::award(const RuleContext& context, JackpotPresenter* presenter) {
    const std::int64_t win = awardJackpot(context);
    if (win <= 0) {
        finish(presenter);
        return;
    }
    if (presenter)
        presenter->jackpotAwarded(win);
    const double shower = JackpotTiming::showerTime;
    const double overlayEnd = shower + GlobalVariable::megaWinPopOutTime;
    after(context, shower, [presenter, win] {
        if (presenter)
            presenter->jackpotOverlay(win);
    });
    after(context, overlayEnd, [context, presenter, win] {
        if (context.log.enabled())
            context.log.line(fmt::format("add mini total {}", win));
        addCoinsGradually(context, win, JackpotTiming::creditTime, JackpotTiming::creditSteps);
        if (presenter)
            presenter->jackpotCredited(win);
    });
    after(context, overlayEnd + JackpotTiming::creditTime + 1000, [this, presenter] { finish(presenter); });
}

void JackpotStep::finish(JackpotPresenter* presenter) {
    running_ = false;
    timers_.clear();
    if (presenter)
        presenter->jackpotStepEnded();
}

void JackpotStep::cancel() {
    if (scheduler_) {
        for (TimerId id : timers_)
            scheduler_->cancel(id);
    }
    timers_.clear();
    running_ = false;
}

}  // namespace kelvarro
