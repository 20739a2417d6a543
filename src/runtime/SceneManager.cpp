/*
 * Turns queued requests into calls of the scenes' handlers, in the order they were asked for. A
 * scene stays in loaded_ until it is removed, while an overlay is built afresh each time and
 * released after it closes. exit runs as soon as a scene is left, but enter waits for the end of a
 * fade or zoom, which update() brings about unless a later request cuts it short. now_, set in
 * update(), is the start time of a new transition.
 */
#include "runtime/SceneManager.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "runtime/Graphics.h"
#include "runtime/Tween.h"

namespace kelvarro {

Scene::~Scene() = default;

nlohmann::json Scene::state() const {
    return nullptr;
}

TimerId Scene::timer(double delayMs, Scheduler::Callback callback, int iterations) {
    const TimerId id = services.timers.schedule(delayMs, std::move(callback), iterations);
    // Drops the ids of timers that have run out, so that a scene making one-shot timers again and
    // again does not grow the list.
    std::erase_if(timers_, [&](TimerId t) { return !services.timers.isPending(t); });
    timers_.push_back(id);
    return id;
}

void Scene::cancelTimer(TimerId& id) {
    if (id)
        services.timers.cancel(id);
    id = 0;
}

FrameListeners::Id Scene::addFrameListener(FrameListeners::Listener listener) {
    const auto id = services.frames.add(std::move(listener));
    listeners_.push_back(id);
    return id;
}

void Scene::removeFrameListener(FrameListeners::Id& id) {
    if (id)
        services.frames.remove(id);
    std::erase(listeners_, id);
    id = 0;
}

void Scene::dropTimersAndListeners() {
    for (TimerId id : timers_)
        services.timers.cancel(id);
    for (auto id : listeners_)
        services.frames.remove(id);
    timers_.clear();
    listeners_.clear();
}

SceneManager::SceneManager(const Log& log, Group& sceneLayer, Group& overlayLayer)
    : log_(log), sceneLayer_(sceneLayer), overlayLayer_(overlayLayer) {}

SceneManager::~SceneManager() {
    // Tear down in reverse: the overlay first, then the scenes.
    if (closingOverlay_)
        release(std::move(closingOverlay_));
    while (!overlays_.empty()) {
        auto top = std::move(overlays_.back().scene);
        overlays_.pop_back();
        top->exit();
        release(std::move(top));
    }
    // During a fade the current scene has not been entered yet, so it gets no exit either.
    if (current_ && !transition_.active)
        current_->exit();
    current_ = nullptr;
    while (!loaded_.empty()) {
        auto scene = std::move(loaded_.back());
        loaded_.pop_back();
        release(std::move(scene));
    }
}

void SceneManager::registerScene(const std::string& name, SceneFactory factory) {
    factories_[name] = std::move(factory);
}

void SceneManager::gotoScene(const std::string& name, SceneOptions options) {
    pending_.push_back({Request::Goto, name, std::move(options)});
}
void SceneManager::removeOtherScenes() {
    pending_.push_back({Request::RemoveOthers, {}, {}});
}
void SceneManager::showOverlay(const std::string& name, SceneOptions options) {
    pending_.push_back({Request::ShowOverlay, name, std::move(options)});
}
// The topmost overlay is picked when the request is carried out, so one whose showing is still
// queued ahead of this is what closes.
void SceneManager::hideOverlay(std::string effect, double time) {
    SceneOptions options;
    options.effect = std::move(effect);
    options.time = time;
    pending_.push_back({Request::HideOverlay, {}, std::move(options), nullptr});
}
void SceneManager::closeOverlay(const Scene& overlay, std::string effect, double time) {
    SceneOptions options;
    options.effect = std::move(effect);
    options.time = time;
    pending_.push_back({Request::HideOverlay, {}, std::move(options), &overlay});
}

// Two requests in a row: the first closes without an effect and leaves the onClose in handedOver_,
// the second picks it up. Queued together, they let no other request in between.
void SceneManager::switchOverlay(const Scene& overlay, const std::string& name, SceneOptions options) {
    pending_.push_back({Request::HideOverlay, {}, {}, &overlay, true});
    pending_.push_back({Request::ShowOverlay, name, std::move(options)});
}

std::vector<std::string> SceneManager::overlayNames() const {
    std::vector<std::string> names;
    for (const auto& open : overlays_)
        names.push_back(open.scene->name());
    return names;
}

Scene* SceneManager::find(const std::string& name) const {
    for (const auto& s : loaded_) {
        if (s->name() == name)
            return s.get();
    }
    return nullptr;
}

std::vector<std::string> SceneManager::loadedNames() const {
    std::vector<std::string> names;
    for (const auto& s : loaded_)
        names.push_back(s->name());
    return names;
}

void SceneManager::applyPending() {
    if (applying_)
        return;  // the outer call picks up what is queued now
    applying_ = true;
    while (!pending_.empty()) {
        // Only the front request is asked about. If it is not ready it stays where it is, so
        // nothing behind it can overtake, not even a removal.
        const Request& next = pending_.front();
        const bool builds = next.kind == Request::Goto || next.kind == Request::ShowOverlay;
        if (builds && readyToBuild && !readyToBuild(next.name))
            break;
        // Taken off the queue before it runs, since the handlers it calls may queue more. After
        // pop_front `next` is dangling and only r may be used.
        Request r = std::move(pending_.front());
        pending_.pop_front();
        switch (r.kind) {
            case Request::Goto:
                doGoto(r.name, r.options);
                break;
            case Request::RemoveOthers: {
                std::vector<std::string> others;
                for (const auto& s : loaded_) {
                    if (s.get() != current_)
                        others.push_back(s->name());
                }
                for (const auto& n : others)
                    doRemove(n);
                break;
            }
            case Request::ShowOverlay:
                doShowOverlay(r.name, r.options);
                break;
            case Request::HideOverlay:
                doHideOverlay(r.overlay, r.options.effect, r.options.time, r.handOver);
                break;
        }
    }
    applying_ = false;
}

std::unique_ptr<Scene> SceneManager::make(const std::string& name) {
    auto it = factories_.find(name);
    if (it == factories_.end() || !services_) {
        log_.line("no scene named " + name);
        return nullptr;
    }
    return it->second(*services_);
}

// Timers and listeners go before destroy runs. The view is emptied as well as taken out of its
// layer, because it is shared: another holder of the pointer would otherwise keep its children.
void SceneManager::release(std::unique_ptr<Scene> scene) {
    if (!scene)
        return;
    scene->dropTimersAndListeners();
    scene->destroy();
    scene->view().removeSelf();
    scene->view().clear();
}

// A fade still running is cut short, so that its target is entered before it can be left. If no
// scene can be made, the current one and the overlays stay as they are. Going to the current scene
// leaves its overlays open too.
void SceneManager::doGoto(const std::string& name, const SceneOptions& options) {
    if (transition_.active)
        finishTransition();
    Scene* next = find(name);
    if (!next) {
        if (beforeSceneBuilt)
            beforeSceneBuilt();
        auto made = make(name);
        if (!made)
            return;
        next = made.get();
        loaded_.push_back(std::move(made));
        next->view().isVisible = false;
        sceneLayer_.insert(next->viewPtr());
        next->create(*options.params);
    }
    if (next == current_)
        return;
    closeAllOverlays();
    Scene* previous = current_;
    if (previous)
        previous->exit();
    current_ = next;
    sceneLayer_.insert(next->viewPtr());  // on top of the others
    next->view().isVisible = true;
    if (options.time > 0 && !options.effect.empty()) {
        transition_ = {true, now_, options.time, previous, next, false};
        next->view().alpha = 0;
        return;
    }
    next->view().alpha = 1;
    if (previous)
        previous->view().isVisible = false;
    next->enter();
}

// active is cleared first, so enter already sees no fade running. The old scene gets its full
// alpha back, as it may be shown again later.
void SceneManager::finishTransition() {
    transition_.active = false;
    if (transition_.from) {
        transition_.from->view().isVisible = false;
        transition_.from->view().alpha = 1;
    }
    if (transition_.to) {
        transition_.to->view().alpha = 1;
        transition_.to->enter();
    }
}

void SceneManager::doRemove(const std::string& name) {
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const auto& s) { return s->name() == name; });
    if (it == loaded_.end() || it->get() == current_)
        return;
    // The fade holds a plain pointer to the scene fading out, so it has to end before that scene
    // is freed.
    if (transition_.active && transition_.from == it->get())
        finishTransition();
    auto scene = std::move(*it);
    loaded_.erase(it);
    release(std::move(scene));
}

void SceneManager::doShowOverlay(const std::string& name, const SceneOptions& options) {
    if (overlayTransition_.active)
        finishOverlayTransition();
    auto made = make(name);
    if (!made) {
        if (auto closed = std::exchange(handedOver_, nullptr))
            closed();  // what it was to take over has closed all the same
        return;
    }
    Scene* shown = made.get();
    // An onClose in the options comes first; otherwise the one left by switchOverlay is taken.
    // handedOver_ is then emptied by hand, because a moved-from std::function may hold anything.
    std::function<void()> onClose = options.onClose ? options.onClose : std::move(handedOver_);
    handedOver_ = nullptr;
    overlays_.push_back({std::move(made), options.isModal, std::move(onClose)});
    shown->parent_ = current_;
    // The overlay layer sits on the content centre, so scaling it zooms about the centre.
    shown->view().x = -kContentWidth / 2;
    shown->view().y = -kContentHeight / 2;
    overlayLayer_.insert(shown->viewPtr());
    shown->create(*options.params);
    if (options.time > 0 && !options.effect.empty()) {
        overlayTransition_ = {true, now_, options.time, nullptr, shown, false};
        overlayLayer_.setScale(0.001, 0.001);
        return;
    }
    overlayLayer_.setScale(1, 1);
    shown->enter();
}

// A zoom still running ends first, so that an overlay gets its enter before its exit. `which` is
// only compared, never dereferenced, so a request for an overlay already gone finds nothing and is
// dropped.
void SceneManager::doHideOverlay(const Scene* which, const std::string& effect, double time, bool handOver) {
    if (overlayTransition_.active)
        finishOverlayTransition();
    const auto it = which ? std::find_if(overlays_.begin(), overlays_.end(),
                                         [&](const OpenOverlay& o) { return o.scene.get() == which; })
                          : (overlays_.empty() ? overlays_.end() : overlays_.end() - 1);
    if (it == overlays_.end())
        return;  // closed already
    const bool top = it + 1 == overlays_.end();
    OpenOverlay closing = std::move(*it);
    overlays_.erase(it);
    closing.scene->exit();
    // Only the topmost zooms away; one closing beneath another simply goes.
    if (top && time > 0 && !effect.empty()) {
        // Off the stack, but kept alive for drawing until finishOverlayTransition() releases it.
        closingOverlay_ = std::move(closing.scene);
        overlayTransition_ = {true, now_, time, closingOverlay_.get(), nullptr, true};
    } else {
        release(std::move(closing.scene));
        if (top)
            overlayLayer_.setScale(1, 1);
    }
    // With a zoom this runs at its start, while the view can still be seen.
    if (handOver)
        handedOver_ = std::move(closing.onClose);
    else if (closing.onClose)
        closing.onClose();
}

void SceneManager::closeAllOverlays() {
    while (!overlays_.empty())
        doHideOverlay(nullptr, {}, 0);
}

// A closing overlay is released, its exit having run already; an opening one is entered. The layer
// returns to full size either way, since all overlays share it.
void SceneManager::finishOverlayTransition() {
    overlayTransition_.active = false;
    overlayLayer_.setScale(1, 1);
    if (overlayTransition_.closing) {
        release(std::move(closingOverlay_));
    } else if (overlayTransition_.to) {
        overlayTransition_.to->enter();
    }
}

void SceneManager::update(double nowMs) {
    now_ = nowMs;
    if (transition_.active) {
        // k runs from 0 to 1. With a time of 400 ms, 100 ms gives k = 0.25 and the old scene an
        // alpha of 0.5; 300 ms gives k = 0.75 and the new scene 0.5. The small margin below lets a
        // k that rounding left just under 1 count as finished.
        const double k = (nowMs - transition_.startMs) / transition_.time;
        if (k >= 1 - 1e-9) {
            finishTransition();
        } else if (k < 0.5) {  // the old scene fades out, then the new one fades in
            if (transition_.from)
                transition_.from->view().alpha = 1 - 2 * k;
            transition_.to->view().alpha = 0;
        } else {
            if (transition_.from)
                transition_.from->view().isVisible = false;
            transition_.to->view().alpha = 2 * k - 1;
        }
    }
    if (overlayTransition_.active) {
        const double k = (nowMs - overlayTransition_.startMs) / overlayTransition_.time;
        if (k >= 1 - 1e-9) {
            finishOverlayTransition();
        } else {
            const double s = std::max(0.001, overlayTransition_.closing ? 1 - k : k);
            overlayLayer_.setScale(s, s);
        }
    }
}

}  // namespace kelvarro
