#pragma once
// One spin of a machine as the boards play it and the simulator counts it:
// the start (funds test, deduction, outcome), then the steps its grid calls
// for, each at its moment after the start, the payout last, and on the title
// machine the jackpot step after the payout. The caller runs each step when
// its moment comes: a board on the loop's timers, the simulator at once.
// What comes after a spin (the next free spin, a re-spin, autospin) is the
// caller's: owesAnotherSpin() tells whether the rules ask for one.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "rules/FixedList.h"
#include "rules/SlotMachine.h"
#include "rules/SpinRecall.h"

namespace kelvarro {

// Moments of a spin, in ms from its start.
namespace SpinTiming {
inline constexpr double frameMs = 1000.0 / 30;
// The reels' whole turn: ten cycles of ten frames, the last column's four
// frames of delay, two frames to settle.
inline constexpr double totalSpinTime = frameMs * (10 * 10 + 4 + 2);
// The first reel's turn: two cycles of ten frames.
inline constexpr double firstLineSpinTime = frameMs * (10 * 2 + 0);
inline constexpr double plainPayoutFactor = 1.05;
inline constexpr double superFrontTime = 2 * 1500;    // the front sheet, twice
inline constexpr double superSheetTime = 2.3 * 1000;  // the super symbols' sheet
inline constexpr double longSpriteTime = 0.5 * 2000;  // half the long back sheet
inline constexpr double splitSymbolTime = 2 * 1000;   // jaguar's super sheet, twice
}  // namespace SpinTiming

enum class SpinStep {
    SuperFront,          // title machine: the super-spin banner (presentation only)
    SpreadSuperSymbols,  // title machine: the super symbols of column 1 spread
    LongSprites,         // title machine, three super symbols (presentation only)
    SplitSymbol,         // jaguar: a split double symbol is announced (presentation only)
    FireRespins,         // deer: the fire column holds for two re-spins
    Payout,              // the evaluation and its follow-up
};
std::string_view spinStepName(SpinStep step);

struct TimedStep {
    SpinStep step;
    double at;  // ms from the spin's start
};
using SpinPlan = FixedList<TimedStep, 4>;

// When the steps of a spin that has just started come, in order (none for a refused one).
struct MachineDefinition;
SpinPlan planSpin(const MachineDefinition& machine, const SpinStart& start);
SpinPlan planSpin(MachineId machine, const SpinStart& start);

// One spin as played, for traces and counts.
struct SpinRecord {
    std::int64_t n = 0;  // spins played so far, this one included
    SpinKind kind = SpinKind::Paid;
    Generator generator = Generator::Random;
    const SlotMachine* machine = nullptr;  // grid and winning lists as evaluated
    const PayoutReport* report = nullptr;
    int superCount = 0;
    std::int64_t jackpotWin = 0;  // paid by the jackpot step after this spin
};

// The trace line of a settled spin: one JSON object, no newline.
std::string spinTraceLine(const SpinRecord& record);

// What a start-up does with free spins or re-spins a run left owed.
enum class OwedSpins {
    LeaveForTheBoard,  // the machine's board plays them when it opens (SpinSequence::takeUpOwedSpins)
    PlayNow,           // played out here, unseen
};

// Settles a spin that a run left unfinished, from its record: the steps it
// still owed and its jackpot step are run at once and unseen, drawing from
// the generator as the run would have; the spin goes on record as resumed.
// Free spins or re-spins it owes are left kept for the machine's board or
// played out too. One save holds all it paid. Returns the coins it added to
// the balance (what was already owed stays in pendingCredit); 0 when no spin
// was under way.
// stopAsked, when given, is asked before each owed spin played now: true
// (the player asked the game to stop) leaves the rest owed, saved, for the
// next start.
std::int64_t resumeInterruptedSpin(GameSettings& settings, const SettingsSaver& saver, const Log& log,
                                   RecallStore* recall, OwedSpins owed,
                                   const std::function<bool()>& stopAsked = {});
// The machine whose free spins or re-spins a run left owed, if any.
std::optional<MachineId> machineOwingSpins(const GameSettings& settings);
// The machine of the spin a run left under way, whatever its stage, if any.
std::optional<MachineId> machineOfSpinUnderWay(const GameSettings& settings);

class SpinSequence {
  public:
    explicit SpinSequence(SlotMachine& machine) : machine_(machine) {
        jackpot_.owner = this;
        machine_.onCreditsIn([this] { checkSettled(); });
    }
    ~SpinSequence() { machine_.onCreditsIn({}); }
    SpinSequence(const SpinSequence&) = delete;
    SpinSequence& operator=(const SpinSequence&) = delete;

    SlotMachine& machine() { return machine_; }
    const SlotMachine& machine() const { return machine_; }

    // Funds test, deduction and outcome. A refused spin changes nothing and plans nothing.
    const SpinStart& start();
    const SpinStart& started() const { return start_; }
    const SpinPlan& plan() const { return plan_; }

    // The rules' part of a step of the current spin (presentation-only steps do nothing).
    void run(SpinStep step);
    const PayoutReport& report() const { return report_; }

    // Title machine, when the payout asked for it. The presenter hears every
    // moment of the step; the sequence notes what it paid.
    void runJackpotStep(JackpotPresenter* presenter);
    bool jackpotStepRunning() const { return machine_.jackpotStepRunning(); }

    bool owesAnotherSpin() const { return report_.respinOwed || report_.nextFreeSpinOwed; }

    // A board keeps its spin in the record while it runs, in the same saves as
    // the spin's own changes, so a run that ends mid-spin is settled at the
    // next start (resumeInterruptedSpin); the simulator does without.
    void setDurable(bool durable) { durable_ = durable; }
    // The spin has settled (its credits and jackpot step are done): its record
    // goes, unless the chain owes another spin, whose start replaces it.
    void settled();
    // Heard once for each spin, when the rules have settled it: its payout
    // made, its gradual credits in, its jackpot step ended; settled() has run.
    void onSettled(std::function<void()> listener) { settledListener_ = std::move(listener); }
    // The current spin has settled (true before the first spin).
    bool isSettled() const { return settledFired_; }
    // Settles at once a spin whose payout is made but whose credits still run
    // (a board left in the meantime): they go on and are owed in the record.
    void settleNow();
    // Takes up a spin from its record: the start it had, its plan, whether it owes another.
    void restore(const SpinStart& start, bool respinOwed = false, bool freeSpinOwed = false);
    // Takes up the free spins or re-spins a run left owed on this machine: the
    // machine's flow, its last grid, the rules stream as it was. The next
    // start() plays the first of them. False when none are owed here.
    bool takeUpOwedSpins();
    SpinRecall& recall() { return recall_; }
    // The current spin as played; complete once its credits and jackpot step are done.
    SpinRecord record() const;
    std::int64_t spinsPlayed() const { return played_; }

  private:
    class JackpotWatch : public JackpotPresenter {
      public:
        void jackpotStepStarted() override;
        void jackpotSymbolsCounted(int count) override;
        void jackpotSymbolsFly(int count) override;
        void jackpotAwarded(std::int64_t win) override;
        void jackpotOverlay(std::int64_t win) override;
        void jackpotCredited(std::int64_t win) override;
        void jackpotStepEnded() override;

        void jackpotProgress(const JackpotProgress& progress) override;

        SpinSequence* owner = nullptr;
        JackpotPresenter* board = nullptr;
        std::int64_t paid = 0;
    };

    friend std::int64_t resumeInterruptedSpin(GameSettings&, const SettingsSaver&, const Log&, RecallStore*,
                                              OwedSpins, const std::function<bool()>&);
    void keep(std::string_view stage, bool jackpotOwed = false, const JackpotProgress* progress = nullptr);
    void checkSettled();

    SlotMachine& machine_;
    bool durable_ = false;
    SpinStart start_;
    SpinPlan plan_;
    PayoutReport report_;
    JackpotWatch jackpot_;
    SpinRecall recall_;
    std::int64_t played_ = 0;
    bool paidOut_ = false, jackpotOwed_ = false, settledFired_ = true;
    std::function<void()> settledListener_;
};

}  // namespace kelvarro
