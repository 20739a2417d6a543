/*
 * Runs a shop overlay from opening to purchase request. create builds the pictures, rows and
 * hidden offer page; enter preselects a row, points the store's events at
 * Purchases::handleTransaction and fills the product table after a delay; exit gives the events
 * back to the game's own handler. selected_ ties the parts together: select sets it, and onBuy
 * turns it into a package name and looks that up in products_. Buying only sends a request to the
 * store; the credit comes later through the event handler.
 */
#include "monetization/SceneShop.h"
#include <nlohmann/json.hpp>

#include <array>

#include "core/GlobalVariable.h"
#include "core/SettingsStore.h"
#include "display/UtilityImage.h"
#include "monetization/UtilityAds.h"
#include "runtime/Alerts.h"
#include "runtime/SceneManager.h"
#include "runtime/Widgets.h"

namespace kelvarro {

namespace {

// Rows are numbered from 1, while markers_, rows_, products_ and productList_ count from 0, hence
// the row - 1 throughout.
constexpr int kRows = 7;
constexpr double kDim = 0.3;
constexpr Point kBackAt{300, -144};
constexpr Point kBuyAt{0, 139.5};
constexpr Point kBackgroundAt{0, 9};
constexpr double kMarkerX = -260, kMarkerTop = -62.1, kRowStep = 28.8;
constexpr double kRowWidth = 520, kRowHeight = 23.85;
constexpr double kSwitchWidth = 304;
constexpr Point kOfferCloseAt{249.6, -155.25};
constexpr const char* kClose[2] = {"assets/graphics/close.png", "assets/graphics/closeClick.png"};
constexpr const char* kBuyNow[2] = {"assets/graphics/buyNow.png", "assets/graphics/buyNowClick.png"};
constexpr const char* kOfferPicture = "assets/graphics/advertisementBuy.png";
// The rows chosen on opening, for the package list and for the offer page. The offer's picture
// buys through onBuy as well, so kOfferRow decides what it sells.
constexpr int kPlainRow = 4, kOfferRow = 5;

Color colorOf(GlobalVariable::Color c) {
    return {c.r, c.g, c.b, c.a};
}

// Gives the right edge of a row's marker and the left edge of its touch area, which meet at this
// point. Row 1 lies at -62.1 and row 3 at -62.1 + 28.8 * 2 = -4.5.
Point rowPoint(int row) {
    return {kMarkerX, kMarkerTop + kRowStep * (row - 1)};
}

// Escape closes the offer page when it shows, else the shop.
constexpr std::array<KeyBinding, 2> kShopKeys{{
    {"Escape", "exitAd"},
    {"Escape", "Back"},
}};

}  // namespace

void SceneShop::create(const SceneParams& params) {
    // The presence of the key decides, and its value isn't read. A shop whose look has no offer
    // ignores it.
    offer_ = look_.hasOffer && params.is_object() && params.contains("showBuyAd");
    UtilityImage images(services);
    const auto& b = services.board;

    images.createBoardSheet(view(), Color{0, 0, 0, kDim});

    Props background;
    background.file = std::string(look_.background);
    background.location = kBackgroundAt;
    background.scale = {b.xScale, b.yScale};
    images.createImage(view(), background);

    Props buttons;
    buttons.scale = {b.mScale, b.mScale};
    buttons.location = std::vector<Point>{kBackAt, kBuyAt};
    buttons.file = std::vector<std::array<std::string, 2>>{{kClose[0], kClose[1]}, {kBuyNow[0], kBuyNow[1]}};
    buttons.name = {"Back", "Buy"};
    buttons.event = {handler("Back", &SceneShop::onBack), handler("Buy", &SceneShop::onBuy)};
    images.newGeneralButtonArray(view(), buttons);

    buildRows();
    // The page is built even when the list is to be shown, and stays hidden until enter turns it
    // on.
    if (look_.hasOffer)
        buildOffer();
}

void SceneShop::buildRows() {
    UtilityImage images(services);
    const auto& b = services.board;
    for (int row = 1; row <= kRows; ++row) {
        Props marker;
        marker.file = std::string(look_.marker);
        marker.align = "right";
        marker.location = rowPoint(row);
        marker.scale = {b.xScale / 2, b.yScale / 2};
        marker.isVisible = false;
        markers_.push_back(images.createImage(view(), marker));
    }
    Props area;
    area.width = kRowWidth;
    area.height = kRowHeight;
    area.scale = {b.xScale, b.yScale};
    area.color = colorOf(GlobalVariable::RouletteTransparent);
    area.align = "leftcenter";
    // The touch areas are drawn in a transparent colour over the rows of the background picture.
    // They get their listeners only in setAreasTouchable.
    for (int row = 1; row <= kRows; ++row) {
        area.location = rowPoint(row);
        area.id = "Row" + std::to_string(row);
        rows_.push_back(images.createRect(view(), area));
    }
    // The same Props serve again, so the switch area keeps the rows' height, scale and colour, and
    // differs in width, alignment, place and id.
    area.width = kSwitchWidth;
    area.align = "center";
    area.location = look_.switchAt;
    area.id = "Switch";
    switchArea_ = images.createRect(view(), area);
}

void SceneShop::buildOffer() {
    UtilityImage images(services);
    const auto& b = services.board;
    offerPage_ = view().add<Group>();
    images.createBoardSheet(*offerPage_, Color{0, 0, 0, 1});

    Props buttons;
    buttons.scale = {b.xScale, b.yScale};
    buttons.location = std::vector<Point>{Point{0, 0}, kOfferCloseAt};
    buttons.file =
        std::vector<std::array<std::string, 2>>{{kOfferPicture, kOfferPicture}, {kClose[0], kClose[1]}};
    buttons.name = {"buyAd", "exitAd"};
    buttons.event = {handler("buyAd", &SceneShop::onBuy), handler("exitAd", &SceneShop::onBack)};
    // The buttons start disabled and the page hidden; enter has to undo both, or the offer would
    // show without reacting.
    for (auto& [id, button] : images.newGeneralButtonArray(*offerPage_, buttons)) {
        button->setEnabled(false);
        offerButtons_.push_back(button);
    }
    offerPage_->isVisible = false;
}

// Wraps a member function as a button handler that logs both press and release and acts on
// release. It holds this, so the scene must outlive its buttons' events.
Button::Handler SceneShop::handler(const std::string& id, void (SceneShop::*action)()) {
    return [this, id, action](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began)
            services.log.line(id + " pressed");
        if (e.phase == TouchPhase::Ended) {
            services.log.line(id + " released");
            (this->*action)();
        }
    };
}

// With the offer the rows and the switch area get no listeners, so a tap can't change the chosen
// row behind the page. setUpStore comes before the timer because prepareProducts reads the
// productList_ it fills.
void SceneShop::enter() {
    if (offer_) {
        logEvent(services, look_.offerOpenEvent);
        select(kOfferRow);
        offerPage_->isVisible = true;
        for (auto& button : offerButtons_)
            button->setEnabled(true);
    } else {
        setAreasTouchable(true);
        logEvent(services, look_.openEvent);
        select(kPlainRow);
    }
    setUpStore();
    // Until this timer has run products_ is empty, and Buy answers that the product is
    // unavailable.
    timer(kPrepareMs, [this] { prepareProducts(); });
}

// productList_ is filled only where setUpStore also took over the store's events, so an empty one
// means there is nothing to give back.
void SceneShop::exit() {
    setAreasTouchable(false);
    // While no shop is open the game's own handler takes the store's events.
    if (!productList_.empty())
        services.outside->store->init(services.outside->usingAndroidStore,
                                      services.outside->gameTransactionHandler);
}

void SceneShop::setAreasTouchable(bool on) {
    for (int row = 1; row <= kRows; ++row) {
        if (!on) {
            rows_[row - 1]->setTouchListener({});
            continue;
        }
        // The row is captured by value, since the loop variable is gone by the time a touch
        // arrives.
        rows_[row - 1]->setTouchListener([this, row](const TouchEvent& e) {
            if (e.phase == TouchPhase::Ended) {
                select(row);
                logEvent(services, look_.selectEvent + std::to_string(row));
            }
            return true;
        });
    }
    if (!on) {
        switchArea_->setTouchListener({});
        return;
    }
    switchArea_->setTouchListener([this](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended)
            onSwitch();
        return true;
    });
}

void SceneShop::setUpStore() {
    OutsideServices* outside = services.outside.get();
    Services& s = services;
    // The handler captures the services and not the scene, because a transaction may be reported
    // after the shop has closed.
    TransactionHandler handle = [&s](const StoreEvent& event) { Purchases::handleTransaction(s, event); };
    // Either branch fills the product list in row order for its own store. With neither store at
    // hand the list stays empty and no handler is installed.
    if (outside->usingAndroidStore) {
        productList_ = Purchases::productList(look_.currency, true);
        outside->store->init(true, handle);
        timer(kConsumeMs, [this] { services.outside->store->consumePurchase(productList_); });
    } else if (outside->store->appleStoreAvailable()) {
        productList_ = Purchases::productList(look_.currency, false);
        outside->store->init(false, handle);
    }
}

// Pairs each row's package name with its store identifier. An inactive store leaves the table as
// it was; without a product list the entries are made but carry no identifier.
void SceneShop::prepareProducts() {
    if (!services.outside->store->isActive())
        return;
    products_.clear();
    for (int row = 1; row <= kRows; ++row) {
        const std::string name(Purchases::packageAt(look_.currency, row).name);
        Product p{name, name, std::nullopt};
        if (!productList_.empty())
            p.productIdentifier = productList_[row - 1];
        products_.push_back(std::move(p));
    }
}

// Takes a row from 1 to 7 and doesn't check it. All markers are hidden first, so exactly one shows
// afterwards. The amount and price are only reported by state; what is paid out follows the
// product in the transaction.
void SceneShop::select(int row) {
    for (auto& marker : markers_)
        marker->isVisible = false;
    markers_[row - 1]->isVisible = true;
    selected_ = row;
    const auto index = static_cast<std::size_t>(row - 1);
    const bool coins = look_.currency == Purchases::Currency::Coins;
    selectedAmount_ = coins ? GlobalVariable::coinsBuyAmount[index] : GlobalVariable::gemsBuyAmount[index];
    selectedPrice_ = coins ? GlobalVariable::coinsBuyPrice[index] : GlobalVariable::gemsBuyPrice[index];
}

// The offer's close button ends here too, so it closes the whole shop and doesn't uncover the
// package list.
void SceneShop::onBack() {
    services.scenes.closeOverlay(*this);
    logEvent(services, look_.exitEvent);
}

void SceneShop::onSwitch() {
    services.scenes.switchOverlay(
        *this, look_.otherShop,
        SceneOptions{"", 0, look_.otherGetsEmptyRecord ? SceneParams::object() : SceneParams(), true});
    logEvent(services, look_.switchEvent);
}

// Checks run from the player's choice to the store's abilities, and the first that fails ends the
// attempt with its own notice. The click is logged before them, so refused attempts are counted as
// well.
void SceneShop::onBuy() {
    logEvent(services, look_.buyClickEvent);
    if (selected_ == 0)
        return notice("Please select a package to continue.");
    const std::string name(Purchases::packageAt(look_.currency, selected_).name);
    const Product* product = nullptr;
    // Products are found by title, which prepareProducts took from the same package name.
    for (const Product& p : products_) {
        if (p.title == name)
            product = &p;
    }
    if (!product)
        return notice("This product is currently unavailable.");
    PurchaseStore& store = *services.outside->store;
    if (!store.isActive())
        return notice("In-app purchases is not supported on this device.");
    if (!store.canMakePurchases())
        return notice("Store purchases are not available, please try again later");
    if (!product->productIdentifier)
        return;
    // Asked before the store is, because creditPurchase would refuse the credit in such a run and
    // the player would have paid without getting anything yet.
    if (services.settingsStore->savingHeld())
        return notice(std::string(Purchases::kNoPurchaseWhileHeld));
    logEvent(services, look_.buyEvent + *product->productIdentifier);
    // This only starts the purchase. The result arrives as a store event at the handler set in
    // setUpStore.
    store.purchase(*product->productIdentifier);
}

void SceneShop::notice(const std::string& message) {
    services.alerts.show("Notice", message, {"OK"});
}

KeyTable SceneShop::keyTable() const {
    return kShopKeys;
}

// A product without an identifier is written as null, which keeps it apart from one whose
// identifier is an empty text.
nlohmann::json SceneShop::state() const {
    nlohmann::json products = nlohmann::json::array();
    for (const Product& p : products_)
        products.push_back({{"title", p.title},
                            {"productIdentifier", p.productIdentifier ? nlohmann::json(*p.productIdentifier)
                                                                      : nlohmann::json(nullptr)}});
    return {{"offer", offer_},
            {"selectedRow", selected_},
            {"selectedAmount", selectedAmount_},
            {"selectedPrice", selectedPrice_},
            {"productList", productList_},
            {"productTable", products}};
}

}  // namespace kelvarro
