#pragma once
// The game's alert dialogs: a title, a message, up to three buttons and a
// callback with the 1-based index of the button pressed. An alert is modal
// for touches but does not stop the loop: timers and tweens run on. Alerts
// asked for while one is open wait their turn.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvarro {

struct AlertEvent {
    std::string action;  // "clicked", or "cancelled" when closed without a button
    int index = 0;       // 1-based button index; 0 when cancelled
};

struct Alert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    std::function<void(const AlertEvent&)> listener;
    // The button that stands for "no" (Escape answers with it); kNoCancel when
    // none does: Escape then closes the alert without an answer.
    int cancel = 1;
    // The button Enter presses, drawn as the one to press: the first that is not the "no",
    // unless the alert names another (an offer that spends gems names its "no": spending
    // is never one key away from the key that opened the offer).
    int defaultButton = 1;
};

class Alerts {
  public:
    static constexpr int kNoCancel = 0;
    static constexpr int kFirstYes = -1;
    // At most three buttons are kept; an alert without buttons gets "OK".
    // cancel: the button that says no, the first unless the alert says (kNoCancel: none).
    // defaultButton: the one Enter presses; kFirstYes: the first that is not the cancel.
    void show(std::string title, std::string message, std::vector<std::string> buttons,
              std::function<void(const AlertEvent&)> listener = {}, int cancel = 1,
              int defaultButton = kFirstYes);
    bool isOpen() const { return !queue_.empty(); }
    const Alert* current() const { return queue_.empty() ? nullptr : &queue_.front(); }
    // Answers the open alert with button `index` (from 1); false when no alert
    // is open or there is no such button.
    bool answer(int index);
    // Closes the open alert without a button.
    bool dismiss();
    // What Escape does: the cancel button, or a dismissal when there is none.
    bool escape();
    // What Enter does: the default button.
    bool enter();
    // Changes whenever the open alert changes (the view rebuilds on it).
    std::uint64_t version() const { return version_; }

  private:
    bool close(AlertEvent event);
    std::deque<Alert> queue_;
    std::uint64_t version_ = 0;
};

}  // namespace kelvarro
