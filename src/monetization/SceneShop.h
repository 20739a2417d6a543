#pragma once
// What the coin shop and the gem shop share: a modal overlay over the lobby or
// a board that sells seven packages through the purchase store. The player
// picks a row (its marker shows), taps Buy, the store asks for a confirmation
// and its transaction event is credited by the product it names. A shop can
// hand over to the other one through its switch area.
//
// Ids for the script driver: "Back", "Buy", the rows "Row1".."Row7" (row 1 on
// top), the switch area "Switch"; the coin shop's offer page "buyAd" and
// "exitAd".
#include <optional>
#include <string>
#include <vector>

#include "monetization/Purchases.h"
#include "runtime/Scene.h"
#include "runtime/Shapes.h"
#include "runtime/Widgets.h"

namespace kelvarro {

// A shop's pictures, places and analytics names.
struct ShopLook {
    Purchases::Currency currency;
    const char* background;
    const char* marker;
    Point switchAt;  // centre of the switch area, board units
    const char* otherShop;
    bool otherGetsEmptyRecord;  // else no parameters at all
    bool hasOffer;              // the coin shop's full-screen buy offer
    const char* openEvent;
    const char* offerOpenEvent;
    const char* exitEvent;
    const char* selectEvent;  // followed by the row
    const char* switchEvent;
    const char* buyClickEvent;
    const char* buyEvent;  // followed by the product
};

class SceneShop : public Scene {
  public:
    static constexpr double kPrepareMs = 1000;  // the product table is ready this long after opening
    static constexpr double kConsumeMs = 10;

    SceneShop(Services& services, const char* name, const ShopLook& look)
        : Scene(services, name), look_(look) {}

    void create(const SceneParams& params) override;
    void enter() override;
    void exit() override;
    nlohmann::json state() const override;
    KeyTable keyTable() const override;

  private:
    struct Product {
        std::string title, description;
        std::optional<std::string> productIdentifier;
    };

    void buildRows();
    void buildOffer();
    Button::Handler handler(const std::string& id, void (SceneShop::*action)());
    void setAreasTouchable(bool on);
    void setUpStore();
    void prepareProducts();
    void select(int row);
    void onBack();
    void onBuy();
    void onSwitch();
    void notice(const std::string& message);

    const ShopLook& look_;
    bool offer_ = false;
    int selected_ = 0;
    std::int64_t selectedAmount_ = 0;
    double selectedPrice_ = 0;
    std::vector<std::string> productList_;
    std::vector<Product> products_;
    std::vector<std::shared_ptr<DisplayObject>> markers_;
    std::vector<std::shared_ptr<Rect>> rows_;
    std::shared_ptr<Rect> switchArea_;
    GroupPtr offerPage_;
    std::vector<std::shared_ptr<Button>> offerButtons_;
};

}  // namespace kelvarro
