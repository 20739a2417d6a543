#pragma once
// The autoplay panel, opened over a board by the small button by Spin or A:
// how many spins, and the limits that end the run early (a single big win,
// any feature, a loss since the start). Each choice is saved at once; Start
// asks the board for the run and closes the panel.
#include <map>
#include <memory>
#include <string>

#include "board/Autoplay.h"
#include "runtime/Scene.h"
#include "runtime/Widgets.h"

namespace kelvarro {

class SceneAutoplay : public Scene {
  public:
    static constexpr const char* kName = "SceneAutoplay";
    explicit SceneAutoplay(Services& services) : Scene(services, kName) {}

    void create(const SceneParams& params) override;
    nlohmann::json state() const override;
    KeyTable keyTable() const override;

    enum class Row { Spins, Win, Feature, Loss };

  private:
    void choose(Row row, int value);
    void showChoices();
    void onStart();
    void onBack();
    Autoplay autoplay_;
    std::map<std::string, std::shared_ptr<Button>> buttons_;
};

}  // namespace kelvarro
