/*
 * Keeps alerts in a queue whose front is the open one. The public ways to end it all pass through
 * close, which removes it, raises the version and then calls its listener. A view compares
 * versions to learn that it must rebuild.
 */
#include "runtime/Alerts.h"

namespace kelvarro {

void Alerts::show(std::string title, std::string message, std::vector<std::string> buttons,
                  std::function<void(const AlertEvent&)> listener, int cancel, int defaultButton) {
    if (buttons.empty())
        buttons.push_back("OK");
    if (buttons.size() > 3)
        buttons.resize(3);
    const int last = static_cast<int>(buttons.size());
    cancel = cancel >= kNoCancel && cancel <= last ? cancel : 1;
    // kFirstYes lands here too: two buttons with cancel 1 give 2, with cancel 2 they give 1, and a
    // lone button is always 1.
    if (defaultButton < 1 || defaultButton > last)
        defaultButton = last > 1 && cancel == 1 ? 2 : 1;
    queue_.push_back(Alert{std::move(title), std::move(message), std::move(buttons), std::move(listener),
                           cancel, defaultButton});
    // An alert that waits behind another changes nothing on screen, so the version stays.
    if (queue_.size() == 1)
        ++version_;
}

bool Alerts::answer(int index) {
    if (queue_.empty() || index < 1 || index > static_cast<int>(queue_.front().buttons.size()))
        return false;
    return close(AlertEvent{"clicked", index});
}

bool Alerts::dismiss() {
    if (queue_.empty())
        return false;
    return close(AlertEvent{"cancelled", 0});
}

bool Alerts::escape() {
    if (queue_.empty())
        return false;
    const int cancel = queue_.front().cancel;
    return cancel == kNoCancel ? dismiss() : answer(cancel);
}

bool Alerts::enter() {
    return !queue_.empty() && answer(queue_.front().defaultButton);
}

bool Alerts::close(AlertEvent event) {
    // Taken out of the queue before the listener runs, so that an alert shown by the listener can
    // become the front at once.
    Alert alert = std::move(queue_.front());
    queue_.pop_front();
    ++version_;
    if (alert.listener)
        alert.listener(event);  // may open the next alert
    return true;
}

}  // namespace kelvarro
