#pragma once
// A screen of the game. The manager calls the four handlers: create builds the
// view, enter starts per-frame handlers, timers and music, exit stops them,
// destroy releases what is left. Timers and frame handlers made through the
// scene's helpers are dropped with it.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runtime/DisplayObject.h"
#include "runtime/FrameListeners.h"
#include "runtime/Keys.h"
#include "runtime/Services.h"

namespace kelvarro {

using SceneParams = nlohmann::json;

class Scene {
  public:
    Scene(Services& services, std::string name)
        : services(services), view_(std::make_shared<Group>()), name_(std::move(name)) {}
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    virtual void create(const SceneParams& /*params*/) {}
    virtual void enter() {}
    virtual void exit() {}
    virtual void destroy() {}
    // The scene's own state for test dumps; null when it offers none.
    virtual nlohmann::json state() const;
    // Which key presses which of the scene's buttons; none unless the scene says.
    virtual KeyTable keyTable() const { return {}; }

    const std::string& name() const { return name_; }
    Group& view() { return *view_; }
    const GroupPtr& viewPtr() const { return view_; }
    // The scene an overlay was opened over (null for ordinary scenes).
    Scene* parentScene() const { return parent_; }

    Services& services;

  protected:
    // A timer on the loop's clock that goes with the scene.
    TimerId timer(double delayMs, Scheduler::Callback callback, int iterations = 1);
    void cancelTimer(TimerId& id);
    FrameListeners::Id addFrameListener(FrameListeners::Listener listener);
    void removeFrameListener(FrameListeners::Id& id);

  private:
    friend class SceneManager;
    void dropTimersAndListeners();

    GroupPtr view_;
    std::string name_;
    Scene* parent_ = nullptr;
    std::vector<TimerId> timers_;
    std::vector<FrameListeners::Id> listeners_;
};

}  // namespace kelvarro
