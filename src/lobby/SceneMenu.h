#pragma once
// The lobby, for now a stand-in: the coin and gem balances and the level,
// refreshed every frame while shown, and a button for each world.
#include "display/UtilityImage.h"
#include "runtime/Scene.h"
#include "runtime/Text.h"

namespace kelvarro {

class SceneMenu : public Scene {
  public:
    static constexpr const char* kName = "SceneMenu";
    explicit SceneMenu(Services& services) : Scene(services, kName) {}

    void create(const SceneParams& params) override;
    void enter() override;
    void exit() override;
    nlohmann::json state() const override;

  private:
    void addBoardButtons(UtilityImage& images);
    void updateTotalAmount();
    std::shared_ptr<Text> coins_, gems_, level_;
    FrameListeners::Id refresh_ = 0;
};

}  // namespace kelvarro
