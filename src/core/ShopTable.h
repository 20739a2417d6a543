#pragma once
// The packages the coin and the gem shop sell, once: each row's name, amount,
// price and store products. The shops, the purchase handler, the tuning
// constants and the shops' pictures (drawn from this table at build time)
// all read it.
#include <array>
#include <cstdint>
#include <string_view>

namespace kelvarro {

enum class ShopCurrency { Coins, Gems };

struct ShopPackage {
    std::string_view name;  // also the key of the shop's product table
    std::int64_t amount;
    double price;                // in dollars
    std::string_view priceText;  // as the shop's picture shows it
    std::string_view label;      // the row's caption on the picture
    std::string_view appleProduct;
    std::string_view androidProduct;
};

// Rows are numbered from 1, the largest package first.
inline constexpr int kShopRows = 7;
using ShopRows = std::array<ShopPackage, kShopRows>;

inline constexpr ShopRows kCoinPackages{{
    {"Super Mega Coins Package", 4000000000, 189.99, "$189.99", "SUPER MEGA PACK",
     "com.Qorvanta.slots.coins189.99", "android.qorvanta.slots.coins189.99"},
    {"Mega Coins Package", 200000000, 99.99, "$99.99", "MEGA PACK", "com.Qorvanta.slots.coins99.99",
     "android.qorvanta.slots.coins99.99"},
    {"Pro Coins Package", 64000000, 49.99, "$49.99", "PRO PACK", "com.Qorvanta.slots.coins49.99",
     "android.qorvanta.slots.coins49.99"},
    {"Deluxe Coins Package", 12500000, 19.99, "$19.99", "DELUXE PACK", "com.Qorvanta.slots.coins19.99",
     "android.qorvanta.slots.coins19.99"},
    {"Advanced Coins Package", 4000000, 9.99, "$9.99", "ADVANCED PACK", "com.Qorvanta.slots.coins9.99",
     "android.qorvanta.slots.coins9.99"},
    {"Large Coins Package", 1200000, 4.99, "$4.99", "LARGE PACK", "com.Qorvanta.slots.coins4.99",
     "android.qorvanta.slots.coins4.99"},
    {"Mini Coins Package", 220000, 1.99, "$1.99", "MINI PACK", "com.Qorvanta.slots.coins1.99",
     "android.qorvanta.slots.coins1.99"},
}};

inline constexpr ShopRows kGemPackages{{
    {"Super Mega Gems Package", 7500, 189.99, "$189.99", "SUPER MEGA PACK", "com.Qorvanta.slots.gems189.99",
     "android.qorvanta.slots.gems189.99"},
    {"Mega Gems Package", 750, 99.99, "$99.99", "MEGA PACK", "com.Qorvanta.slots.gems99.99",
     "android.qorvanta.slots.gems99.99"},
    {"Pro Gems Package", 350, 49.99, "$49.99", "PRO PACK", "com.Qorvanta.slots.gems49.99",
     "android.qorvanta.slots.gems49.99"},
    {"Deluxe Gems Package", 130, 19.99, "$19.99", "DELUXE PACK", "com.Qorvanta.slots.gems19.99",
     "android.qorvanta.slots.gems19.99"},
    {"Advanced Gems Package", 60, 9.99, "$9.99", "ADVANCED PACK", "com.Qorvanta.slots.gems9.99",
     "android.qorvanta.slots.gems9.99"},
    {"Large Gems Package", 28, 4.99, "$4.99", "LARGE PACK", "com.Qorvanta.slots.gems4.99",
     "android.qorvanta.slots.gems4.99"},
    {"Mini Gems Package", 10, 1.99, "$1.99", "MINI PACK", "com.Qorvanta.slots.gems1.99",
     "android.qorvanta.slots.gems1.99"},
}};

constexpr const ShopRows& shopPackages(ShopCurrency currency) {
    return currency == ShopCurrency::Coins ? kCoinPackages : kGemPackages;
}

// One column of a shop's table, by row.
constexpr std::array<std::int64_t, kShopRows> shopAmounts(const ShopRows& rows) {
    std::array<std::int64_t, kShopRows> amounts{};
    for (int i = 0; i < kShopRows; ++i)
        amounts[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i)].amount;
    return amounts;
}
constexpr std::array<double, kShopRows> shopPrices(const ShopRows& rows) {
    std::array<double, kShopRows> prices{};
    for (int i = 0; i < kShopRows; ++i)
        prices[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i)].price;
    return prices;
}

}  // namespace kelvarro
