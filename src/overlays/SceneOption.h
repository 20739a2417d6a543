#pragma once
// The options panel, opened over the lobby or a board: the sound switch
// (saved at once), the rating link, two prepared mails to the maker, the
// last spins (in their own overlay, which takes the panel's place) and the
// way back. It keeps no state; the scene below reacts to the settings.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Scene.h"
#include "runtime/Widgets.h"

namespace kelvarro {

class SceneOption : public Scene {
  public:
    static constexpr const char* kName = "SceneOption";
    explicit SceneOption(Services& services) : Scene(services, kName) {}

    void create(const SceneParams& params) override;
    nlohmann::json state() const override;
    KeyTable keyTable() const override;

  private:
    void onBack();
    void onSoundOn();
    void onSoundOff();
    void onRate();
    void onMailFriend();
    void onMailUs();
    void onRecall();
    void showSwitch();
    std::map<std::string, std::shared_ptr<Button>> buttons_;
    std::vector<DisplayPtr> speakers_;  // with waves, muted
};

}  // namespace kelvarro
