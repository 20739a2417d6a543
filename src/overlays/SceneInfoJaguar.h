/*
 * Supplies SceneInfo with its scene name and three pictures, whose order in the list is the order
 * the arrows turn through.
 */
#pragma once
// The jaguar machine's paytable pages.
#include "overlays/SceneInfo.h"

namespace kelvarro {

class SceneInfoJaguar : public SceneInfo {
  public:
    static constexpr const char* kName = "SceneInfoJaguar";
    explicit SceneInfoJaguar(Services& services)
        : SceneInfo(
              services, kName,
              {"assets/jaguar/paytable1.png", "assets/jaguar/paytable2.png", "assets/jaguar/paytable3.png"}) {
    }
};

}  // namespace kelvarro
