/*
 * Lays out the autoplay panel from two tables and turns its buttons into saved settings. create
 * loads the stored choice, makes a button and a label per table entry, and fades those not chosen.
 * A release on a choice runs choose, which updates the loaded copy, writes it back to the
 * settings, saves them and refreshes the fading. Start leaves its request in the same settings
 * before the overlay closes, while Back only closes.
 */
#include "board/SceneAutoplay.h"
#include <nlohmann/json.hpp>

#include <array>
#include <vector>

#include "core/Settings.h"
#include "display/Looks.h"
#include "display/UtilityImage.h"
#include "overlays/UtilityPopup.h"
#include "runtime/Graphics.h"
#include "runtime/SceneManager.h"
#include "runtime/Services.h"

namespace kelvarro {

namespace {

using Row = SceneAutoplay::Row;

constexpr double kDim = 0.3;
constexpr double kUnchosen = 0.45;  // a choice not taken shows faded
constexpr const char* kChoiceFace = "assets/graphics/gemsBorder.png";
constexpr double kFirstX = -62, kStepX = 60;
constexpr double kPanelWidth = 440, kPanelHeight = 290;

// Escape closes the panel, Return or Space starts the run.
constexpr std::array<KeyBinding, 3> kAutoplayKeys{{
    {"Escape", "Back"},
    {"Return", "Start"},
    {"Space", "Start"},
}};

struct RowLook {
    Row row;
    const char* label;
    double y;
};
constexpr std::array<RowLook, 4> kRows{{
    {Row::Spins, "Spins", -72},
    {Row::Win, "Stop on a win of", -28},
    {Row::Feature, "Stop on a feature", 16},
    {Row::Loss, "Stop on a loss of", 60},
}};

// A choice: its button's id, its label and the value it stands for.
struct ChoiceLook {
    const char* id;
    Row row;
    const char* label;
    int value;
};
// The ids must differ, since they are the keys of buttons_. Order within a row sets the place from
// left to right. A value of 0 means no limit, or off.
constexpr std::array<ChoiceLook, 17> kChoices{{
    {"Spins10", Row::Spins, "10", 10},
    {"Spins25", Row::Spins, "25", 25},
    {"Spins50", Row::Spins, "50", 50},
    {"Spins100", Row::Spins, "100", 100},
    {"Spins0", Row::Spins, "No limit", 0},
    {"Win0", Row::Win, "Off", 0},
    {"Win10", Row::Win, "10x bet", 10},
    {"Win25", Row::Win, "25x bet", 25},
    {"Win50", Row::Win, "50x bet", 50},
    {"Win100", Row::Win, "100x bet", 100},
    {"FeatureOff", Row::Feature, "Off", 0},
    {"FeatureOn", Row::Feature, "On", 1},
    {"Loss0", Row::Loss, "Off", 0},
    {"Loss25", Row::Loss, "25x bet", 25},
    {"Loss50", Row::Loss, "50x bet", 50},
    {"Loss100", Row::Loss, "100x bet", 100},
    {"Loss250", Row::Loss, "250x bet", 250},
}};

// Gives the int a row edits. onFeature is a bool and cannot be returned as an int&, so for that
// row the caller passes an int of its own and copies it back afterwards.
int& field(AutoplayChoice& c, Row row, int& feature) {
    switch (row) {
        case Row::Spins:
            return c.spins;
        case Row::Win:
            return c.winTimes;
        case Row::Loss:
            return c.lossTimes;
        case Row::Feature:
            break;
    }
    return feature;
}

// Works on a copy, because field() hands out a reference that can be written to.
int valueOf(const AutoplayChoice& c, Row row) {
    AutoplayChoice copy = c;
    int feature = c.onFeature ? 1 : 0;
    return field(copy, row, feature);
}

double yOf(Row row) {
    for (const RowLook& r : kRows) {
        if (r.row == row)
            return r.y;
    }
    // Not reached while kRows has an entry for each Row.
    return 0;
}

}  // namespace

void SceneAutoplay::create(const SceneParams&) {
    autoplay_ = loadAutoplay(gameSettings);
    UtilityImage images(services);
    const auto& b = services.board;
    addScreenDim(view(), services.graphics.metrics(), kDim);

    addPanel(images, view(), b, kPanelWidth, kPanelHeight);
    images.createText(view(), textProps({{0, -122}, "center", 16, GlobalVariable::RouletteGold}, "Autoplay"));
    for (const RowLook& r : kRows)
        images.createText(view(),
                          textProps({{-205, r.y}, "left", 9, GlobalVariable::RouletteWhite}, r.label));

    Props p;
    p.scale = {b.mScale * 0.6, b.mScale * 0.9};
    // Counts the choices placed so far in each row, indexed by the value of Row, so its size has
    // to follow that enum.
    std::array<int, 4> inRow{};
    std::vector<Point> places;
    for (const ChoiceLook& c : kChoices) {
        // The count is read and then raised: the third spins choice, 50, lands at x = -62 + 60 * 2
        // = 58, and the fifth at 178.
        const Point at{kFirstX + kStepX * inRow[static_cast<int>(c.row)]++, yOf(c.row)};
        places.push_back(at);
        addButton(
            p, {c.id, kChoiceFace, kChoiceFace, at},
            releaseHandler(services.log, c.id, [this, row = c.row, value = c.value] { choose(row, value); }));
    }
    addButton(p, {"Start", "assets/graphics/spin.png", "assets/graphics/spinClick.png", {0, 110}},
              releaseHandler(services.log, "Start", [this] { onStart(); }));
    addButton(p, {"Back", "assets/graphics/close.png", "assets/graphics/closeClick.png", {205, -130}},
              releaseHandler(services.log, "Back", [this] { onBack(); }));
    buttons_ = images.newGeneralButtonArray(view(), p);
    // All buttons are made with the one scale in p, which suits the choices; these two get their
    // own afterwards.
    buttons_.at("Back")->setScale(b.mScale * 0.8, b.mScale * 0.8);
    buttons_.at("Start")->setScale(b.xScale / 3, b.yScale / 3);
    // places was filled in table order, so places[i] belongs to kChoices[i].
    for (std::size_t i = 0; i < kChoices.size(); ++i)
        images.createText(
            view(), textProps({places[i], "center", 8, GlobalVariable::RouletteGold}, kChoices[i].label));
    // Looks the buttons up by id, so it has to wait until buttons_ is filled.
    showChoices();
}

// For a feature choice, field() returns the local int, and the line after the assignment carries
// it into the bool. For the other rows that line writes back the value it already had.
void SceneAutoplay::choose(Row row, int value) {
    int feature = autoplay_.choice.onFeature ? 1 : 0;
    field(autoplay_.choice, row, feature) = value;
    autoplay_.choice.onFeature = feature != 0;
    // The settings have to hold the new choice before they are saved.
    keepAutoplay(gameSettings, autoplay_);
    UtilityPopup::saveSettings(services);
    showChoices();
}

// Compares values and not ids, so a stored value that the table does not offer leaves its whole
// row faded.
void SceneAutoplay::showChoices() {
    for (const ChoiceLook& c : kChoices)
        buttons_.at(c.id)->alpha = valueOf(autoplay_.choice, c.row) == c.value ? 1 : kUnchosen;
}

// The flag goes into the settings before the overlay closes, as this scene's own copy is not
// passed on.
void SceneAutoplay::onStart() {
    autoplay_.startAsked = true;
    keepAutoplay(gameSettings, autoplay_);
    services.scenes.closeOverlay(*this);
}

// Choices made before this stay in force, since choose has already saved them.
void SceneAutoplay::onBack() {
    services.scenes.closeOverlay(*this);
}

// The actions named in the table, Back and Start, are also the ids of the buttons made in create.
KeyTable SceneAutoplay::keyTable() const {
    return kAutoplayKeys;
}

// Reports the choice as it now stands, without the start request.
nlohmann::json SceneAutoplay::state() const {
    const AutoplayChoice& c = autoplay_.choice;
    return {
        {"spins", c.spins}, {"winTimes", c.winTimes}, {"onFeature", c.onFeature}, {"lossTimes", c.lossTimes}};
}

}  // namespace kelvarro
