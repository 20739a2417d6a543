#pragma once
// Scenes by name, one current scene and at most one overlay. Every request
// (go to, remove, show or hide an overlay) is queued and carried out after the
// handler that asked returns, when the loop calls applyPending().
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "runtime/Scene.h"

namespace kelvarro {

struct SceneOptions {
    std::string effect;  // "fade" for scenes, "zoomOutIn" for overlays; empty: none
    double time = 0;     // ms
    SceneParams params;  // handed to create
    bool isModal = true;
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
    void removeScene(const std::string& name);
    void removeOtherScenes();  // every loaded scene but the current one
    void showOverlay(const std::string& name, SceneOptions options = {});
    void hideOverlay(std::string effect = {}, double time = 0);

    // Carries out the queued requests (also those made while doing so).
    void applyPending();
    bool hasPending() const { return !pending_.empty(); }
    // Moves the transitions on; calls enter when a transition ends.
    void update(double nowMs);

    Scene* current() const { return current_; }
    Scene* overlay() const { return overlay_.get(); }
    bool overlayIsModal() const { return overlayModal_; }
    Scene* find(const std::string& name) const;
    std::string currentName() const { return current_ ? current_->name() : std::string{}; }
    std::vector<std::string> loadedNames() const;  // in loading order
    bool inTransition() const { return transition_.active || overlayTransition_.active; }

  private:
    struct Request {
        enum Kind { Goto, Remove, RemoveOthers, ShowOverlay, HideOverlay } kind;
        std::string name;
        SceneOptions options;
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
    void doHideOverlay(const std::string& effect, double time);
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
    std::unique_ptr<Scene> overlay_;
    std::unique_ptr<Scene> closingOverlay_;
    bool overlayModal_ = true;
    std::deque<Request> pending_;
    Transition transition_, overlayTransition_;
    double now_ = 0;
    bool applying_ = false;
};

}  // namespace kelvarro
