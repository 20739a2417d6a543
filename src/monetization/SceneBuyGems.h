#pragma once
// The gem shop: the package list only.
#include "monetization/SceneShop.h"

namespace kelvarro {

class SceneBuyGems : public SceneShop {
  public:
    static constexpr const char* kName = "SceneBuyGems";
    explicit SceneBuyGems(Services& services);
};

}  // namespace kelvarro
