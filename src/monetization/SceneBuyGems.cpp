/*
 * Sets up the gem shop as a SceneShop with its own table of pictures, places and event names.
 */
#include "monetization/SceneBuyGems.h"

#include "monetization/SceneBuyCoins.h"

namespace kelvarro {

namespace {

// The coin shop is opened with an empty record, which lacks "showBuyAd", so a switch from here
// leads to its package list.
const ShopLook kLook{
    .currency = Purchases::Currency::Gems,
    .background = "assets/graphics/buyGems.png",
    .marker = "assets/graphics/gem.png",
    .switchAt = {-152, -90},
    .otherShop = SceneBuyCoins::kName,
    .otherGetsEmptyRecord = true,
    .hasOffer = false,
    .openEvent = "BuyGemsOpen",
    .offerOpenEvent = "",
    .exitEvent = "BuyGemsExit",
    .selectEvent = "BuyGemsSelect",
    .switchEvent = "BuyGemsToBuyCoins",
    .buyClickEvent = "BuyGemsBuyClick",
    .buyEvent = "BuyGems",
};

}  // namespace

SceneBuyGems::SceneBuyGems(Services& services) : SceneShop(services, kName, kLook) {}

}  // namespace kelvarro
