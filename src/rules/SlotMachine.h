#pragma once
// One machine's rules over a whole spin, shared by the board (which shows
// what happened) and the simulator (which only counts it). The board calls
// performSpin when a spin is requested, the feature steps when their moment
// comes, and checkPayout when the reels have stopped; each reports what
// happened so the presentation can follow.
#include <cstdint>
#include <functional>

#include "rules/Accounting.h"
#include "rules/Jackpot.h"
#include "rules/Levels.h"
#include "rules/RuleContext.h"
#include "rules/Schedule.h"
#include "rules/SlotRule.h"

namespace kelvarro {

struct SpinSetting {
    int framePerSecond = 30;
    double eachLineTime = 1000;
    double autospinTime = 1000;
    int freeSpinNumber = 8;
    int SuperSpinNumber = 3;
    bool isFreespin = false;
    bool isAutospin = false;
    bool isSuperSpin = false;
    bool isFirstSuperSpin = false;
    int freespinLeft = 0;
    int SuperSpinLeft = 0;
};

struct SpinRuntime {
    std::int64_t lastWin = 0;
    std::int64_t freeSpinTotalWin = 0;
};

enum class SpinKind { Paid, Free, Respin };
std::string_view spinKindName(SpinKind kind);

struct SpinStart {
    FundsDecision funds;  // a refusal leaves everything as it was
    SpinKind kind = SpinKind::Paid;
    Generator generator = Generator::Random;
    int superCount = 0;      // title machine: super symbols placed in column 1
    bool superSpin = false;  // the machine's super-spin test on the new grid

    bool refused() const { return !funds.ok(); }
};

enum class Overlay { None, FreeSpin, FreeSpinTotalWin, LevelClear, MegaWin };

struct PayoutReport {
    bool evaluated = false;  // false while a deer fire sequence still owes re-spins
    bool respinOwed = false;
    int lineSum = 0;
    std::int64_t win = 0;
    std::int64_t totalBet = 0;
    bool freeSpinsStarted = false;
    bool freeSpinsEnded = false;
    bool nextFreeSpinOwed = false;  // after lineTime
    double lineTime = 500;
    int levelBefore = 1;
    int level = 1;
    std::int64_t levelUpBonus = 0;  // paid when the level-up announcement is the one shown
    bool bigWin = false;
    bool jackpotStepOwed = false;  // title machine, 5 ms after the evaluation
    Overlay overlay = Overlay::None;
};

class SlotMachine {
  public:
    static constexpr double kRespinDelay = 1200;    // ms, the fire sheet's play time
    static constexpr double kJackpotStepDelay = 5;  // ms after the evaluation
    static constexpr double kMinLineTime = 500;
    static constexpr double kMaxLineTime = 10000;

    // The context must outlive the machine and every timer it starts.
    SlotMachine(MachineId machine, const RuleContext& context);
    SlotMachine(const MachineDefinition& machine, const RuleContext& context);
    ~SlotMachine();
    SlotMachine(const SlotMachine&) = delete;
    SlotMachine& operator=(const SlotMachine&) = delete;

    MachineId machine() const { return slotRule.machine; }
    const MachineDefinition& definition() const { return *slotRule.definition; }
    const RuleContext& context() const { return context_; }
    std::int64_t totalBet() const { return slotRule.totalBet(context_.settings.lineMultiplier); }
    // The simulator plays on without money: no spin is refused, balances may go negative.
    void setFundsTest(bool on) { fundsTest_ = on; }

    // Whether the next spin may go ahead: free spins and re-spins always may.
    FundsDecision checkFunds() const;
    // The rule half of a spin: funds test, deduction, outcome.
    SpinStart performSpin();
    // Machines with a fire sequence: its re-spins are counted when the first
    // reel of a trigger spin stops; the fire and wild cells are held for each.
    void startFireRespins();
    void holdFireCells();
    // Machines whose super symbols spread: the spread, before the evaluation.
    void spreadSuperSymbols();
    // The evaluation and its follow-up: triggers, lines, credit, score,
    // free-spin counting, level-up.
    PayoutReport checkPayout();
    // Machines with the jackpot: the after-spin jackpot step.
    void runJackpotStep(JackpotPresenter* presenter = nullptr);
    bool jackpotStepRunning() const { return jackpotStep_.running(); }
    // The gradual credits that the current spin's payout started and that are
    // still under way; `allIn` hears when the last of them is in. Credits of an
    // earlier spin no longer count once a new spin has started.
    int creditsRunning() const { return credits_->running; }
    void onCreditsIn(std::function<void()> allIn) { credits_->allIn = std::move(allIn); }

    SlotRule slotRule;
    SpinSetting spinSetting;
    SpinRuntime spinRuntime;
    int level = 1;
    int lastSuperCount = 0;
    FixedList<WinCell, kMaxPaylines * kColumns> spreadCells;  // cells the last spread converted
    FixedList<WinCell, kColumns * kMaxGridRows> heldCells;    // deer: fire and wild cells of a re-spin

  private:
    void startFreeSpin();
    void endFreeSpin();
    bool firePrologue(PayoutReport& report);
    // The gradual credits of the current spin. Their timers may outlive the
    // machine, so each holds the tally with a count of its own (one thread:
    // a plain count), and the machine lets go of it when it goes.
    struct Credits {
        int running = 0;
        std::uint64_t spin = 0;  // counts the spins started
        int holders = 1;         // the machine and every credit still pending
        bool machineGone = false;
        std::function<void()> allIn;
    };
    // Ends one credit of a spin; does nothing once the machine is gone or a
    // later spin has started.
    class CreditIn {
      public:
        CreditIn(Credits* credits, std::uint64_t spin) : credits_(credits), spin_(spin) {
            ++credits_->holders;
        }
        CreditIn(const CreditIn& other) : CreditIn(other.credits_, other.spin_) {}
        CreditIn(CreditIn&& other) noexcept : credits_(other.credits_), spin_(other.spin_) {
            other.credits_ = nullptr;
        }
        CreditIn& operator=(const CreditIn&) = delete;
        CreditIn& operator=(CreditIn&&) = delete;
        ~CreditIn() { release(credits_); }
        void operator()() const;
        static void release(Credits* credits) {
            if (credits && --credits->holders == 0)
                delete credits;
        }

      private:
        Credits* credits_;
        std::uint64_t spin_;
    };
    // A credit of this spin begins; the callback ends it.
    CreditIn creditOfThisSpin();

    const RuleContext& context_;
    JackpotStep jackpotStep_;
    SpinScore spinScore_;
    bool fundsTest_ = true;
    Credits* credits_ = new Credits;  // held with the credits under way
};

}  // namespace kelvarro
