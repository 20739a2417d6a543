#pragma once
// A line of news for the player over whatever scene shows, in the game's own
// box along the top of the screen: it takes no touches, stops nothing, and
// goes by itself after a few seconds. One at a time; a new one replaces it.
#include <string>

#include "core/Scheduler.h"
#include "runtime/DisplayObject.h"

namespace kelvarro {

class Graphics;

class Notice {
  public:
    static constexpr double kShowMs = 5000;

    Notice(GroupPtr layer, Graphics& graphics, Scheduler& timers);
    ~Notice();
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

    void show(const std::string& text, double ms = kShowMs);
    // The text shown now; empty when none.
    const std::string& text() const { return text_; }

  private:
    void hide();
    GroupPtr layer_;
    Graphics& graphics_;
    Scheduler& timers_;
    std::string text_;
    TimerId timer_ = 0;
};

}  // namespace kelvarro
