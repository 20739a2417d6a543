/*
 * Owns the parts of the running game, turns SDL events into touches and keys, and moves game time
 * on in fixed steps. The constructor builds graphics, layers, sound and services in order of need,
 * and the destructor takes them down from the users to what they use. run loops over runFrame,
 * which handles events and runs the steps that are due, and presentIfDirty, which draws when
 * something may have changed. After handlers have run, settle applies the scene changes and alerts
 * they asked for, so the next stage sees a finished state.
 */
#include "runtime/App.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "core/RecallStore.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "outside/OutsideServices.h"
#include "rules/RuleContext.h"
#include "runtime/AlertView.h"
#include "runtime/Notice.h"
#include "runtime/Text.h"
#include "runtime/Widgets.h"

namespace kelvarro {

namespace {
// Of a picture unpacked ahead, per frame: about a third of a millisecond on the software renderer.
constexpr std::size_t kUnpackAheadBytes = 1024 * 1024;
// Over what an outside service shows, Escape closes an ad once it can be
// closed, or cancels a store's confirmation; no other key reaches the game.
constexpr std::array<KeyBinding, 2> kCoverKeys{{
    {"Escape", "AdClose"},
    {"Escape", "StoreCancel"},
}};
// A store that keeps nothing and says so, for a run that has not loaded the settings.
class NoSettingsStore : public SettingsStore {
  public:
    bool save(const GameSettings&) override { return false; }
    bool savingHeld() const override { return true; }
};
}  // namespace

// What the scenes reach before the start-up hands over the game's own parts.
struct App::StandIns {
    // Holds references to the random source, timers and log, so those must outlive it.
    StandIns(Rng& gameplay, Scheduler& timers, const Log& log)
        : rules{gameSettings, gameplay, timers, log, [](const GameSettings&) { return false; }} {}
    OutsideServices outside;
    NoSettingsStore settingsStore;
    MemoryRecallStore recall;
    RuleContext rules;
};

// The two random sources get different seeds from the one option, so cosmetic draws do not shift
// the gameplay sequence and a seed repeats both. On failure the constructor sets error_ and
// returns early, with the later parts not built.
App::App(AppOptions options, Log log)
    : options_(std::move(options)),
      log_(std::move(log)),
      gameplay_(options_.seed),
      cosmetic_(options_.seed ^ 0xC05E71C5EEDULL) {
    if (options_.headless) {
        // The driver hints have to be set before SDL_Init, which picks the drivers.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
#ifndef __EMSCRIPTEN__
        // (The browser's own sound stays: it needs no thread, where a dummy device would.)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
#endif
        options_.device.headless = true;
    } else {
        // The window's class is the desktop entry's id, so that docks and task bars
        // put the window under the game's entry and icon (unless the user set one).
        setenv("SDL_VIDEO_X11_WMCLASS", kDesktopAppId, 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopAppId, 0);
    }
    // Touches and mouse events are handled separately below; with SDL's conversion left on, one
    // press could arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error_ = std::string("cannot start SDL: ") + SDL_GetError();
        return;
    }
    sdlStarted_ = true;

    GraphicsOptions g;
    g.offscreen = options_.headless;
    g.software = options_.software;
    g.fullscreen = options_.fullscreen;
    g.maximised = options_.maximised;
    g.vsync = options_.vsync;
    g.width = options_.width;
    g.height = options_.height;
    g.assetRoot = options_.assetRoot;
    graphics_ = std::make_unique<Graphics>(g, log_);
    if (!graphics_->ok()) {
        error_ = graphics_->error();
        return;
    }

    // Later children are drawn over earlier ones, so this order is the stacking: scene, overlay,
    // cover, notice, help and alert on top. touchRoots has to agree with it.
    stage_ = std::make_shared<Group>();
    sceneLayer_ = stage_->add<Group>();
    overlayLayer_ = stage_->add<Group>();
    overlayLayer_->setPosition(kContentWidth / 2, kContentHeight / 2);
    coverLayer_ = stage_->add<Group>();
    noticeLayer_ = stage_->add<Group>();  // over an ad too: the notice is seen in its few seconds
    helpLayer_ = stage_->add<Group>();
    alertLayer_ = stage_->add<Group>();

    // Without a soundOn callback the sound counts as on.
    audio_ = std::make_unique<Audio>(
        log_, [this] { return !soundOn || soundOn(); }, [this] { return now(); });
    audio_->setRoot(options_.assetRoot);
    device_ = std::make_unique<Device>(options_.device, log_, [this] { return now(); });
    scenes_ = std::make_unique<SceneManager>(log_, *sceneLayer_, *overlayLayer_);
    notice_ = std::make_unique<Notice>(noticeLayer_, *graphics_, timers_);

    const ScreenMetrics& m = graphics_->metrics();
    standIns_ = std::make_unique<StandIns>(gameplay_, timers_, log_);
    services_ = std::make_unique<Services>(
        Services{log_, *graphics_, tweens_, timers_, *audio_, alerts_, *device_, *scenes_, frames_, gameplay_,
                 cosmetic_, GlobalVariable::boardSpaceForVisible(m.visibleWidth, m.visibleHeight),
                 ServiceSlot<OutsideServices>(standIns_->outside),
                 ServiceSlot<SettingsStore>(standIns_->settingsStore),
                 ServiceSlot<RecallStore>(standIns_->recall), ServiceSlot<RuleContext>(standIns_->rules)});
    scenes_->setServices(services_.get());
    // A scene about to be built gets the window's present shape, so its layout can use the current
    // board space.
    scenes_->beforeSceneBuilt = [this] { adoptWindowShape(); };
    input_ = std::make_unique<Input>([this] { return touchRoots(); });
    if (!options_.headless)
        pointer_ = std::make_unique<Pointer>();
}

App::~App() {
    pointer_.reset();
    input_.reset();
    scenes_.reset();  // the scenes go before the services they use
    notice_.reset();
    alertLayer_.reset();
    coverLayer_->clear();
    coverLayer_.reset();
    helpLayer_.reset();
    overlayLayer_.reset();
    sceneLayer_.reset();
    stage_.reset();
    tweens_.cancelAll();
    timers_.clear();
    services_.reset();
    standIns_.reset();
    device_.reset();
    audio_.reset();
    graphics_.reset();
    if (sdlStarted_)
        SDL_Quit();
}

void App::settle() {
    scenes_->applyPending();
    syncAlertView();  // an alert asked for by the handler is on screen from now on
}

// One step of game time. The time is read once, so timers, tweens, the tree, frame listeners and
// the scene all work with the same t. settle runs between the stages, so a scene replaced by a
// timer is already gone when the tweens and the update run.
void App::step() {
    ++frame_;
    const double t = now();
    timers_.advanceTo(t);
    settle();
    tweens_.advanceTo(t);
    settle();
    advanceTree(*stage_, t);
    settle();
    frames_.run(t);
    settle();
    scenes_->update(t);
    settle();
    syncAlertView();
    if (graphics_)
        graphics_->images().unpackAheadStep(kUnpackAheadBytes);
}

void App::advance(double ms) {
    if (suspended_)
        return;
    // The count of steps starts at 0 and never equals -1, so there is no limit here.
    advanceTowards(now() + ms, -1);
}

// Returns false only when the step limit was reached with the target still ahead: with maxSteps 2
// it runs two steps and then reports false. Stopping for a pause or a quit returns true. The 1e-9
// absorbs rounding, so a time that has as good as arrived does not cost one more step.
bool App::advanceTowards(double targetMs, int maxSteps) {
    for (int steps = 0; !suspended_ && !quitRequested_ && now() + 1e-9 < targetMs; ++steps) {
        if (steps == maxSteps)
            return false;
        step();
        // Headless runs read no events, but SIGTERM and Ctrl-C arrive as SDL's quit event:
        // a run asked to stop stops within a second of game time, like a closed window.
        // SDL hands a caught signal over when events are pumped.
        if (options_.headless && frame_ % 30 == 0) {
            SDL_PumpEvents();
            // Peeks without removing: the quit event stays in SDL's queue.
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
                quitRequested_ = true;
        }
    }
    return true;
}

void App::syncAlertView() {
    if (alerts_.version() == alertVersionShown_)
        return;
    // Noted before the cancelling and the rebuild, so an alert change made by a handler meanwhile
    // still counts as new at the next call.
    alertVersionShown_ = alerts_.version();
    // Touches and keys held at this moment belong to the view below or to the previous alert, so
    // they are cancelled before the new one is built.
    input_->cancelAll();
    keys_.cancelAll();
    buildAlertView(*alertLayer_, alerts_, *graphics_, graphics_->metrics());
}

bool App::covered() const {
    for (const auto& child : coverLayer_->children()) {
        if (child->isVisible)
            return true;
    }
    return false;
}

// The views that may take a touch, frontmost first. An open alert, the key help and a cover each
// shut out what lies behind them, and during a scene change nothing is touchable. An overlay that
// is not modal is followed by the current scene.
std::vector<DisplayObject*> App::touchRoots() {
    if (alerts_.isOpen())
        return {alertLayer_.get()};
    if (keyHelpShown_)
        return {helpLayer_.get()};
    if (covered())
        return {coverLayer_.get()};
    if (scenes_->inTransition())
        return {};
    std::vector<DisplayObject*> roots;
    if (Scene* overlay = scenes_->overlay()) {
        roots.push_back(&overlay->view());
        if (scenes_->overlayIsModal())
            return roots;
    }
    if (Scene* current = scenes_->current())
        roots.push_back(&current->view());
    return roots;
}

void App::touch(int id, TouchPhase phase, Point content) {
    syncAlertView();  // an alert opened by the last handler takes this touch
    TouchEvent e;
    e.id = id;
    e.phase = phase;
    e.x = content.x;
    e.y = content.y;
    input_->dispatch(e);
    settle();
}

// F11 works in every state. While an alert is open, the other keys stop here and count as taken,
// even those it has no use for. After that come the help keys, the cover and finally the scene,
// with gameKey asked only when the scene has no use for the key.
bool App::keyDown(SDL_Keycode key) {
    syncAlertView();  // an alert opened by the last handler takes this key
    bool taken = true;
    if (key == SDLK_F11) {
        graphics_->toggleFullscreen();
    } else if (alerts_.isOpen()) {
        if (key == SDLK_ESCAPE)
            alerts_.escape();
        else if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
            alerts_.enter();
    } else if (key == SDLK_F1 || key == SDLK_QUESTION || (keyHelpShown_ && key == SDLK_ESCAPE)) {
        showKeyHelp(!keyHelpShown_);
    } else if (covered()) {
        taken = keys_.press(key, kCoverKeys, *coverLayer_, graphics_->metrics());
    } else if (keyHelpShown_ || scenes_->inTransition()) {
        taken = false;
    } else {
        taken = sceneKey(key) || (gameKey && gameKey(key));
    }
    settle();
    return taken;
}

// The overlay is asked first. A modal one keeps unknown keys from the scene below, while another
// lets them through.
bool App::sceneKey(SDL_Keycode key) {
    const ScreenMetrics& m = graphics_->metrics();
    if (Scene* overlay = scenes_->overlay()) {
        if (keys_.press(key, overlay->keyTable(), overlay->view(), m))
            return true;
        if (scenes_->overlayIsModal())
            return false;
    }
    Scene* current = scenes_->current();
    return current && keys_.press(key, current->keyTable(), current->view(), m);
}

void App::keyUp(SDL_Keycode key) {
    keys_.release(key);
    settle();
}

void App::showKeyHelp(bool shown) {
    keyHelpShown_ = shown;
    // Whatever is held down started under the other view, so it is cancelled both on opening and
    // on closing.
    input_->cancelAll();
    keys_.cancelAll();
    helpLayer_->clear();
    if (shown)
        buildKeyHelp(*helpLayer_, keyHelp, *graphics_, graphics_->metrics(), [this] { showKeyHelp(false); });
}

// Minimising can bring more than one event (minimised, hidden, background), so a second call does
// nothing.
void App::suspend() {
    if (suspended_)
        return;
    suspended_ = true;
    input_->cancelAll();
    keys_.cancelAll();
    audio_->pauseAll();
    log_.line("the game is paused");
}

// Does nothing unless suspended, so the shown or maximised events of a normal start have no
// effect. The resume listeners run once the sound is back, and settle applies what they asked for.
void App::restore() {
    if (!suspended_)
        return;
    suspended_ = false;
    audio_->resumeAll();
    log_.line("the game goes on");
    device_->fireResume();
    settle();
}

void App::windowResized() {
    resized_ = false;
    if (!graphics_->refreshMetrics())
        return;
    // Walks the whole stage, hidden layers included; the check of the kind is what makes the cast
    // to Text valid.
    forEachObject(*stage_, [](DisplayObject& o) {
        if (o.kind() == Kind::Text)
            static_cast<Text&>(o).refresh();
    });
}

// Called before a scene is built. The board space is worked out anew from the visible size, as it
// was at start-up, so the scene finds the new value in the services.
void App::adoptWindowShape() {
    if (!graphics_->adoptWindowShape())
        return;
    const ScreenMetrics& m = graphics_->metrics();
    services_->board = GlobalVariable::boardSpaceForVisible(m.visibleWidth, m.visibleHeight);
    windowResized();
}

// The first root that is hit decides. Something in front that is no button, or a disabled one,
// gives false even with a live button behind it.
bool App::liveButtonAt(Point content) {
    for (DisplayObject* root : touchRoots()) {
        if (DisplayObject* hit = hitTarget(*root, content))
            return hit->kind() == Kind::Button && static_cast<Button*>(hit)->isEnabled();
    }
    return false;
}

// Follows the same front-to-back rule: a hit outside a scroll view ends the search, and only a
// root that is missed altogether passes the wheel on. Both wheel axes move the one view.
bool App::wheel(Point content, double dx, double dy) {
    for (DisplayObject* root : touchRoots()) {
        DisplayObject* hit = hitTarget(*root, content);
        if (!hit)
            continue;
        ScrollView* view = scrollViewOf(*hit);
        if (!view)
            return false;
        view->wheel(dy - dx);
        settle();
        return true;
    }
    return false;
}

void App::draw() {
    graphics_->draw(*stage_);
}

bool App::screenshot(const std::string& file) {
    // Drawn first, so the picture shows the stage as it is now and not the last frame presented.
    draw();
    return graphics_->saveScreenshot(file);
}

void App::handleWindowEvent(const SDL_WindowEvent& ev) {
    switch (ev.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Only noted here. pumpEvents refreshes once after the queue is empty, however many
            // size events a drag has produced.
            resized_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            suspend();
            break;
        // Restored from the task bar (or straight to maximised): the return from the background.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            restore();
            break;
        case SDL_WINDOWEVENT_ENTER:
            mouseInside_ = true;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            mouseInside_ = false;
            break;
        default:
            break;
    }
}

void App::handleMouse(const SDL_Event& ev) {
    if (ev.type == SDL_MOUSEWHEEL) {
        // A flipped wheel reports its values with the opposite sign, which the factor undoes. The
        // position is the last one seen from a motion or button event.
        const double flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        wheel(graphics_->windowToContent(mouseX_, mouseY_), flip * ev.wheel.preciseX,
              flip * ev.wheel.preciseY);
        return;
    }
    const int mx = ev.type == SDL_MOUSEMOTION ? ev.motion.x : ev.button.x;
    const int my = ev.type == SDL_MOUSEMOTION ? ev.motion.y : ev.button.y;
    mouseX_ = mx;
    mouseY_ = my;
    mouseInside_ = true;
    // A move without a press is no touch, but its position was stored above for the wheel and the
    // hand pointer.
    if (ev.type == SDL_MOUSEMOTION && !mouseDown_)
        return;
    if (ev.type != SDL_MOUSEMOTION && ev.button.button != SDL_BUTTON_LEFT)
        return;
    const TouchPhase phase = ev.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began
                             : ev.type == SDL_MOUSEBUTTONUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
    mouseDown_ = ev.type != SDL_MOUSEBUTTONUP;
    touch(0, phase, graphics_->windowToContent(mx, my));
}

// '?' and '+' come as shifted '/' and '='; a key's release stands for what its press did.
void App::handleKey(const SDL_KeyboardEvent& ev) {
    const SDL_Scancode code = ev.keysym.scancode;
    if (ev.type == SDL_KEYUP) {
        // The release looks up what the press was taken for. If Shift is let go before '/', SDL
        // reports '/', yet the stored '?' is released. A release whose press was not stored, such
        // as Q after Ctrl+Q, is ignored.
        if (const auto it = keysDown_.find(code); it != keysDown_.end()) {
            const SDL_Keycode key = it->second;
            keysDown_.erase(it);
            keyUp(key);
        }
        return;
    }
    // Held keys act once; SDL's repeats are dropped.
    if (ev.repeat)
        return;
    SDL_Keycode key = ev.keysym.sym;
    // Ctrl+Q ends the run as closing the window does.
    if (key == SDLK_q && (ev.keysym.mod & KMOD_CTRL)) {
        quitRequested_ = true;
        return;
    }
    const bool shift = ev.keysym.mod & KMOD_SHIFT;
    if (shift && key == SDLK_SLASH)
        key = SDLK_QUESTION;
    if (shift && key == SDLK_EQUALS)
        key = SDLK_PLUS;
    // Stored by scancode, the physical key, which stays the same when Shift changes during the
    // press.
    keysDown_[code] = key;
    keyDown(key);
}

void App::handleEvent(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT:
            quitRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(ev.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            suspend();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            restore();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(ev.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            handleMouse(ev);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const ScreenMetrics& m = graphics_->metrics();
            // SDL gives finger positions as fractions of the window: 0.5 on a width of 1000 pixels
            // is pixel 500.
            const Point p = m.toContent(ev.tfinger.x * m.pixelWidth, ev.tfinger.y * m.pixelHeight);
            const TouchPhase phase = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                               : TouchPhase::Moved;
            // Fingers get ids from 1 to 65536, so none shares id 0 with the mouse.
            touch(1 + static_cast<int>(ev.tfinger.fingerId & 0xffff), phase, p);
            break;
        }
        default:
            break;
    }
}

// Handles what is queued; true when anything came.
bool App::pumpEvents() {
    bool any = false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        handleEvent(ev);
        any = true;
    }
    if (resized_)
        windowResized();
    return any;
}

void App::updatePointer() {
    // The hand shows only while the mouse is inside the window and over an enabled button.
    if (pointer_)
        pointer_->showHand(mouseInside_ && liveButtonAt(graphics_->windowToContent(mouseX_, mouseY_)));
}

// Turns real time into whole steps. With two and a half frames carried, two steps run and the half
// stays for the next call. Returns false once a quit is asked for.
bool App::runFrame(FrameClock& clock) {
    if (clock.last == 0)
        clock.last = SDL_GetPerformanceCounter();
    // pumpEvents has to stand first: with the operands swapped, a dirty clock would skip the
    // events.
    clock.dirty = pumpEvents() || clock.dirty;
    const Uint64 nowCounter = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // At most 250 ms are added per call, so after a stall of two seconds the game goes on a
    // quarter of a second later and does not run all the missed steps.
    clock.carry += std::min(250.0, (nowCounter - clock.last) * 1000.0 / freq);  // no spiral after a stall
    clock.last = nowCounter;
    if (suspended_) {
        clock.carry = 0;  // the clock stands still while minimised
        return !quitRequested_;
    }
    while (clock.carry >= kFrameMs) {
        step();
        clock.carry -= kFrameMs;
        clock.dirty = true;
    }
    return !quitRequested_;
}

// Skips the drawing when neither an event nor a step has come since the last picture.
void App::presentIfDirty(FrameClock& clock) {
    if (!clock.dirty)
        return;
    updatePointer();
    draw();
    graphics_->present();
    clock.dirty = false;
}

int App::run() {
    if (!ok())
        return 1;
    FrameClock clock;
    while (runFrame(clock)) {
        if (suspended_) {
            // Wakes at least every 100 ms or on an event. With a null pointer SDL leaves the event
            // in the queue, where the next pumpEvents finds it.
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        // Kept aside because presentIfDirty clears the flag.
        const bool drawn = clock.dirty;
        presentIfDirty(clock);
        if (drawn && options_.exitAfterFirstFrame)
            break;
        // Sleeps until the next step is due, or less when an event comes. The cast rounds down, so
        // the wait itself ends early rather than late; the last millisecond is not slept.
        const double wait = kFrameMs - clock.carry;
        if (wait > 1)
            SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
    }
    return 0;
}

}  // namespace kelvarro
