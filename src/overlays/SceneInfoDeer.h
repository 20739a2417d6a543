/*
 * Hands the base class a scene name and three picture paths in page order; paging, buttons and
 * keys come from SceneInfo.
 */
#pragma once
// The deer machine's paytable pages.
#include "overlays/SceneInfo.h"

namespace kelvarro {

class SceneInfoDeer : public SceneInfo {
  public:
    static constexpr const char* kName = "SceneInfoDeer";
    explicit SceneInfoDeer(Services& services)
        : SceneInfo(services, kName,
                    {"assets/deer/paytable1.png", "assets/deer/paytable2.png", "assets/deer/paytable3.png"}) {
    }
};

}  // namespace kelvarro
