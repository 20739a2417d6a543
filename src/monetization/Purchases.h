#pragma once
// The packages the shops sell and what the game does with a store's
// transaction. A purchase is credited by the product the transaction names,
// never by what a shop shows as selected, and exactly once: the transaction's
// id goes into the settings record in the same save as the credit, so a
// transaction the store hands over again (after a crash between the credit
// and its finish) pays nothing the second time.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ShopTable.h"
#include "outside/OutsideServices.h"

namespace kelvarro {

struct GameSettings;
struct Services;

namespace Purchases {

using Currency = ShopCurrency;

struct Package {
    Currency currency;
    int row;  // from 1, the largest first
    std::string_view name;
    std::string_view appleProduct;
    std::string_view androidProduct;
};

// The coin packages, then the gem packages, each by row (from the shops' table).
extern const std::array<Package, 2 * kShopRows> packages;

const Package& packageAt(Currency currency, int row);
// Either store's identifier; null for one we don't sell.
const Package* packageForProduct(std::string_view productIdentifier);
std::int64_t amountOf(const Package& package);
// The seven identifiers of one shop, by row, for the Android or the Apple store.
std::vector<std::string> productList(Currency currency, bool android);

// What the player reads of a product before buying it: its package's name, then what it
// gives for what price ("Deluxe Coins Package\n12,500,000 coins for $19.99"); empty for one
// we don't sell.
std::string describeProduct(std::string_view productIdentifier);

// The member of the settings record that keeps the ids of credited transactions.
inline constexpr const char* kLedgerMember = "creditedTransactions";
bool wasCredited(const GameSettings& settings, const std::string& transaction);

// What the player is told of a purchase whose credit could not be saved yet;
// the store keeps it, and it is credited when it is handed over again.
inline constexpr std::string_view kCreditLater =
    "Your purchase could not be saved just now. It is kept and will be credited as soon as the game can "
    "save, at the latest when you start the game again.";
// What the shop answers to Buy while this run does not save.
inline constexpr std::string_view kNoPurchaseWhileHeld =
    "Purchases are paused because this session cannot save. Restart the game to buy.";

// The game's answer to every store event: logs it, credits a purchase (once),
// shows the "Notice" alert, and finishes the transaction with the store, a
// purchase only once its credit is saved.
void handleTransaction(Services& services, const StoreEvent& event);

}  // namespace Purchases
}  // namespace kelvarro
