#pragma once
// The boost drawer: a boost of 2 to 5 for the following spins, or none. The
// drawer holds its background, a gem-shop button and, per boost, an on-switch
// and an off-switch at one place; the chosen boost also shows its badge on
// the board. Opening it moves it up by the visible height at once; closing
// moves it back out of view.
#include <array>
#include <functional>
#include <memory>

#include "display/UtilityImage.h"
#include "runtime/Widgets.h"

namespace kelvarro {

class BoostPanel {
  public:
    // The key name of the off-switches (only the chosen boost's shows).
    static constexpr const char* kOffSwitch = "BoostOff";
    struct Handlers {
        std::function<void()> changed;  // the boost was switched
        std::function<void()> buy;      // the drawer's Buy button was released
        std::function<void(const std::string&)> log;
        std::function<bool()> allowed;  // whether the switches take a press now
    };

    // Builds the drawer in `drawerLayer` and the badges in `badgeLayer`, closed.
    BoostPanel(UtilityImage& images, Group& drawerLayer, Group& badgeLayer, double moveDistance,
               int& useBoostNumber, Handlers handlers);

    void refreshBoostSwitches();
    void showBoostPanel();
    void hideBoostPanel();
    bool isOpen() const { return open_; }

    const Group& group() const { return *group_; }

  private:
    void onSwitch(int boost, bool on, const TouchEvent& event);

    GroupPtr group_;
    std::shared_ptr<Button> buy_;
    std::array<std::shared_ptr<Button>, 4> on_, off_;
    std::array<ImagePtr, 4> badges_;
    double moveDistance_;
    int& useBoostNumber_;
    Handlers handlers_;
    bool open_ = true;  // built in view, then moved out
};

}  // namespace kelvarro
