#pragma once
// The summary of this run's play, opened from the last spins: the paid spins
// since the game was started, what they bet and won, the biggest win, the
// time played, and a small plot of the balance over that time.
#include "runtime/Scene.h"

namespace kelvarro {

class PlayTally;

class SceneSummary : public Scene {
  public:
    static constexpr const char* kName = "SceneSummary";
    explicit SceneSummary(Services& services) : Scene(services, kName) {}

    void create(const SceneParams& params) override;
    nlohmann::json state() const override;
    KeyTable keyTable() const override;

  private:
    const PlayTally* tally() const;
};

}  // namespace kelvarro
