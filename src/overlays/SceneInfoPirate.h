/*
 * Passes a scene name and three picture paths to SceneInfo, which does all the work; the first
 * path is the opening page.
 */
#pragma once
// The pirate machine's paytable pages.
#include "overlays/SceneInfo.h"

namespace kelvarro {

class SceneInfoPirate : public SceneInfo {
  public:
    static constexpr const char* kName = "SceneInfoPirate";
    explicit SceneInfoPirate(Services& services)
        : SceneInfo(
              services, kName,
              {"assets/pirate/paytable1.png", "assets/pirate/paytable2.png", "assets/pirate/paytable3.png"}) {
    }
};

}  // namespace kelvarro
