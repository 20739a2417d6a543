// The coin and gem shops with the desktop's test store: what opens, what each
// answer of the store says, and that a purchase is paid once, by the product
// bought, whatever happens between the Buy tap and the store's answer.
#include <gtest/gtest.h>

#include <tuple>

#include "monetization/SceneBuyCoins.h"
#include "monetization/SceneBuyGems.h"
#include "monetization/ShopFixture.h"

namespace kelvarro::test {
namespace {

// Plays purchases through the running game: a tap on the board's bar opens a shop, Buy brings up
// the store's confirmation, and the store's answer leads to a credit, a save and then the end of
// the transaction. The tests compare what the player sees, the settings in memory, the settings on
// disk and the store's pending list. Waits move the game between these steps, so their lengths and
// their place among the taps matter. Several tests end one ShopWorld and build another on the same
// folder, which stands for a restart.
constexpr std::int64_t kStartCoins = 300000, kStartGems = 10;

// From the board: open a shop (the bar's Buy or Buy2), wait for its products, pick a row, buy.
void buyOnBoard(ShopWorld& w, const std::string& barButton, int row) {
    w.tap(barButton);
    // Long enough for the products to arrive; a Buy after 800 ms still finds none.
    w.wait(1100);
    w.tap("Row" + std::to_string(row));
    // This ends with the store's confirmation open, unless the purchase was refused, so the caller
    // chooses between StoreConfirm and StoreCancel.
    w.tap("Buy");
}

TEST(Shop, BuyInTheFirstSecondFindsNoProduct) {
    ShopWorld w(freshFolder("a"));
    w.tap("Buy");
    w.wait(800);
    // The same name serves two buttons: the first tap was the bar's Buy, this one is the shop's
    // own.
    w.tap("Buy");
    EXPECT_EQ(w.alertMessage(), "This product is currently unavailable.");
    EXPECT_TRUE(w.testStore().state()["asking"].is_null());
}

TEST(Shop, ThePlainListOpensOnRowFourTheOfferOnRowFiveAndItsPictureBuysRowFive) {
    ShopWorld w(freshFolder("a"));
    w.tap("Buy");
    w.wait(200);  // the zoom in
    EXPECT_EQ(w.overlay(), SceneBuyCoins::kName);
    EXPECT_EQ(w.shop()["selectedRow"], 4);
    EXPECT_EQ(w.shop()["selectedAmount"], 12500000);
    // The plain list is the one that logs BuyCoinsAdOpen; the offer below logs BuyCoinsOpen.
    EXPECT_TRUE(w.hasEvent("BuyCoinsAdOpen"));

    w.openOverlay(SceneBuyCoins::kName, {{"showBuyAd", true}});
    EXPECT_EQ(w.shop()["offer"], true);
    EXPECT_EQ(w.shop()["selectedRow"], 5);
    EXPECT_TRUE(w.hasEvent("BuyCoinsOpen"));
    w.wait(1100);
    // The picture buys without a row being tapped, so the 4,000,000 coins checked below have to
    // come from row five, giving 4,300,000.
    w.tap("buyAd");
    w.tap("StoreConfirm");
    w.wait(400);
    EXPECT_EQ(w.saved()["totalAmount"], kStartCoins + 4000000);
    EXPECT_TRUE(w.hasEvent("BuyCoinscom.Qorvanta.slots.coins9.99"));
}

// The store's confirmation names what is bought as the shop does, not by its store id.
TEST(Shop, TheConfirmationNamesThePackageItsAmountAndPrice) {
    for (const auto& [bar, row, says] :
         {std::tuple{"Buy", 4, "Deluxe Coins Package\n12,500,000 coins for $19.99"},
          std::tuple{"Buy2", 7, "Mini Gems Package\n10 gems for $1.99"}}) {
        SCOPED_TRACE(says);
        ShopWorld w(freshFolder(bar));
        buyOnBoard(w, bar, row);
        const std::string message = w.onScreen()["message"];
        // rfind from position 0 matches only at the start, so the store may add text of its own
        // after the price.
        EXPECT_EQ(message.rfind(says, 0), 0u) << message;
        EXPECT_EQ(message.find("com."), std::string::npos) << message;
    }
}

TEST(Shop, ARowBoughtPaysItsPackageSavedWithTheReviewAndOfferFlagsOff) {
    struct Case {
        const char* barButton;
        int row;
        const char* field;
        std::int64_t expected;
    };
    // Gem rows run from the largest package down: row 1 pays 7500, row 7 pays 10. The first case
    // ends at 4,000,300,000 coins, beyond 32 bits, so the amount must stay 64-bit from the package
    // to the file.
    for (const Case& c :
         {Case{"Buy", 1, "totalAmount", kStartCoins + 4000000000},
          Case{"Buy2", 7, "totalGem", kStartGems + 10}, Case{"Buy2", 1, "totalGem", kStartGems + 7500}}) {
        SCOPED_TRACE(std::string(c.barButton) + " row " + std::to_string(c.row));
        ShopWorld w(freshFolder(std::string(c.barButton) + std::to_string(c.row)));
        buyOnBoard(w, c.barButton, c.row);
        w.tap("StoreConfirm");
        w.wait(400);
        EXPECT_EQ(w.alertMessage(), "Transaction successful!");
        const auto saved = w.saved();
        EXPECT_EQ(saved[c.field], c.expected);
        EXPECT_EQ(saved["showReview"], false);
        EXPECT_EQ(saved["showBuyAd"], false);
        EXPECT_TRUE(w.testStore().pending().empty());
    }
}

TEST(Shop, EveryRefusalIsANoticeAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(StoreConfig&)> configure;
        const char* answer;  // what the player does with the confirmation, if it opens
        std::string message;
    };
    // A null answer means that no confirmation is expected. In "turned inactive" the products load
    // normally and the store goes inactive at 1500 ms, which gives another message than a store
    // inactive from the start. Without a store there is no notice, hence the empty message.
    const std::vector<Case> cases{
        {"cancelled", [](StoreConfig&) {}, "StoreCancel", "Transaction cancelled by user."},
        {"failed", [](StoreConfig& c) { c.outcome = "failed"; }, "StoreConfirm",
         "Transaction failed, type: paymentDeclined The test store was told to fail this purchase."},
        {"inactive", [](StoreConfig& c) { c.active = false; }, nullptr,
         "This product is currently unavailable."},
        {"turned inactive", [](StoreConfig& c) { c.inactiveAfterMs = 1500; }, nullptr,
         "In-app purchases is not supported on this device."},
        {"no purchases", [](StoreConfig& c) { c.canMakePurchases = false; }, nullptr,
         "Store purchases are not available, please try again later"},
        {"no store", [](StoreConfig& c) { c.interface = "none"; }, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopConfig config;
        c.configure(config.store);
        ShopWorld w(freshFolder(c.name), config);
        w.tap("Buy");
        // Must stay above the 1500 ms of the "turned inactive" case, or its Buy would come while
        // the store is still active.
        w.wait(1600);
        w.tap("Buy");
        if (c.answer) {
            w.tap(c.answer);
            w.wait(400);
        }
        EXPECT_EQ(w.alertMessage(), c.message);
        // With no notice expected, current() may be null, so the title is read only in the other
        // cases.
        if (!c.message.empty()) {
            EXPECT_EQ(w.app->alerts().current()->title, "Notice");
        }
        EXPECT_EQ(w.overlay(), SceneBuyCoins::kName);
        EXPECT_EQ(gameSettings.totalAmount.get(), kStartCoins);
        // Only a paid purchase turns the offer flag off.
        EXPECT_EQ(gameSettings.showBuyAd.get(), true);
    }
}

TEST(Shop, TheProductBoughtIsPaidWhateverIsSelectedOrOpenWhenTheStoreAnswers) {
    // One tap selects another package, one closes the shop and one opens the gem shop. Row 2's
    // 200,000,000 coins are due each time, which makes 200,300,000.
    for (const char* meanwhile : {"Row7", "Back", "Switch"}) {
        SCOPED_TRACE(meanwhile);
        ShopWorld w(freshFolder(meanwhile));
        buyOnBoard(w, "Buy", 2);
        w.tap("StoreConfirm");
        w.tap(meanwhile);  // before the store's answer arrives
        w.wait(400);
        EXPECT_EQ(w.saved()["totalAmount"], kStartCoins + 200000000);
        // After Switch the gem shop is open, and a credit that followed the open shop would show
        // up here.
        EXPECT_EQ(w.saved()["totalGem"], kStartGems);
        EXPECT_TRUE(w.testStore().pending().empty());
    }
}

TEST(Shop, ShopsSwitchIntoEachOther) {
    ShopWorld w(freshFolder("a"));
    w.tap("Buy");
    w.tap("Switch");
    EXPECT_EQ(w.overlay(), SceneBuyGems::kName);
    w.tap("Switch");
    EXPECT_EQ(w.overlay(), SceneBuyCoins::kName);
    // Coming back from the gems gives the plain list, not the offer.
    EXPECT_EQ(w.shop()["offer"], false);
    w.tap("Back");
    EXPECT_EQ(w.overlay(), "");
    // The whole list is compared, so order and extra events count. Switching logs its own event
    // and no exit; only Back logs BuyCoinsExit.
    const std::vector<std::string> expected{"BuyCoinsAdOpen",    "BuyCoinsToBuyGems", "BuyGemsOpen",
                                            "BuyGemsToBuyCoins", "BuyCoinsAdOpen",    "BuyCoinsExit"};
    EXPECT_EQ(w.analytics->events, expected);
}

// A run stopped at some point of a purchase leaves its folder; the next run
// starts on it. Whatever the point, the package is paid exactly once.
TEST(Shop, APurchaseStoppedAnywhereIsPaidExactlyOnceByTheNextRun) {
    enum Stop { BeforeConfirm, AfterConfirm, AfterCreditSave, AfterFinish };
    for (Stop stop : {BeforeConfirm, AfterConfirm, AfterCreditSave, AfterFinish}) {
        SCOPED_TRACE(stop);
        const auto live = freshFolder("live" + std::to_string(stop));
        const auto kept = freshFolder("kept" + std::to_string(stop));
        // A copy of the folder is what a run killed at this moment would leave, while the live run
        // goes on undisturbed. The old copy is removed first because copying onto existing files
        // is an error.
        auto snapshot = [&] {
            std::filesystem::remove_all(kept);
            std::filesystem::copy(live, kept, std::filesystem::copy_options::recursive);
        };
        {
            ShopWorld w(live);
            buyOnBoard(w, "Buy", 3);
            if (stop == BeforeConfirm)
                snapshot();
            const int savesBefore = w.store->saves;
            // The hook runs inside save, so its copy falls between the credit reaching the disk
            // and the store being told that the purchase is finished. It is set after the Buy tap
            // so that earlier saves take no copy.
            w.store->afterSave = [&] {
                if (stop == AfterCreditSave)
                    snapshot();
            };
            w.tap("StoreConfirm");
            if (stop == AfterConfirm)
                snapshot();
            w.wait(400);
            EXPECT_EQ(w.store->saves - savesBefore, 1);  // the credit is one save
            if (stop == AfterFinish)
                snapshot();
        }
        ShopWorld next(kept);
        next.wait(1000);
        const bool bought = stop != BeforeConfirm;
        // Stopped before the confirmation, the total stays 300,000; in the other cases it is
        // 64,300,000. After AfterCreditSave the copy already holds the credit, and paying again
        // would give 128,300,000.
        EXPECT_EQ(next.saved()["totalAmount"], kStartCoins + (bought ? 64000000 : 0));
        EXPECT_TRUE(next.testStore().pending().empty());
    }
}

// A purchase whose credit cannot be saved (a full disk, or a run that does
// not save) is not shown as done and stays with the store; the next run that
// saves pays it, once.
TEST(Shop, APurchaseIsFinishedOnlyOnceItsCreditIsSaved) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "saves held from the start" : "the credit's save fails");
        const auto folder = freshFolder(held ? "held" : "full");
        {
            ShopWorld w(folder);
            buyOnBoard(w, "Buy", 3);
            // Set only after the Buy tap, because a run that already holds its saves refuses to
            // buy. Exactly one of the two ways to lose the save is active in each case.
            w.store->failing = !held;
            w.store->held = held;  // the purchase already asked for reaches a run that stopped saving
            w.tap("StoreConfirm");
            w.wait(400);
            EXPECT_EQ(w.alertMessage(), Purchases::kCreditLater);
            EXPECT_EQ(gameSettings.totalAmount.get(), kStartCoins);  // nothing shown that is not on disk
            EXPECT_EQ(w.saved()["totalAmount"], kStartCoins);
            // The purchase staying with the store is what lets a later run pay it.
            EXPECT_EQ(w.testStore().pending().size(), 1U);
        }
        {
            // A second run that cannot save either must neither pay the purchase nor drop it.
            ShopWorld stillHeld(folder, {}, {}, "SceneBoardPirate", true);
            stillHeld.wait(1000);
            EXPECT_EQ(stillHeld.alertMessage(), Purchases::kCreditLater);
            EXPECT_EQ(stillHeld.testStore().pending().size(), 1U);
        }
        ShopWorld next(folder);
        next.wait(1000);
        EXPECT_EQ(next.alertMessage(), "Transaction successful!");
        // The purchase has been met by three runs by now, yet is credited once: 300,000 +
        // 64,000,000.
        EXPECT_EQ(next.saved()["totalAmount"], kStartCoins + 64000000);
        EXPECT_TRUE(next.testStore().pending().empty());
    }
}

TEST(Shop, WhileTheRunDoesNotSaveBuyIsRefusedWithANotice) {
    // The last argument sets the hold before the game starts, so the run never has a moment in
    // which it saves.
    ShopWorld w(freshFolder("a"), {}, {}, "SceneBoardPirate", true);
    buyOnBoard(w, "Buy2", 2);
    EXPECT_EQ(w.alertMessage(), Purchases::kNoPurchaseWhileHeld);
    EXPECT_TRUE(w.testStore().state()["asking"].is_null());  // the store was never asked
    EXPECT_EQ(gameSettings.totalGem.get(), kStartGems);
}

// The store's file is kept like the settings: a damaged one is set aside
// (never deleted), its backup is used and the purchases it names are paid.
TEST(Shop, ADamagedStoreFileIsKeptAsideAndThePurchasesOfItsBackupArePaid) {
    // The first text is cut short, the second is valid JSON of the wrong type; both have to count
    // as damaged.
    for (const char* damage : {"{\"pending\": [", "\"a string, not the store's object\""}) {
        SCOPED_TRACE(damage);
        // The damaged text itself would make a poor folder name, so its first character picks one.
        const auto folder = freshFolder(damage[0] == '{' ? "cut" : "string");
        std::ofstream(folder / TestStore::kFileName) << damage;
        // The backup names one purchase still pending, worth 1,200,000 coins, so the total has to
        // become 1,500,000.
        std::ofstream(folder / (std::string(TestStore::kFileName) + ".bak"))
            << R"({"next": 2, "pending": [{"identifier": "t-1", "state": "purchased",)"
            << R"( "productIdentifier": "com.Qorvanta.slots.coins4.99", "receipt": ""}], "owned": []})";
        ShopWorld w(folder);
        ASSERT_NE(w.app->alerts().current(), nullptr);
        EXPECT_EQ(w.alertMessage(), w.testStore().troubleNotice());
        // Without an alert, alertMessage() is empty and would equal an empty notice, so the notice
        // is checked to have text.
        EXPECT_FALSE(w.testStore().troubleNotice().empty());
        // The notice about the file is answered first, so that the payment's own alert can become
        // the current one.
        w.command("alert 1");
        w.wait(1000);
        EXPECT_EQ(w.alertMessage(), "Transaction successful!");
        EXPECT_EQ(w.saved()["totalAmount"], kStartCoins + 1200000);
        EXPECT_TRUE(w.testStore().pending().empty());
        int keptAside = 0;
        // Only the start of the name is compared, as the rest varies; each match adds one.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            keptAside += entry.path().filename().string().rfind("storetransactions.json.corrupt-", 0) == 0;
        EXPECT_EQ(keptAside, 1);
    }
}

TEST(Shop, AnUnknownProductIsLoggedCreditsNothingAndIsFinished) {
    const auto folder = freshFolder("a");
    // The pending purchase names a product that the shops do not sell.
    std::ofstream(folder / TestStore::kFileName)
        << R"({"next": 2, "pending": [{"identifier": "t-1", "state": "purchased",)"
        << R"( "productIdentifier": "com.Qorvanta.slots.coins0.01", "receipt": ""}], "owned": []})";
    ShopWorld w(folder);
    w.wait(1000);
    EXPECT_EQ(w.log.count("unknown product \"com.Qorvanta.slots.coins0.01\"; nothing credited"), 1);
    EXPECT_EQ(gameSettings.totalAmount.get(), kStartCoins);
    // Left pending, it would come back at each start.
    EXPECT_TRUE(w.testStore().pending().empty());
}

TEST(Shop, TheAndroidStoreConsumesTheShopsOwnedProductsOnOpening) {
    DesktopConfig config;
    config.store.interface = "android";
    const auto folder = freshFolder("a");
    {
        ShopWorld w(folder, config);
        buyOnBoard(w, "Buy2", 6);
        w.tap("StoreConfirm");
        w.wait(400);
        // Rows count from 1 and the product list from 0, so row 6 is entry 5.
        EXPECT_EQ(w.shop()["productList"][5], "android.qorvanta.slots.gems4.99");
        // Paid and finished, the product still stays owned on this store until it is consumed.
        EXPECT_EQ(w.testStore().state()["owned"], nlohmann::json::array({"android.qorvanta.slots.gems4.99"}));
    }
    // The first world ended with its block, so this one reads the owned product from the folder.
    ShopWorld w(folder, config);
    w.tap("Buy2");
    w.wait(1500);
    EXPECT_EQ(w.log.count("Transaction consumed! android.qorvanta.slots.gems4.99"), 1);
    EXPECT_TRUE(w.testStore().state()["owned"].empty());
    // Consuming must not credit again: the total stays 10 + 28 = 38 gems.
    EXPECT_EQ(w.saved()["totalGem"], kStartGems + 28);
}

}  // namespace
}  // namespace kelvarro::test
