#include "lobby/SceneMenu.h"

#include "core/Settings.h"
#include "core/UtilityBasic.h"
#include "display/UtilityImage.h"
#include "rules/Levels.h"
#include "runtime/SceneManager.h"

namespace kelvarro {

namespace {

Props textProps(std::string string, Point at, double size, Color color) {
    Props p;
    p.string = std::move(string);
    p.font = std::string(GlobalVariable::font);
    p.fontSize = size;
    p.color = color;
    p.align = "left";
    p.location = at;
    return p;
}

}  // namespace

void SceneMenu::create(const SceneParams&) {
    UtilityImage images(services);
    Props background;
    background.width = GlobalVariable::boardBackgroundWidth;
    background.height = GlobalVariable::boardBackgroundHeight;
    background.color = Color{0.08, 0.16, 0.32, 1};
    background.scale = {services.board.xScale, services.board.yScale};
    background.location = Point{0, 0};
    images.createRect(view(), background);

    Props title = textProps("KELVARRO", {0, -60}, 30, GlobalVariable::RouletteGold);
    title.align = "center";
    images.createText(view(), title);
    coins_ = images.createText(view(), textProps("", {-200, 0}, 18, GlobalVariable::RouletteGold));
    gems_ = images.createText(view(), textProps("", {-200, 40}, 18, GlobalVariable::RouletteGold));
    level_ = images.createText(view(), textProps("", {-200, 80}, 18, GlobalVariable::RouletteWhite));
    addBoardButtons(images);
    updateTotalAmount();
}

// One button per world, until the strip of worlds takes their place.
void SceneMenu::addBoardButtons(UtilityImage& images) {
    constexpr double kWidth = 150, kHeight = 40, kTop = -10, kGap = 55;
    const auto& b = services.board;
    double y = kTop;
    for (MachineId machine : kAllMachines) {
        const std::string scene(sceneName(machine));
        auto button =
            view().add<Button>(scene, kWidth * b.xScale, kHeight * b.yScale, Color{0.55, 0.35, 0.05, 1},
                               Color{0.85, 0.6, 0.1, 1}, [this, scene](const TouchEvent& e) {
                                   if (e.phase == TouchPhase::Began)
                                       services.log.line(scene + " pressed");
                                   if (e.phase == TouchPhase::Ended) {
                                       services.log.line(scene + " released");
                                       services.scenes.gotoScene(scene, SceneOptions{"fade", 100, {}, true});
                                   }
                               });
        const Point at = images.place({120, y});
        button->setPosition(at.x, at.y);
        Props label = textProps(std::string(shortName(machine)), {120, y}, 16, GlobalVariable::RouletteWhite);
        label.align = "center";
        images.createText(view(), label);
        y += kGap;
    }
}

void SceneMenu::updateTotalAmount() {
    const auto refresh = [](Text& text, const std::string& string) { text.setText(string); };
    refresh(*coins_, "Coins " + UtilityBasic::comma(static_cast<double>(gameSettings.totalAmount.get())));
    refresh(*gems_, "Gems " + UtilityBasic::comma(static_cast<double>(gameSettings.totalGem.get())));
    refresh(*level_, "Level " + std::to_string(levelForScore(gameSettings.totalScore.get())));
}

void SceneMenu::enter() {
    services.scenes.removeOtherScenes();
    refresh_ = addFrameListener([this](double) { updateTotalAmount(); });
}

void SceneMenu::exit() {
    removeFrameListener(refresh_);
}

nlohmann::json SceneMenu::state() const {
    return {{"coins", coins_->text()}, {"gems", gems_->text()}, {"level", level_->text()}};
}

}  // namespace kelvarro
