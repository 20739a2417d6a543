// The spin cycle: the Spin button and the long press into autospin, one spin
// from the funds test to its steps on timers, the payout's follow-up (free
// spins, the next spin, the buttons, the jackpot step, sounds and the
// announcement) and the named timers around the announcements.
#include <fmt/format.h>

#include <cmath>

#include "board/SceneBoard.h"
#include "core/BoardTimers.h"
#include "core/Settings.h"
#include "lobby/SceneBonusFreeSpin.h"
#include "lobby/SceneBonusFreeSpinTotalWin.h"
#include "lobby/SceneBonusJackpot.h"
#include "lobby/SceneBonusLevelClear.h"
#include "lobby/SceneBonusMegaWin.h"
#include "runtime/Alerts.h"
#include "runtime/Graphics.h"
#include "runtime/ImageStore.h"
#include "runtime/OutsideServices.h"
#include "runtime/SceneManager.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

constexpr double kAnnouncementTime = 150;
constexpr double kEnableDelay = 10;
// A spin has settled once its gradual credits are in (450 ms after the
// payout); the next spin comes 500 ms after the payout at the earliest.
constexpr double kSettleDelay = 475;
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

void SceneBoard::enter() {
    services.scenes.removeOtherScenes();
    services.graphics.images().forgetPrefetched();  // what the lobby decoded for the other boards
    refreshListener_ = addFrameListener([this](double) { updateTotalAmount(); });
    autoBetListener_ = addFrameListener([this](double now) { updateAutoBet(now); });
    countdownListener_ = addFrameListener([this](double) { refreshCountdown(); });
    play(2, sounds_.open);
    playOwedSpins();
}

// Free spins or re-spins a run left owed are played first, as they would have been.
void SceneBoard::playOwedSpins() {
    if (!sequence_->takeUpOwedSpins())
        return;
    services.log.line("playing the spins a run left owed");
    reels_->endMovingObject(machine_->slotRule.endingFrameIndex);
    if (machine_->spinSetting.isSuperSpin) {
        disableButtons();
        startFireRespins();
        showRespinCovers();
        superSpinTimerId_ = timer(kOwedSpinsDelay, [this] { performSpin(); });
    } else {
        startFreeSpin(false);
        freespinTimerId = timer(kOwedSpinsDelay, [this] { performSpin(); });
    }
}

void SceneBoard::exit() {
    removeFrameListener(refreshListener_);
    removeFrameListener(autoBetListener_);
    removeFrameListener(countdownListener_);
    stopPresentation();
    services.audio.stopAll();
    if (settlePending_)
        settleSpin();
}

void SceneBoard::play(int channel, const SoundPtr& sound, int loops) {
    if (sound)
        services.audio.play(channel, sound, loops);
}

void SceneBoard::SpinEvent(const TouchEvent& e) {
    const bool autospin = machine_->spinSetting.isAutospin;
    if (e.phase == TouchPhase::Began) {
        services.log.line("Spin pressed");
        if (!autospin) {
            isSpinPressed_ = true;
            pressStartTime_ = services.timers.now();
        }
        return;
    }
    if (e.phase == TouchPhase::Moved)
        return;
    if (!autospin) {
        isSpinPressed_ = false;
        services.log.line("press start time reset");
    }
    if (e.phase == TouchPhase::Ended) {
        services.log.line("Spin released ");
        if (!autospin)
            performSpin();
    }
}

void SceneBoard::updateAutoBet(double nowMs) {
    const SpinSetting& s = machine_->spinSetting;
    if (isSpinPressed_ && !s.isAutospin && !s.isFreespin && nowMs - pressStartTime_ > s.autospinTime)
        startAutospin();
}

void SceneBoard::startAutospin() {
    machine_->spinSetting.isAutospin = true;
    isSpinPressed_ = false;
    spinAuto_->isVisible = true;
    spinAuto_->setTouchListener([this](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began)
            stopAutospin();
        return true;
    });
    auto& spin = *boardButton_.at("Spin");
    spin.isVisible = false;
    performSpin();
    spin.setEnabled(true);
    services.log.line("auto spin is on");
}

void SceneBoard::stopAutospin() {
    machine_->spinSetting.isAutospin = false;
    spinAuto_->isVisible = false;
    spinAuto_->setTouchListener({});
    auto& spin = *boardButton_.at("Spin");
    spin.isVisible = true;
    spin.setEnabled(false);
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
    enableButtons();
}

void SceneBoard::performSpin() {
    const SpinSetting& s = machine_->spinSetting;
    const bool respin = s.isSuperSpin;
    AnalyticsLogger* analytics = services.outside ? services.outside->analytics.get() : nullptr;
    const bool spinEvents = table_.cycle.spinAnalytics && analytics;
    if (spinEvents)
        analytics->logEvent("SceneJaguarSpin");
    if (const FundsDecision funds = machine_->checkFunds(); !funds.ok()) {
        refuse(funds);
        return;
    }
    if (spinEvents) {
        analytics->logEvent(fmt::format("SceneJaguarSpin{}", machine_->totalBet()));
        if (machine_->slotRule.useBoostNumber > 1)
            analytics->logEvent(fmt::format("SceneJaguarSpinUseBoost{}", machine_->slotRule.useBoostNumber));
    }
    if (!services.audio.isPlaying(1))
        play(1, sounds_.background);
    if (table_.cycle.stopEffectsAtSpinStart && services.audio.isPlaying(2))
        services.audio.stop(2);
    disableButtons();
    if (!respin) {
        const DisplayObject& spin = *boardButton_.at("Spin");
        effects_.createFlyingObjects(flyingStars_, {spin.x, spin.y},
                                     {status_.levelStar->x, status_.levelStar->y}, kFlyingStarTime,
                                     flyingPath_, "flyingObject");
        services.log.line("create flying object");
        clearWinDisplay();
    }
    if (sequence_->start().refused())
        return;  // checked above; the rules have the last word all the same
    startReels();
    payoutPending_ = true;
    for (const TimedStep& step : sequence_->plan())
        timer(step.at, [this, step = step.step] { runStep(step); });
}

void SceneBoard::startReels() {
    reelsMoving_ = true;
    reelListener_ =
        addFrameListener([this](double) { reels_->moveObject(machine_->slotRule.endingFrameIndex); });
    timer(SpinTiming::totalSpinTime, [this] { endMovingObject(); });
}

void SceneBoard::endMovingObject() {
    removeFrameListener(reelListener_);
    reels_->endMovingObject(machine_->slotRule.endingFrameIndex);
    reelsMoving_ = false;
    services.log.line("end moving object");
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
    sequence_->run(step);
    payoutPending_ = false;
    if (fireSequenceBefore && sequence_->report().evaluated)
        endFireSequence();
    followUp(sequence_->report(), freeSpinsBefore);
}

void SceneBoard::followUp(const PayoutReport& report, bool freeSpinsBefore) {
    SpinSetting& s = machine_->spinSetting;
    settlePending_ = true;
    if (report.respinOwed) {
        superSpinTimerId_ = timer(SlotMachine::kRespinDelay, [this] { performSpin(); });
        timer(kSettleDelay, [this] { settleSpin(); });
        showRespinCovers();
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
        freespinTimerId = timer(report.lineTime, [this] { performSpin(); });
    }
    if (!s.isFreespin) {
        if (services.audio.isPlaying(1))
            services.audio.stop(1);
        if (s.isAutospin) {
            autospinTimerId = timer(report.lineTime, [this] { performSpin(); });
        } else if (table_.cycle.enableAfterTimer) {
            enableButtonTimerId = timer(kEnableDelay, [this] { enableButtons(); });
        } else {
            enableButtons();
        }
    }
    if (report.jackpotStepOwed) {
        jackpotTimerId = timer(SlotMachine::kJackpotStepDelay, [this] { sequence_->runJackpotStep(this); });
    } else {
        timer(kSettleDelay, [this] { settleSpin(); });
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
        play(2, sounds_.winHuge);
    } else if (win >= 0.6 * bet && win < 3 * bet) {
        play(2, sounds_.winBig);
    } else if (win < 0.6 * bet) {
        play(2, sounds_.win);
    }
}

void SceneBoard::openAnnouncement(const PayoutReport& report) {
    const auto open = [this](const char* name) { openOverlay(name, kAnnouncementTime, overlayParams_); };
    switch (report.overlay) {
        case Overlay::None:
            return;
        case Overlay::FreeSpin:
            pauseBoardTimers(false);
            overlayParams_["freeSpinNumber"] = machine_->spinSetting.freeSpinNumber;
            open(SceneBonusFreeSpin::kName);
            return;
        case Overlay::FreeSpinTotalWin:
            if (machine_->spinRuntime.freeSpinTotalWin > 0)
                play(3, sounds_.megaWin);
            pauseBoardTimers(false);
            overlayParams_["freeSpinTotalWin"] = machine_->spinRuntime.freeSpinTotalWin;
            open(SceneBonusFreeSpinTotalWin::kName);
            return;
        case Overlay::LevelClear:
            play(3, sounds_.megaWin);
            overlayParams_["levelUpBonus"] = report.levelUpBonus;
            pauseBoardTimers(false);
            open(SceneBonusLevelClear::kName);
            return;
        case Overlay::MegaWin:
            play(3, sounds_.megaWin);
            pauseBoardTimers(true);
            open(SceneBonusMegaWin::kName);
            return;
    }
}

void SceneBoard::startFreeSpin(bool alreadyRunning) {
    disableButtons();
    if (!alreadyRunning) {
        if (services.audio.isPlaying(1))
            services.audio.stop(1);
        play(1, sounds_.freespinBackground, Audio::kForever);
    }
    spinFree_->isVisible = true;
    status_.freeSpinCounter.text->isVisible = true;
}

void SceneBoard::endFreeSpin() {
    // In autospin the bar stays as autospin keeps it: only the autospin image answers.
    if (!machine_->spinSetting.isAutospin)
        enableButtons();
    spinFree_->isVisible = false;
    status_.freeSpinCounter.text->isVisible = false;
    services.audio.stopAll();
}

void SceneBoard::enableButtons() {
    for (auto& [name, button] : boardButton_)
        button->setEnabled(true);
}

void SceneBoard::disableButtons() {
    for (auto& [name, button] : boardButton_)
        button->setEnabled(false);
}

void SceneBoard::pauseBoardTimers(bool megaWin) {
    Scheduler& timers = services.timers;
    if (megaWin) {
        services.log.line(
            fmt::format("autospin timer id time left is {}", std::lround(timers.remaining(autospinTimerId))));
    }
    timers.pause(showReviewPageTimerId);
    if (table_.cycle.pausedTimers == 5)
        timers.pause(jackpotTimerId);
    timers.pause(autospinTimerId);
    timers.pause(freespinTimerId);
    if (table_.cycle.pausedTimers == 5)
        timers.pause(enableButtonTimerId);
}

void SceneBoard::resumeBoardTimers() {
    Scheduler& timers = services.timers;
    for (TimerId id : {showReviewPageTimerId, autospinTimerId, freespinTimerId, enableButtonTimerId})
        timers.resume(id);
}

void SceneBoard::jackpotStepStarted() {
    services.timers.pause(enableButtonTimerId);
    services.timers.pause(autospinTimerId);
}

void SceneBoard::jackpotOverlay(std::int64_t win) {
    overlayParams_["freeSpinTotalWin"] = win;
    openOverlay(SceneBonusJackpot::kName, kAnnouncementTime, overlayParams_);
}

void SceneBoard::jackpotStepEnded() {
    resumeBoardTimers();
    settleSpin();
}

void SceneBoard::settleSpin() {
    if (!settlePending_)
        return;
    settlePending_ = false;
    sequence_->settled();
    if (services.spinTrace.isOpen())
        services.spinTrace.write(spinTraceLine(sequence_->record()));
}

}  // namespace kelvarro
