#pragma once
// The board template: one slot machine's play screen, built from its table.
// The three board scenes are this template with their machine's table. The
// board shows what the rules decide: every spin goes through the machine's
// SpinSequence, whose steps the board runs on timers at their moments and
// dresses with reels, sounds, buttons and announcements.
#include <array>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/Autoplay.h"
#include "board/BoardFeature.h"
#include "board/BoardFlow.h"
#include "board/BoardPieces.h"
#include "board/BoardTable.h"
#include "board/BoostPanel.h"
#include "board/Reels.h"
#include "display/UtilityImage.h"
#include "display/UtilitySpecialEffect.h"
#include "rules/SpinSequence.h"
#include "runtime/Audio.h"
#include "runtime/Scene.h"
#include "runtime/Widgets.h"

namespace kelvarro {

class SceneBoard : public Scene, private JackpotPresenter {
  public:
    SceneBoard(Services& services, std::string_view name, const BoardTable& table);
    ~SceneBoard() override;

    void create(const SceneParams& params) override;
    void enter() override;
    void exit() override;
    void destroy() override;
    nlohmann::json state() const override;
    KeyTable keyTable() const override;

    // The cycle's phase, as the dumps name it.
    std::string phase() const { return std::string(phaseName(phaseNow())); }
    BoardPhase phaseNow() const;

    // Every picture a board of this machine is built from (for decoding ahead).
    static std::vector<std::string> picturesOf(MachineId machine);

  private:
    // A text that shows numbers: it is laid out anew only when they change,
    // so the per-frame refresh costs a comparison.
    struct NumberText {
        std::shared_ptr<Text> text;
        std::array<std::int64_t, 2> shown{INT64_MIN, INT64_MIN};
        bool changed(std::int64_t a, std::int64_t b = 0) {
            if (!text || (shown[0] == a && shown[1] == b))
                return false;
            shown = {a, b};
            return true;
        }
    };
    struct StatusTexts {
        NumberText coins, gems, totalBet, lastWin, freeSpinCounter, countdown;
        std::shared_ptr<Text> level;
        ImagePtr levelFill, levelStar, coinIcon;
    };
    using Sounds = EnumArray<BoardSound, SoundPtr>;

    // Building (BoardView.cpp).
    void buildReels(Group& layer);
    void buildButtons(Group& layer);
    void buildReelStop(Group& layer);
    void buildStatusBar(Group& layer);
    void buildPieces(Group& layer);
    void buildFeatures(const std::function<Group*(Layer)>& layer);
    void loadSounds();
    void updateTotalAmount();
    void refreshLevel();
    void refreshCountdown();

    // Buttons (BoardButtons.cpp). A button of the bar: its look, the input it
    // stands for, and what its release does (none: Spin's own touch handler).
    struct BarButton {
        ButtonFace face;
        BoardInput input;
        void (SceneBoard::*action)();
        bool logRelease;
    };
    static constexpr std::size_t kSpinButton = 1;
    static std::span<const BarButton> barButtons();
    void onBoost();
    void openCoinShop();
    void openGemShop();
    void onOption();
    void onMenu();
    void onPayTable();
    void onPlusBet();
    void onMinusBet();
    void onVungle();
    void onFreeCoins();
    // Opens an overlay over the board; onClose runs when it has closed, however it closed.
    void openOverlay(std::string_view name, double time, const SceneParams& params,
                     std::function<void()> onClose = {});
    void withBusyIndicator(const std::function<void()>& action);

    // The spin cycle (BoardCycle.cpp).
    enum class SpinSource { Press, Autospin, FreeSpin, Respin };
    void SpinEvent(const TouchEvent& event);
    void updateAutoBet(double nowMs);
    void startAutospin();
    void stopAutospin();
    void requestSpin(SpinSource source);
    void startDueSpin();
    void performSpin();
    bool playOwedSpins();
    void refuse(const FundsDecision& funds);
    void startReels();
    void endMovingObject();
    void quickStop();
    void runStep(SpinStep step);
    void followUp(const PayoutReport& report, bool freeSpinsBefore);
    void playWinSound(const PayoutReport& report);
    void openAnnouncement(const PayoutReport& report);
    void startFreeSpin(bool alreadyRunning);
    void endFreeSpin();
    void comeToRest();
    void restIfDue();
    void onSpinSettled();
    void writeTraceLine();

    // Autoplay with limits (BoardAutoplay.cpp).
    void buildAutoplay(Group& layer);
    void onAutoplay();
    void startAskedAutoplay();
    void resumeAutoplay(bool spinsOwed);
    void showAutospinPicture(bool on);
    void refreshAutoplayCount();
    void autoplaySpinStarts();
    void autoplayPaidOut(const PayoutReport& report, std::int64_t jackpot = 0);
    bool autoplayEnds();
    void endAutoplayRun();
    void keepRun();
    void play(int channel, const SoundPtr& sound, int loops = 0);

    // The flow (BoardState.cpp): the phase, changed here only, and the
    // buttons' looks that follow it; whether a press is taken now; whether
    // something covers the board.
    void enterPhase(BoardPhase phase);
    void refreshButtons();
    // Whether a phase takes an input now: a quick stop only while the reels turn.
    bool answers(BoardPhase phase, BoardInput input) const {
        return accepts(phase, input) && (input != BoardInput::QuickStop || reelsMoving_);
    }
    bool takes(BoardInput input) const { return answers(phaseNow(), input); }
    bool covered() const;

    // What the board shows of a spin (BoardPresentation.cpp): the last win
    // cleared before a spin, the winning cells and lines after the payout, the
    // features at their steps and re-spins, the jackpot's moments.
    void clearWinDisplay();
    void showWinEffects();
    void showWinningLines(const PayoutReport& report);
    void presentStep(SpinStep step);
    void forEachFeature(void (BoardFeature::*moment)());
    void showTint(bool on);
    void stopPresentation();
    nlohmann::json presentationState() const;

    // The winning lines (BoardWinLines.cpp).
    void buildWinLines(Group& group);
    void drawWinLine(int line, int runLength);
    void showNextWinningLine();
    void removeWinLine();

    // The winning cells (BoardWinEffects.cpp).
    void playWinEffect(int column, int row, int symbol);
    void resetCell(int column, int row, int symbol);
    void runBorder(int column, int row);
    void flip(const DisplayPtr& cell, double from, double back, double step, std::string_view tag);
    void fade(const DisplayPtr& cell, double from, double back, double step);
    void sparkle(int column, int row, double t0);
    void tween(const DisplayPtr& object, const TweenProps& to, double delay, double time,
               std::string_view tag = {});
    // Runs now when the delay is 0, else on a scene timer.
    void after(double delay, Scheduler::Callback action);

    // The jackpot step (BoardJackpot.cpp): its moments go on to the features that show them.
    void forEachJackpotPresenter(const std::function<void(JackpotPresenter&)>& moment);

    // The review prompt after a spin (BoardReview.cpp).
    void offerReview();
    bool reviewDue();
    void showReviewPopup();

    // The board's free coins (BoardButtons.cpp).
    void grantFreeBonus(bool announce);

    // The jackpot step's moments.
    void jackpotStepStarted() override;
    void jackpotSymbolsCounted(int count) override;
    void jackpotSymbolsFly(int count) override;
    void jackpotAwarded(std::int64_t win) override;
    void jackpotOverlay(std::int64_t win) override;
    void jackpotCredited(std::int64_t win) override;
    void jackpotStepEnded() override;

    const BoardTable& table_;
    UtilityImage images_;
    UtilitySpecialEffect effects_;
    std::unique_ptr<SlotMachine> machine_;
    std::unique_ptr<SpinSequence> sequence_;
    std::unique_ptr<Reels> reels_;
    std::unique_ptr<BoostPanel> boostPanel_;
    std::vector<std::vector<std::shared_ptr<Sprite>>> spinObject_;
    std::map<std::string, std::shared_ptr<Button>> boardButton_;
    std::map<std::string, BoardInput, std::less<>> buttonInput_;  // the input each button stands for
    ImagePtr spinAuto_, spinFree_;
    std::shared_ptr<Rect> reelStop_;
    std::shared_ptr<Text> autoplayCount_;  // the run's spins left, on the autospin picture
    AutoplayRun run_;  // the panel's run; off in autospin from a long press  // over the reel window while
                       // the reels turn: a tap lands them
    std::vector<DisplayPtr> flyingStars_;
    std::vector<PathPoint> flyingPath_;
    std::shared_ptr<ActivityIndicator> busy_;
    StatusTexts status_;
    Sounds sounds_;
    JsonValue overlayParams_;
    CellCovers covers_;
    FeaturePieces pieces_;
    // The board's features, as its table lists them, and what they reach of the board.
    std::unique_ptr<FeatureStage> stage_;
    std::vector<std::unique_ptr<BoardFeature>> features_;
    WinLineState winLine_;
    ShownWin shown_;

    // The press that may turn into autospin.
    bool isSpinPressed_ = false;
    double pressStartTime_ = 0;
    bool reelsMoving_ = false;
    bool stopPressed_ = false;  // Spin went down while the reels turned
    // The spin's start, its reels' end and its steps on timers, which a quick
    // stop brings forward by the time the reels had left.
    double spinStartMs_ = 0;
    TimerId reelsEndTimer_ = 0;
    std::vector<std::pair<SpinStep, TimerId>> stepTimers_;
    // The flow: the phase of the cycle, the overlays the board opened that are
    // still open, the way back under way; the buttons come back once the spin
    // has settled (restDue_); a timed spin that came while the last one had
    // not settled, or while something covered the board, waits in due_.
    BoardPhase phase_ = BoardPhase::Idle;
    int overlaysOpen_ = 0;
    bool leaving_ = false;
    std::vector<std::string> lobbyPictures_;  // let go when the board was entered
    TexturePtr announcementSparkles_;
    bool restDue_ = false;
    std::optional<SpinSource> due_;
    BoardTimers boardTimers_;
    // Title board: eligible spins since the last review prompt; 10 at every visit.
    static constexpr int kFirstReviewCount = 10;
    static constexpr double kReviewDelay = 10;  // ms
    int spinTimeSinceLastPopup_ = kFirstReviewCount;
    FrameListeners::Id refreshListener_ = 0, autoBetListener_ = 0, countdownListener_ = 0, reelListener_ = 0;
};

}  // namespace kelvarro
