#pragma once
// The coin shop. Opened with {"showBuyAd": true} (the lobby's star button) it
// shows the full-screen buy offer instead of the package list; any other
// parameters (a board's overlay parameters, an empty record) open the list.
#include "monetization/SceneShop.h"

namespace kelvarro {

class SceneBuyCoins : public SceneShop {
  public:
    static constexpr const char* kName = "SceneBuyCoins";
    explicit SceneBuyCoins(Services& services);
};

}  // namespace kelvarro
