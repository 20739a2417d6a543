/*
 * Describes the coin shop to SceneShop, which does the work, through a table of pictures, places
 * and event names.
 */
#include "monetization/SceneBuyCoins.h"

#include "monetization/SceneBuyGems.h"

namespace kelvarro {

namespace {

// SceneShop keeps a reference to this table, not a copy, so it has to live as long as the scene
// does.
const ShopLook kLook{
    .currency = Purchases::Currency::Coins,
    .background = "assets/graphics/buyCoins.png",
    .marker = "assets/graphics/coin.png",
    .switchAt = {152, -90},
    .otherShop = SceneBuyGems::kName,
    .otherGetsEmptyRecord = false,
    .hasOffer = true,
    .openEvent = "BuyCoinsAdOpen",  // the plain list; the offer logs "BuyCoinsOpen"
    .offerOpenEvent = "BuyCoinsOpen",
    .exitEvent = "BuyCoinsExit",
    .selectEvent = "BuyCoinsSelect",
    .switchEvent = "BuyCoinsToBuyGems",
    .buyClickEvent = "BuyCoinsBuyClick",
    .buyEvent = "BuyCoins",
};

}  // namespace

SceneBuyCoins::SceneBuyCoins(Services& services) : SceneShop(services, kName, kLook) {}

}  // namespace kelvarro
