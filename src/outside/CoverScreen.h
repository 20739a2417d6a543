#pragma once
// What the desktop's outside services show over the game, one thing at a
// time: a full-screen house ad (an interstitial, or a video that plays for a
// while with a countdown and can be closed once it has played), or the test
// store's purchase confirmation. It lives in the app's cover layer, which
// takes every touch while it shows anything.
//
// Ids for the script driver: "AdClose" closes an ad, "AdPicture" is the ad's
// picture; "StoreConfirm" and "StoreCancel" answer the confirmation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Log.h"
#include "core/Scheduler.h"
#include "runtime/DisplayObject.h"

namespace kelvarro {

class Graphics;
class Text;

class CoverScreen {
  public:
    CoverScreen(GroupPtr layer, Graphics& graphics, Scheduler& timers, const Log& log);
    ~CoverScreen();
    CoverScreen(const CoverScreen&) = delete;
    CoverScreen& operator=(const CoverScreen&) = delete;

    bool busy() const { return !kind_.empty(); }

    // source names the service in the dump ("interstitial network interstitial", ...).
    // playMs > 0: a video; the close button shows once it has played. False when busy.
    bool showAd(const std::string& source, const std::string& picture, double playMs,
                std::function<void()> closed);
    // answer(true) for Buy, answer(false) for Cancel. False when busy.
    bool showConfirmation(const std::string& title, const std::string& message,
                          std::function<void(bool)> answer);

    // null, or {"kind": "ad"|"confirmation", "source", "picture", "remainingMs", "closable"}
    // (a confirmation: "message" instead of the ad's members).
    nlohmann::json state() const;

    // What a tap on an ad's picture does, by the picture: true when it leads into the game,
    // and the ad then closes (a partner's link opens beside it; the ad stays).
    std::function<bool(const std::string& picture)> onPictureTap;

  private:
    void addBackdrop();
    void addClose();
    void tick();
    void finish();

    GroupPtr layer_;
    Graphics& graphics_;
    Scheduler& timers_;
    Log log_;
    std::string kind_, source_, picture_, message_;
    double endsAt_ = 0;
    TimerId ticker_ = 0;
    std::weak_ptr<Text> countdown_;  // the layer owns it
    std::function<void()> closed_;
};

}  // namespace kelvarro
