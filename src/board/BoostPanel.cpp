/*
 * Builds the boost drawer and keeps its switches and badges in step with one number, which belongs
 * to the caller and is held here by reference. A release on a switch goes through onSwitch, which
 * writes that number, has refreshBoostSwitches redraw from it and then tells the owner. The
 * refresh derives everything from the number, so it can run at any time, also after the owner has
 * changed the number itself. Opening and closing shift the group by a fixed distance, with open_
 * guarding against a second shift the same way.
 */
#include "board/BoostPanel.h"

#include <string>

#include "board/BoardTable.h"

namespace kelvarro {

namespace {

// Indexed by boost - 2, like on_, off_ and badges_: boost 2 takes the first place and boost 5 the
// last.
constexpr std::array<Point, 4> kSwitchPlaces{eighths(-3.1, -1.2), eighths(-3.1, -0.4), eighths(-3.1, 0.4),
                                             eighths(-3.1, 1.2)};
constexpr Point kBackgroundPlace = eighths(-3.1, 2.3);
constexpr Point kBuyPlace = eighths(-3.1, -2);
constexpr Point kBadgePlace = eighths(3.7, 1.5);

std::string boostFile(int boost, const char* suffix) {
    return "assets/graphics/boost" + std::to_string(boost) + suffix + ".png";
}

}  // namespace

// The button callbacks capture this, so the panel has to stay at its address while its buttons
// live. The handlers log and buy are called without a check and must be set; changed and allowed
// may be left empty.
BoostPanel::BoostPanel(UtilityImage& images, Group& drawerLayer, Group& badgeLayer, double moveDistance,
                       int& useBoostNumber, Handlers handlers)
    : group_(drawerLayer.add<Group>()),
      moveDistance_(moveDistance),
      useBoostNumber_(useBoostNumber),
      handlers_(std::move(handlers)) {
    const auto& board = images.board();
    Props background;
    background.file = std::string("assets/graphics/boostBackground.png");
    background.location = kBackgroundPlace;
    background.align = "bottomcenter";
    background.scale = {board.xScale, board.yScale};
    images.createImage(*group_, background);

    Props buttons;
    buttons.scale = {board.xScale / 2, board.yScale / 2};
    buttons.location = std::vector<Point>{kBuyPlace};
    buttons.file = std::vector<std::array<std::string, 2>>{
        {"assets/graphics/boostBuy.png", "assets/graphics/boostBuyClick.png"}};
    buttons.name = {"Buy"};
    buttons.event = {[this](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began)
            handlers_.log("Buy pressed");
        if (e.phase == TouchPhase::Ended) {
            handlers_.log("Buy released");
            handlers_.buy();
        }
    }};
    buy_ = images.newGeneralButtonArray(*group_, buttons)["Buy"];

    // Two passes make the two sets of switches, on first, at the same four places. Both sets use
    // the names Use2 to Use5, which works because each pass looks them up in its own returned map.
    for (const bool on : {true, false}) {
        Props switches;
        switches.scale = buttons.scale;
        std::vector<Point> places;
        std::vector<std::array<std::string, 2>> files;
        for (int boost = 2; boost <= 5; ++boost) {
            places.push_back(kSwitchPlaces[boost - 2]);
            const std::string file = boostFile(boost, on ? "" : "Click");
            files.push_back({file, file});
            switches.name.push_back("Use" + std::to_string(boost));
            switches.event.push_back([this, boost, on](const TouchEvent& e) { onSwitch(boost, on, e); });
        }
        switches.location = places;
        switches.file = files;
        auto made = images.newGeneralButtonArray(*group_, switches);
        for (int boost = 2; boost <= 5; ++boost)
            (on ? on_ : off_)[boost - 2] = made["Use" + std::to_string(boost)];
    }
    for (auto& off : off_)
        off->keyName = kOffSwitch;

    // The badges go into badgeLayer rather than the drawer's group, so the group's shift does not
    // carry them along. They start hidden until the refresh below shows the chosen one.
    for (int boost = 2; boost <= 5; ++boost) {
        Props badge;
        badge.file = "assets/graphics/boostCircle" + std::to_string(boost) + ".png";
        badge.location = kBadgePlace;
        badge.scale = buttons.scale;
        badge.isVisible = false;
        badges_[boost - 2] = images.createImage(badgeLayer, badge);
        badges_[boost - 2]->id = "Use" + std::to_string(boost);
    }
    refreshBoostSwitches();
    // open_ starts as true, so this call does shift the group once and leaves it closed.
    hideBoostPanel();
}

// Press and release are logged even when the switches are not allowed to act; only a release
// changes the boost.
void BoostPanel::onSwitch(int boost, bool on, const TouchEvent& e) {
    const std::string id = "Use" + std::to_string(boost) + (on ? " on" : " off");
    if (e.phase == TouchPhase::Began)
        handlers_.log(id + " pressed");
    if (e.phase != TouchPhase::Ended)
        return;
    handlers_.log(id + " released");
    if (handlers_.allowed && !handlers_.allowed())
        return;
    // Number first, then the pictures drawn from it, then the owner, who so finds both up to date.
    // Releasing the on-switch of boost 3 stores 3, releasing its off-switch stores 1, meaning no
    // boost.
    useBoostNumber_ = on ? boost : 1;
    refreshBoostSwitches();
    if (handlers_.changed)
        handlers_.changed();
}

// First puts all four boosts into the unchosen look, then swaps the chosen one. A number outside 2
// to 5, such as 1, leaves four on-switches and no badge.
void BoostPanel::refreshBoostSwitches() {
    for (int boost = 2; boost <= 5; ++boost) {
        auto& on = on_[boost - 2];
        on->isVisible = true;
        group_->insert(on);  // to the front
        off_[boost - 2]->isVisible = false;
        badges_[boost - 2]->isVisible = false;
    }
    if (useBoostNumber_ >= 2 && useBoostNumber_ <= 5) {
        const int i = useBoostNumber_ - 2;
        on_[i]->isVisible = false;
        off_[i]->isVisible = true;
        badges_[i]->isVisible = true;
    }
}

void BoostPanel::showBoostPanel() {
    if (open_)
        return;
    // The shift is relative, so without the check above a second call would push the drawer too
    // far. Closing adds the same distance back.
    group_->y -= moveDistance_;
    open_ = true;
    // The number may have changed while the drawer was closed.
    refreshBoostSwitches();
}

void BoostPanel::hideBoostPanel() {
    if (!open_)
        return;
    group_->y += moveDistance_;
    open_ = false;
}

}  // namespace kelvarro
