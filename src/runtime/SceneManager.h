#pragma once
// Scenes by name, one current scene and a stack of overlays over it. Every
// request (go to, remove, show or close an overlay) is queued and carried out
// after the handler that asked returns, when the loop calls applyPending().
// An overlay opened over another covers it without closing it: the one below
// runs on (its timers too) and shows again when the upper one closes.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/JsonValue.h"
#include "core/Log.h"
#include "runtime/Scene.h"

namespace kelvarro {

struct SceneOptions {
    std::string effect;  // "fade" for scenes, "zoomOutIn" for overlays; empty: none
    double time = 0;     // ms
    JsonValue params;    // handed to create
    bool isModal = true;
    // Overlays: runs once the overlay has closed, however it closed (not when
    // the whole manager is torn down).
    std::function<void()> onClose{};
};

using SceneFactory = std::function<std::unique_ptr<Scene>(Services&)>;

class SceneManager {
  public:
    SceneManager(const Log& log, Group& sceneLayer, Group& overlayLayer);
    ~SceneManager();
    void setServices(Services* services) { services_ = services; }
    // Runs before a scene that goto builds afresh is made (the app adopts the window's shape there).
    std::function<void()> beforeSceneBuilt;
    // Asked before a scene or overlay is built: while it answers false (its pictures are still on
    // the way, in the browser), that request and the ones after it wait in the queue for the next
    // applyPending(). Unset: every scene is ready.
    std::function<bool(const std::string& name)> readyToBuild;

    void registerScene(const std::string& name, SceneFactory factory);
    bool isRegistered(const std::string& name) const { return factories_.count(name) > 0; }

    void gotoScene(const std::string& name, SceneOptions options = {});
    void removeOtherScenes();  // every loaded scene but the current one
    void showOverlay(const std::string& name, SceneOptions options = {});
    // Closes the topmost overlay.
    void hideOverlay(std::string effect = {}, double time = 0);
    // Closes this overlay wherever it is in the stack (an overlay closing itself).
    void closeOverlay(const Scene& overlay, std::string effect = {}, double time = 0);
    // Closes this overlay and opens another in its place, which takes over its onClose.
    void switchOverlay(const Scene& overlay, const std::string& name, SceneOptions options);

    // Carries out the queued requests (also those made while doing so).
    void applyPending();
    bool hasPending() const { return !pending_.empty(); }
    // Moves the transitions on; calls enter when a transition ends.
    void update(double nowMs);

    Scene* current() const { return current_; }
    // The topmost overlay, null when none is open.
    Scene* overlay() const { return overlays_.empty() ? nullptr : overlays_.back().scene.get(); }
    bool overlayIsModal() const { return overlays_.empty() || overlays_.back().modal; }
    // The open overlays' names, the lowest first.
    std::vector<std::string> overlayNames() const;
    Scene* find(const std::string& name) const;
    std::string currentName() const { return current_ ? current_->name() : std::string{}; }
    std::vector<std::string> loadedNames() const;  // in loading order
    bool inTransition() const { return transition_.active || overlayTransition_.active; }

  private:
    struct Request {
        enum Kind { Goto, RemoveOthers, ShowOverlay, HideOverlay } kind;
        std::string name;
        SceneOptions options;
        const Scene* overlay = nullptr;  // HideOverlay: which one (null: the topmost)
        bool handOver = false;           // HideOverlay: its onClose goes to the next one shown
    };
    struct OpenOverlay {
        std::unique_ptr<Scene> scene;
        bool modal = true;
        std::function<void()> onClose;
    };
    struct Transition {
        bool active = false;
        double startMs = 0, time = 0;
        Scene* from = nullptr;
        Scene* to = nullptr;
        bool closing = false;  // overlays: zooming away
    };
    void doGoto(const std::string& name, const SceneOptions& options);
    void doRemove(const std::string& name);
    void doShowOverlay(const std::string& name, const SceneOptions& options);
    void doHideOverlay(const Scene* which, const std::string& effect, double time, bool handOver = false);
    void closeAllOverlays();
    void finishTransition();
    void finishOverlayTransition();
    std::unique_ptr<Scene> make(const std::string& name);
    void release(std::unique_ptr<Scene> scene);

    const Log& log_;
    Group& sceneLayer_;
    Group& overlayLayer_;
    Services* services_ = nullptr;
    std::map<std::string, SceneFactory> factories_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    Scene* current_ = nullptr;
    std::vector<OpenOverlay> overlays_;  // the lowest first
    std::unique_ptr<Scene> closingOverlay_;
    std::function<void()> handedOver_;  // the onClose of an overlay switched for another
    std::deque<Request> pending_;
    Transition transition_, overlayTransition_;
    double now_ = 0;
    bool applying_ = false;
};

}  // namespace kelvarro
