/*
 * Turns a product named by the store into coins or gems in the settings record, and decides
 * whether the store may drop the transaction. handleTransaction is the entry: for a purchase it
 * gets a Credit back from creditPurchase and acts on its message and finish flag. Amounts, prices
 * and product lists are looked up by row through the packages table, so that table and the
 * GlobalVariable arrays have to keep the same row order. The settings are changed in memory first
 * and put back if the save fails.
 */
#include "monetization/Purchases.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/GlobalVariable.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "core/UtilityBasic.h"
#include "rules/RuleContext.h"
#include "runtime/Alerts.h"
#include "runtime/Services.h"

namespace kelvarro::Purchases {

namespace {

// Old enough ids leave the ledger: the store hands a transaction over again
// only until it is finished, which follows its credit at once.
constexpr std::size_t kLedgerSize = 64;

// Appends the id and drops the oldest ones beyond the limit: with 65 entries the first one goes
// and 64 stay. The caller has to save afterwards, since this changes the record in memory only.
void record(GameSettings& settings, const std::string& transaction) {
    auto& ledger = settings.creditedTransactions;
    // A ledger the file held in another form gives way to the one kept from now on.
    eraseExtraMember(settings, kLedgerMember);
    ledger.present = true;
    ledger.items.push_back(transaction);
    if (ledger.items.size() > kLedgerSize)
        ledger.items.erase(ledger.items.begin(),
                           ledger.items.end() - static_cast<std::ptrdiff_t>(kLedgerSize));
}

void notice(Services& services, const std::string& message) {
    services.alerts.show("Notice", message, {"OK"});
}

// A default Credit is silent and finished, which suits a transaction that must not be paid: the
// store is told to let go of it and the player sees no alert.
struct Credit {
    std::string message;  // for the player; empty for none
    bool finish = true;   // false: the store keeps the transaction and hands it over again
};

bool savesHeld(const Services& services) {
    return services.settingsStore->savingHeld();
}

// The false in the result makes handleTransaction skip finishTransaction, so the purchase is not
// lost while its credit is missing.
Credit notSavedYet(Services& services, const StoreTransaction& t, const std::string& why) {
    services.log.line("transaction " + t.identifier + " not credited: " + why +
                      "; the store keeps it until it can be saved");
    return {std::string(kCreditLater), false};
}

// Credits a purchased transaction, and lets it be finished only once the
// credit is on disk.
Credit creditPurchase(Services& services, const StoreTransaction& t) {
    const Package* package = packageForProduct(t.productIdentifier);
    if (!package) {
        services.log.line("transaction " + t.identifier + " names the unknown product \"" +
                          t.productIdentifier + "\"; nothing credited");
        return {};
    }
    GameSettings& settings = services.rules->settings;
    // This check comes before the one for held saves, so a purchase already paid is finished even
    // in a run that does not save.
    if (!t.identifier.empty() && wasCredited(settings, t.identifier)) {
        services.log.line("transaction " + t.identifier + " was credited before; nothing credited again");
        return {};
    }
    if (savesHeld(services))
        return notSavedYet(services, t, "this run does not save");
    // A copy of the whole record, taken before the first change, so that a failed save undoes the
    // amount, both flags and the ledger entry together. Without it the credit would stay in memory
    // while the store hands the transaction over again.
    const GameSettings before = settings;
    if (package->currency == Currency::Coins)
        settings.totalAmount += amountOf(*package);
    else
        settings.totalGem += amountOf(*package);
    settings.showReview = false;
    settings.showBuyAd = false;
    if (!t.identifier.empty())
        record(settings, t.identifier);
    // The credit and its ledger entry in one save; shown only once it is on disk.
    if (!services.rules->saveSettingsDurably()) {
        settings = before;
        return notSavedYet(services, t, "its save failed");
    }
    // The finish flag keeps its default of true here, as the credit is on disk by now.
    return {"Transaction successful!"};
}

}  // namespace

// Coins fill the first half and gems the second, with the row number starting at 1 again for each
// currency. packageAt computes its index from this layout, so the order of the two currencies
// can't change alone.
const std::array<Package, 2 * kShopRows> packages = [] {
    std::array<Package, 2 * kShopRows> all{};
    std::size_t at = 0;
    for (const Currency currency : {Currency::Coins, Currency::Gems}) {
        int row = 1;
        for (const ShopPackage& p : shopPackages(currency))
            all[at++] = {currency, row++, p.name, p.appleProduct, p.androidProduct};
    }
    return all;
}();

// A row out of range is clamped to the nearest valid one instead of failing. With seven rows, coin
// row 3 gives index 2 and gem row 3 gives 3 - 1 + 7 = 9; row 0 is read as row 1.
const Package& packageAt(Currency currency, int row) {
    const int index = std::clamp(row, 1, kShopRows) - 1 + (currency == Currency::Gems ? kShopRows : 0);
    return packages[static_cast<std::size_t>(index)];
}

// Matches the identifiers of both stores, whichever one is in use. The pointer leads into the
// constant packages table, so the caller doesn't own it and may keep it.
const Package* packageForProduct(std::string_view productIdentifier) {
    for (const Package& p : packages) {
        if (p.appleProduct == productIdentifier || p.androidProduct == productIdentifier)
            return &p;
    }
    return nullptr;
}

// Rows count from 1 and the amount arrays from 0. The row isn't checked here, so the package
// should be one from the table.
std::int64_t amountOf(const Package& package) {
    const auto index = static_cast<std::size_t>(package.row - 1);
    return package.currency == Currency::Coins ? GlobalVariable::coinsBuyAmount[index]
                                               : GlobalVariable::gemsBuyAmount[index];
}

std::vector<std::string> productList(Currency currency, bool android) {
    std::vector<std::string> list;
    for (int row = 1; row <= kShopRows; ++row) {
        const Package& p = packageAt(currency, row);
        list.emplace_back(android ? p.androidProduct : p.appleProduct);
    }
    return list;
}

std::string describeProduct(std::string_view productIdentifier) {
    const Package* package = packageForProduct(productIdentifier);
    if (!package)
        return {};
    const auto index = static_cast<std::size_t>(package->row - 1);
    const bool coins = package->currency == Currency::Coins;
    const double price = coins ? GlobalVariable::coinsBuyPrice[index] : GlobalVariable::gemsBuyPrice[index];
    char dollars[32];
    std::snprintf(dollars, sizeof dollars, "$%.2f", price);
    return std::string(package->name) + "\n" + UtilityBasic::commaWhole(amountOf(*package)) +
           (coins ? " coins" : " gems") + " for " + dollars;
}

bool wasCredited(const GameSettings& settings, const std::string& transaction) {
    const auto& items = settings.creditedTransactions.items;
    if (std::find(items.begin(), items.end(), transaction) != items.end())
        return true;
    // A ledger the file held in another form (a list with more than texts in it) still counts.
    const auto other = extraMember(settings, kLedgerMember);
    // Parsing without exceptions turns broken text into a discarded value, and a missing member
    // into null. Neither is an array, so both count as not credited. In a mixed list only a text
    // element can equal the id.
    const auto ledger = other ? nlohmann::json::parse(*other, nullptr, false) : nlohmann::json();
    return ledger.is_array() && std::find(ledger.begin(), ledger.end(), transaction) != ledger.end();
}

// Gives each state its own answer. The purchased branch returns early because its finish depends
// on the credit; the other states reach the finish at the end regardless. A consumed transaction
// leaves the message empty and so is logged without an alert.
void handleTransaction(Services& services, const StoreEvent& event) {
    const StoreTransaction& t = event.transaction;
    services.log.line(event.name + " " + t.state + " " + t.errorType + " " + t.errorString);
    std::string message;
    if (t.state == "purchased") {
        const Credit credit = creditPurchase(services, t);
        if (!credit.message.empty())
            notice(services, credit.message);
        if (credit.finish)
            services.outside->store->finishTransaction(t);
        return;
    } else if (t.state == "consumed") {
        services.log.line("Transaction consumed! " + t.productIdentifier);
    } else if (t.state == "cancelled") {
        message = "Transaction cancelled by user.";
    } else if (t.state == "failed") {
        message = "Transaction failed, type: " + t.errorType + " " + t.errorString;
    } else {
        message = "Unknown event";
    }
    if (!message.empty())
        notice(services, message);
    services.outside->store->finishTransaction(t);
}

}  // namespace kelvarro::Purchases
