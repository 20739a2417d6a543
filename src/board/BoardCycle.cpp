// The spin cycle: the Spin button and the long press into autospin, one spin
// from the funds test to its steps on timers, the payout's follow-up (free
// spins, the next spin, the buttons, the jackpot step, sounds and the
// announcement) and the named timers around the announcements.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

#include "board/SceneBoard.h"
#include "core/Settings.h"
#include "outside/OutsideServices.h"
#include "overlays/SceneBonusFreeSpin.h"
#include "overlays/SceneBonusFreeSpinTotalWin.h"
#include "overlays/SceneBonusJackpot.h"
#include "overlays/SceneBonusLevelClear.h"
#include "overlays/SceneBonusMegaWin.h"
#include "runtime/Alerts.h"
#include "runtime/Graphics.h"
#include "runtime/ImageStore.h"
#include "runtime/SceneManager.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

constexpr double kAnnouncementTime = 150;
constexpr double kEnableDelay = 10;
constexpr double kFlyingStarTime = 500;
// Spins a run left owed start this long after the board opens.
constexpr double kOwedSpinsDelay = 1000;

}  // namespace

SceneBoard::SceneBoard(Services& services, std::string_view name, const BoardTable& table)
    : Scene(services, std::string(name)),
      table_(table),
      images_(services),
      effects_(services.tweens, services.timers, services.cosmetic, services.board, images_) {}

SceneBoard::~SceneBoard() = default;

// The pictures it kept packed for its announcements and features go with it, and the sparkles.
void SceneBoard::destroy() {
    ImageStore& store = services.graphics.images();
    store.forgetPacked();
    announcementSparkles_.reset();
    store.release(SceneBonus::kSparkleSheet);
}

void SceneBoard::enter() {
    services.scenes.removeOtherScenes();
    services.graphics.images().forgetPrefetched();  // what the lobby decoded for the other boards
    // The lobby's pictures are not kept while the board shows (once the lobby has gone, which
    // the removal above does before the next timer); they are decoded ahead on the way back.
    // Then what the board shows once in a while is packed on a worker, one picture at a time.
    timer(0, [this] {
        ImageStore& store = services.graphics.images();
        lobbyPictures_ = store.dropUnshown();
        store.startPacking();
    });
    sequence_->onSettled([this] { onSpinSettled(); });
    refreshListener_ = addFrameListener([this](double) { updateTotalAmount(); });
    autoBetListener_ = addFrameListener([this](double now) { updateAutoBet(now); });
    countdownListener_ = addFrameListener([this](double) { refreshCountdown(); });
    play(2, sounds_[BoardSound::Open]);
    resumeAutoplay(playOwedSpins());
}

// Free spins or re-spins a run left owed are played first, as they would have been.
bool SceneBoard::playOwedSpins() {
    if (!sequence_->takeUpOwedSpins())
        return false;
    services.log.line("playing the spins a run left owed");
    reels_->endMovingObject(machine_->slotRule.endingFrameIndex);
    boostPanel_->refreshBoostSwitches();  // the badge of the boost they are played with
    enterPhase(BoardPhase::FollowUp);
    if (machine_->spinSetting.isSuperSpin) {
        forEachFeature(&BoardFeature::respinsResumed);
        boardTimers_.superSpinTimerId = timer(kOwedSpinsDelay, [this] { requestSpin(SpinSource::Respin); });
    } else {
        startFreeSpin(false);
        boardTimers_.freespinTimerId = timer(kOwedSpinsDelay, [this] { requestSpin(SpinSource::FreeSpin); });
    }
    return true;
}

void SceneBoard::exit() {
    removeFrameListener(refreshListener_);
    removeFrameListener(autoBetListener_);
    removeFrameListener(countdownListener_);
    stopPresentation();
    services.audio.stopAll();
    // A paid-out spin whose credits still run is settled now; the credits go
    // on without the board and are owed in the record until they are in.
    if (!sequence_->isSettled() && sequence_->report().evaluated) {
        sequence_->settleNow();
        writeTraceLine();
    }
    sequence_->onSettled({});
}

void SceneBoard::play(int channel, const SoundPtr& sound, int loops) {
    if (sound)
        services.audio.play(channel, sound, loops);
}

void SceneBoard::SpinEvent(const TouchEvent& e) {
    const bool autospin = machine_->spinSetting.isAutospin;
    if (e.phase == TouchPhase::Began) {
        services.log.line("Spin pressed");
        stopPressed_ = takes(BoardInput::QuickStop);
        if (!autospin && takes(BoardInput::Spin)) {
            isSpinPressed_ = true;
            pressStartTime_ = services.timers.now();
            enterPhase(BoardPhase::Pressing);
        }
        return;
    }
    if (e.phase == TouchPhase::Moved)
        return;
    if (!autospin) {
        isSpinPressed_ = false;
        services.log.line("press start time reset");
    }
    // Only a press that began while the reels turned stops them, not the end of the one that started them.
    if (std::exchange(stopPressed_, false) && e.phase == TouchPhase::Ended && takes(BoardInput::QuickStop)) {
        quickStop();
        return;
    }
    if (phase_ != BoardPhase::Pressing)
        return;  // the press was not taken, or it became autospin
    if (e.phase == TouchPhase::Ended) {
        services.log.line("Spin released ");
        requestSpin(SpinSource::Press);
    } else {
        enterPhase(BoardPhase::Idle);
    }
}

void SceneBoard::updateAutoBet(double nowMs) {
    const SpinSetting& s = machine_->spinSetting;
    if (isSpinPressed_ && phase_ == BoardPhase::Pressing && !s.isAutospin && !s.isFreespin &&
        nowMs - pressStartTime_ > s.autospinTime)
        startAutospin();
    if (due_)
        startDueSpin();
}

void SceneBoard::startAutospin() {
    machine_->spinSetting.isAutospin = true;
    isSpinPressed_ = false;
    showAutospinPicture(true);
    services.log.line("auto spin is on");
    requestSpin(SpinSource::Press);
}

void SceneBoard::stopAutospin() {
    machine_->spinSetting.isAutospin = false;
    endAutoplayRun();
    showAutospinPicture(false);
    refreshButtons();
    services.log.line("auto spin is off");
}

void SceneBoard::refuse(const FundsDecision& funds) {
    const bool coins = funds.shortage == Shortage::Coins;
    services.alerts.show(std::string(funds.title), std::string(funds.message),
                         {std::string(funds.buttons[0]), std::string(funds.buttons[1])},
                         [this, coins](const AlertEvent& answer) {
                             if (answer.index == 2)
                                 coins ? openCoinShop() : openGemShop();
                         });
    if (machine_->spinSetting.isAutospin)
        stopAutospin();
    enterPhase(BoardPhase::Idle);
}

// A press starts its spin at once (the phase that took it is one of rest); a
// spin that a timer brings waits until the last one has settled and nothing
// covers the board: no alert, overlay or ad.
void SceneBoard::requestSpin(SpinSource source) {
    if (source == SpinSource::Autospin && autoplayEnds())
        return;
    if (source != SpinSource::Press) {
        due_ = source;
        startDueSpin();
        return;
    }
    if (sequence_->isSettled())
        performSpin();
}

void SceneBoard::startDueSpin() {
    if (!due_ || !sequence_->isSettled() || covered())
        return;
    const SpinSource source = *due_;
    due_.reset();
    if (source == SpinSource::Autospin && autoplayEnds())
        return;
    performSpin();
}

void SceneBoard::performSpin() {
    const SpinSetting& s = machine_->spinSetting;
    const bool respin = s.isSuperSpin;
    const bool spinEvents = table_.cycle.spinAnalytics;
    if (spinEvents)
        logEvent(services, "SceneJaguarSpin");
    if (const FundsDecision funds = machine_->checkFunds(); !funds.ok()) {
        refuse(funds);
        return;
    }
    if (spinEvents) {
        logEvent(services, fmt::format("SceneJaguarSpin{}", machine_->totalBet()));
        if (machine_->slotRule.useBoostNumber > 1)
            logEvent(services, fmt::format("SceneJaguarSpinUseBoost{}", machine_->slotRule.useBoostNumber));
    }
    if (!services.audio.isPlaying(1))
        play(1, sounds_[BoardSound::Background]);
    if (table_.cycle.stopEffectsAtSpinStart && services.audio.isPlaying(2))
        services.audio.stop(2);
    // Nothing an earlier spin left on a timer runs into this one.
    boardTimers_.cancelAll(services.timers);
    restDue_ = false;
    enterPhase(BoardPhase::Spinning);
    if (!respin) {
        const DisplayObject& spin = *boardButton_.at("Spin");
        effects_.createFlyingObjects(flyingStars_, {spin.x, spin.y},
                                     {status_.levelStar->x, status_.levelStar->y}, kFlyingStarTime,
                                     flyingPath_, "flyingObject");
        services.log.line("create flying object");
        clearWinDisplay();
    }
    if (s.isAutospin && !s.isFreespin && !respin)
        autoplaySpinStarts();  // kept with the spin's own save
    if (sequence_->start().refused()) {
        enterPhase(BoardPhase::Idle);  // checked above; the rules have the last word all the same
        return;
    }
    startReels();
    stepTimers_.clear();
    for (const auto& feature : features_)
        feature->planned(sequence_->plan());
    for (const TimedStep& step : sequence_->plan())
        stepTimers_.emplace_back(step.step, timer(step.at, [this, step = step.step] { runStep(step); }));
}

void SceneBoard::startReels() {
    reelsMoving_ = true;
    spinStartMs_ = services.timers.now();
    reelListener_ =
        addFrameListener([this](double) { reels_->moveObject(machine_->slotRule.endingFrameIndex); });
    reelsEndTimer_ = timer(SpinTiming::totalSpinTime, [this] { endMovingObject(); });
    reelStop_->isVisible = true;
    refreshButtons();
}

void SceneBoard::endMovingObject() {
    removeFrameListener(reelListener_);
    reels_->endMovingObject(machine_->slotRule.endingFrameIndex);
    reelsMoving_ = false;
    reelStop_->isVisible = false;
    refreshButtons();
    services.log.line("end moving object");
}

// The reels land at once on the grid the spin has drawn, and what was timed
// from their stop (the features' presentations, the payout) comes as much
// earlier, in the same order. Nothing else of the spin changes.
void SceneBoard::quickStop() {
    Scheduler& timers = services.timers;
    const double early = SpinTiming::totalSpinTime - (timers.now() - spinStartMs_);
    services.log.line("quick stop");
    cancelTimer(reelsEndTimer_);
    endMovingObject();
    for (auto& [step, id] : stepTimers_) {
        const double left = timers.remaining(id);
        if (left < 0)
            continue;
        timers.cancel(id);
        id = timer(std::max(0.0, left - early), [this, step = step] { runStep(step); });
    }
}

void SceneBoard::runStep(SpinStep step) {
    if (step != SpinStep::Payout) {
        sequence_->run(step);
        presentStep(step);
        return;
    }
    const bool freeSpinsBefore = machine_->spinSetting.isFreespin;
    const bool fireSequenceBefore =
        machine_->spinSetting.isSuperSpin || machine_->spinSetting.isFirstSuperSpin;
    enterPhase(BoardPhase::FollowUp);
    sequence_->run(step);
    if (fireSequenceBefore && sequence_->report().evaluated)
        forEachFeature(&BoardFeature::respinsEnded);
    followUp(sequence_->report(), freeSpinsBefore);
}

void SceneBoard::followUp(const PayoutReport& report, bool freeSpinsBefore) {
    SpinSetting& s = machine_->spinSetting;
    autoplayPaidOut(report);
    if (report.respinOwed) {
        boardTimers_.superSpinTimerId =
            timer(SlotMachine::kRespinDelay, [this] { requestSpin(SpinSource::Respin); });
        forEachFeature(&BoardFeature::respinHeld);
        return;
    }
    if (report.freeSpinsStarted)
        startFreeSpin(freeSpinsBefore);
    showWinEffects();
    if (!freeSpinsBefore && !report.freeSpinsStarted)
        refreshLevel();
    if (report.freeSpinsEnded) {
        endFreeSpin();
    } else if (report.nextFreeSpinOwed) {
        boardTimers_.freespinTimerId = timer(report.lineTime, [this] { requestSpin(SpinSource::FreeSpin); });
    }
    if (!s.isFreespin) {
        if (services.audio.isPlaying(1))
            services.audio.stop(1);
        if (s.isAutospin) {
            boardTimers_.autospinTimerId =
                timer(report.lineTime, [this] { requestSpin(SpinSource::Autospin); });
        } else if (table_.cycle.enableAfterTimer) {
            boardTimers_.enableButtonTimerId = timer(kEnableDelay, [this] { comeToRest(); });
        } else {
            comeToRest();
        }
    }
    if (report.jackpotStepOwed) {
        enterPhase(BoardPhase::Jackpot);  // owed from here on: it starts 5 ms later
        boardTimers_.jackpotTimerId =
            timer(SlotMachine::kJackpotStepDelay, [this] { sequence_->runJackpotStep(this); });
    }
    if (!machine_->slotRule.winningLineIndex.empty()) {
        if (!s.isFreespin)
            playWinSound(report);
        showWinningLines(report);
    }
    offerReview();
    openAnnouncement(report);
}

void SceneBoard::playWinSound(const PayoutReport& report) {
    if (!table_.cycle.lineWinSounds)
        return;
    const double bet = static_cast<double>(report.totalBet);
    const double win = static_cast<double>(report.win);
    if (win >= table_.cycle.hugeWinFactor * bet) {
        play(2, sounds_[BoardSound::WinHuge]);
    } else if (win >= 0.6 * bet && win < 3 * bet) {
        play(2, sounds_[BoardSound::WinBig]);
    } else if (win < 0.6 * bet) {
        play(2, sounds_[BoardSound::Win]);
    }
}

void SceneBoard::openAnnouncement(const PayoutReport& report) {
    // The board's timers wait while an announcement shows, and go on when it closes.
    const auto open = [this](const char* name, bool megaWin) {
        Scheduler& timers = services.timers;
        if (megaWin) {
            services.log.line(fmt::format("autospin timer id time left is {}",
                                          std::lround(timers.remaining(boardTimers_.autospinTimerId))));
        }
        boardTimers_.pauseForAnnouncement(timers, table_.cycle.pausedTimers == 5);
        openOverlay(name, kAnnouncementTime, *overlayParams_,
                    [this] { boardTimers_.resumeAll(services.timers); });
    };
    switch (report.overlay) {
        case Overlay::None:
            return;
        case Overlay::FreeSpin:
            (*overlayParams_)["freeSpinNumber"] = machine_->spinSetting.freeSpinNumber;
            open(SceneBonusFreeSpin::kName, false);
            return;
        case Overlay::FreeSpinTotalWin:
            if (machine_->spinRuntime.freeSpinTotalWin > 0)
                play(3, sounds_[BoardSound::MegaWin]);
            (*overlayParams_)["freeSpinTotalWin"] = machine_->spinRuntime.freeSpinTotalWin;
            open(SceneBonusFreeSpinTotalWin::kName, false);
            return;
        case Overlay::LevelClear:
            play(3, sounds_[BoardSound::MegaWin]);
            (*overlayParams_)["levelUpBonus"] = report.levelUpBonus;
            open(SceneBonusLevelClear::kName, false);
            return;
        case Overlay::MegaWin:
            play(3, sounds_[BoardSound::MegaWin]);
            open(SceneBonusMegaWin::kName, true);
            return;
    }
}

void SceneBoard::startFreeSpin(bool alreadyRunning) {
    if (!alreadyRunning) {
        if (services.audio.isPlaying(1))
            services.audio.stop(1);
        play(1, sounds_[BoardSound::FreespinBackground], Audio::kForever);
    }
    spinFree_->isVisible = true;
    status_.freeSpinCounter.text->isVisible = true;
}

void SceneBoard::endFreeSpin() {
    spinFree_->isVisible = false;
    status_.freeSpinCounter.text->isVisible = false;
    services.audio.stopAll();
}

// The buttons come back once the spin has settled: at once when it has, else
// when the rules say so.
void SceneBoard::comeToRest() {
    restDue_ = true;
    restIfDue();
}

void SceneBoard::restIfDue() {
    const SpinSetting& s = machine_->spinSetting;
    if (!restDue_ || phase_ != BoardPhase::FollowUp || !sequence_->isSettled() || due_ || s.isFreespin ||
        s.isSuperSpin)
        return;
    restDue_ = false;
    enterPhase(BoardPhase::Idle);
}

void SceneBoard::onSpinSettled() {
    writeTraceLine();
    restIfDue();
    startDueSpin();
}

// The trace numbers the spins of the whole run, whichever board played them.
void SceneBoard::writeTraceLine() {
    if (!services.spinTrace.isOpen())
        return;
    SpinRecord record = sequence_->record();
    record.n = services.spinTrace.lines() + 1;
    services.spinTrace.write(spinTraceLine(record));
}

void SceneBoard::jackpotOverlay(std::int64_t win) {
    (*overlayParams_)["freeSpinTotalWin"] = win;
    openOverlay(SceneBonusJackpot::kName, kAnnouncementTime, *overlayParams_);
    forEachJackpotPresenter([win](JackpotPresenter& p) { p.jackpotOverlay(win); });
}

}  // namespace kelvarro
