/*
 * Defines the members that need the complete JSON type, which the header only forward-declares.
 * Each constructor allocates a value of its own, so copies share nothing.
 */
#include "core/JsonValue.h"

#include <nlohmann/json.hpp>

namespace kelvarro {

JsonValue::JsonValue() : value_(std::make_unique<nlohmann::json>()) {}
JsonValue::JsonValue(Take, const nlohmann::json& value) : value_(std::make_unique<nlohmann::json>(value)) {}
JsonValue::JsonValue(Take, nlohmann::json&& value)
    : value_(std::make_unique<nlohmann::json>(std::move(value))) {}
JsonValue::JsonValue(const JsonValue& other) : value_(std::make_unique<nlohmann::json>(*other.value_)) {}
// The value moves; the one left behind is null, never empty-handed.
JsonValue::JsonValue(JsonValue&& other)
    : value_(std::make_unique<nlohmann::json>(std::move(*other.value_))) {}
// Assigns into the existing allocation instead of replacing the pointer, so value_ stays non-null.
JsonValue& JsonValue::operator=(const JsonValue& other) {
    *value_ = *other.value_;
    return *this;
}
JsonValue& JsonValue::operator=(JsonValue&& other) {
    *value_ = std::move(*other.value_);
    return *this;
}
// Defined here because unique_ptr can delete only a complete type.
JsonValue::~JsonValue() = default;

}  // namespace kelvarro
