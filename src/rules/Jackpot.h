#pragma once
// The title machine's progressive jackpot: a share of every bet flows into
// the pot, jackpot symbols on the grid are collected, and the pot is paid
// when enough have been collected. The step runs on timers (all at once with
// RuleContext::atOnce); the presenter hears of each moment so the board can show it.
#include <array>
#include <cstdint>
#include <utility>

#include "rules/RuleContext.h"
#include "rules/SlotRule.h"

namespace kelvarro {

// How far the rules' part of a step has come, kept with the spin so that a
// run that ends mid-step is completed exactly by the next start.
struct JackpotProgress {
    std::int64_t potBefore = 0;  // the pot before this step's share flowed in
    std::int64_t share = 0;      // the share of the bet the step adds to the pot
    bool counted = false;        // the grid's symbols are collected
    bool awarded = false;        // the pot is paid (its win owed in pendingCredit)
    std::int64_t win = 0;
};

class JackpotPresenter {
  public:
    virtual ~JackpotPresenter() = default;
    virtual void jackpotStepStarted() {}                   // pause the board's pending timers
    virtual void jackpotSymbolsCounted(int /*count*/) {}   // the symbols start their animation
    virtual void jackpotSymbolsFly(int /*count*/) {}       // they fly to the jackpot display
    virtual void jackpotAwarded(std::int64_t /*win*/) {}   // coin shower and jackpot sound
    virtual void jackpotOverlay(std::int64_t /*win*/) {}   // open the jackpot announcement
    virtual void jackpotCredited(std::int64_t /*win*/) {}  // coins fly to the balance
    virtual void jackpotStepEnded() {}                     // resume the board's timers
    // Called inside the save that records each part of the step: what is
    // kept with the spin goes out in the same save.
    virtual void jackpotProgress(const JackpotProgress& /*progress*/) {}
};

// Moments of the step, in ms from its start.
struct JackpotTiming {
    static constexpr double collectDelay = 500;
    static constexpr double showerTime = 3000;
    static constexpr double creditTime = 2000;
    static constexpr int creditSteps = 50;
};

// The pot's share of a bet: ratio x bet, whole coins.
std::int64_t jackpotShare(const GameSettings& settings, std::int64_t bet);
// Adds the share of bet to the pot in five steps over 240 ms, saving after each.
void accrueJackpot(const RuleContext& context, std::int64_t bet);
// Visible cells holding the jackpot symbol.
int countJackpotSymbols(const SlotRule& rule);
// Pays the pot when enough symbols have been collected; returns the win (0: none).
std::int64_t awardJackpot(const RuleContext& context);

// One run of the after-spin step. Keeps the ids of its own timers so that a
// board torn down mid-step can stop them; the gradual credit of a paid
// jackpot is not among them and always completes.
class JackpotStep {
  public:
    JackpotStep() = default;
    JackpotStep(const JackpotStep&) = delete;
    JackpotStep& operator=(const JackpotStep&) = delete;
    ~JackpotStep() { cancel(); }

    void run(const RuleContext& context, const SlotRule& rule, JackpotPresenter* presenter);
    void cancel() {
        if (timerCount_ != 0)
            cancelTimers();
        running_ = false;
    }
    bool running() const { return running_; }
    const JackpotProgress& progress() const { return progress_; }

    // Does at once what a step that a run left at `progress` had still to do
    // (the rest of the pot's share, the symbols, the award); returns the win
    // it awarded. The win is owed in pendingCredit, like the step's own.
    static std::int64_t complete(const RuleContext& context, const SlotRule& rule, JackpotProgress progress);

  private:
    void cancelTimers();
    void collectBeat(int beat, int count);
    void award();
    void finish();
    void noteProgress();
    template <class F>
    void after(double delay, F&& callback, int iterations = 1) {
        if (const TimerId id = context_->after(delay, std::forward<F>(callback), iterations))
            timers_[timerCount_++] = id;
    }

    const RuleContext* context_ = nullptr;
    JackpotPresenter* presenter_ = nullptr;
    std::array<TimerId, 3> timers_{};  // at most three are pending at once
    std::size_t timerCount_ = 0;
    bool running_ = false;
    JackpotProgress progress_;
};

}  // namespace kelvarro
