// Autoplay with limits on the board: the small button by Spin that opens the
// panel, the run the panel starts, its count on the autospin picture, the
// limits looked at before each next spin, and a run taken up again when the
// board opens after a run was cut off.
#include "board/SceneAutoplay.h"
#include "board/SceneBoard.h"
#include "display/Looks.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {
constexpr double kPanelTime = 150;
constexpr double kResumeDelay = 1000;
constexpr Point kAutoplayAt = eighths(3.3, 1.9);
constexpr TextLook kAutoplayLabel{kAutoplayAt, "center", 9, GlobalVariable::RouletteGold};
constexpr TextLook kCountText{eighths(3.3, 2.43), "center", 11, GlobalVariable::RouletteWhite};
}  // namespace

void SceneBoard::buildAutoplay(Group& layer) {
    const auto& b = services.board;
    Props p;
    p.scale = {b.mScale * 0.8, b.mScale};
    addButton(p,
              {"AutoPlay", "assets/graphics/gemsBorder.png", "assets/graphics/gemsBorder.png", kAutoplayAt},
              releaseHandler(services.log, "AutoPlay", [this] {
                  if (takes(BoardInput::Autoplay))
                      onAutoplay();
              }));
    for (auto& [name, button] : images_.newGeneralButtonArray(layer, p)) {
        buttonInput_[name] = BoardInput::Autoplay;
        boardButton_[name] = button;
    }
    images_.createText(layer, textProps(kAutoplayLabel, "Autoplay"));
    autoplayCount_ = images_.createText(layer, textProps(kCountText, ""));
    autoplayCount_->id = "AutoplayCount";
    autoplayCount_->isVisible = false;
}

void SceneBoard::onAutoplay() {
    openOverlay(SceneAutoplay::kName, kPanelTime, *overlayParams_, [this] { startAskedAutoplay(); });
}

void SceneBoard::startAskedAutoplay() {
    Autoplay a = loadAutoplay(gameSettings);
    if (!a.startAsked)
        return;
    a.startAsked = false;
    if (phase_ == BoardPhase::Idle) {
        a.run = AutoplayRun::begin(a.choice, std::string(shortName(table_.machine)), machine_->totalBet());
        run_ = a.run;
        services.log.line("autoplay starts");
    }
    keepAutoplay(gameSettings, a);  // saved with the first spin
    if (run_.on)
        startAutospin();
}

// A run cut off on this board goes on with what it had left; one of another board ends.
void SceneBoard::resumeAutoplay(bool spinsOwed) {
    Autoplay a = loadAutoplay(gameSettings);
    if (!a.run.on)
        return;
    if (a.run.machine != shortName(table_.machine)) {
        a.run = {};
        keepAutoplay(gameSettings, a);
        services.rules->saveSettings();
        return;
    }
    run_ = a.run;
    services.log.line("autoplay goes on");
    machine_->spinSetting.isAutospin = true;
    showAutospinPicture(true);
    if (!spinsOwed)
        boardTimers_.autospinTimerId = timer(kResumeDelay, [this] { requestSpin(SpinSource::Autospin); });
}

void SceneBoard::showAutospinPicture(bool on) {
    spinAuto_->isVisible = on;
    if (on) {
        spinAuto_->setTouchListener([this](const TouchEvent& e) {
            if (e.phase == TouchPhase::Began && takes(BoardInput::SpinAuto))
                stopAutospin();
            return true;
        });
    } else {
        spinAuto_->setTouchListener({});
    }
    boardButton_.at("Spin")->isVisible = !on;
    refreshAutoplayCount();
}

void SceneBoard::refreshAutoplayCount() {
    autoplayCount_->isVisible = run_.on && run_.left >= 0 && spinAuto_->isVisible;
    if (autoplayCount_->isVisible)
        images_.updateText(*autoplayCount_, textProps(kCountText, std::to_string(run_.left)));
}

void SceneBoard::autoplaySpinStarts() {
    if (!run_.on)
        return;
    run_.spinStarted();
    keepRun();
    refreshAutoplayCount();
}

// A payout of the run: the spin's own, or a jackpot that came after it.
void SceneBoard::autoplayPaidOut(const PayoutReport& report, std::int64_t jackpot) {
    if (!run_.on)
        return;
    const SpinStart& start = sequence_->started();
    if (jackpot > 0) {
        run_.paidOut({false, report.totalBet, jackpot, true});
    } else {
        run_.paidOut({start.kind == SpinKind::Paid, report.totalBet, report.win,
                      start.superSpin || report.freeSpinsStarted});
    }
    keepRun();
}

// Before the next spin of a run: a limit reached ends it, and the board comes to rest.
bool SceneBoard::autoplayEnds() {
    if (!run_.on || !run_.stopReason || !machine_->spinSetting.isAutospin)
        return false;
    services.log.line("autoplay stops on " + *run_.stopReason);
    stopAutospin();
    comeToRest();
    return true;
}

void SceneBoard::endAutoplayRun() {
    if (!run_.on)
        return;
    run_ = {};
    keepRun();
    services.rules->saveSettings();
}

void SceneBoard::keepRun() {
    Autoplay a = loadAutoplay(gameSettings);
    a.run = run_;
    keepAutoplay(gameSettings, a);
}

}  // namespace kelvarro
