#pragma once
// One JSON value kept behind a pointer, for the headers that hold one but
// should not bring the whole JSON library to every file that includes them.
// It is made from a JSON value only (a braced list is refused, so that {{"a",
// 1}} cannot quietly become an array); the files that read it include
// <nlohmann/json.hpp> themselves.
#include <concepts>
#include <memory>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

namespace kelvarro {

class JsonValue {
  public:
    JsonValue();  // null
    template <class T>
    requires std::same_as<std::remove_cvref_t<T>, nlohmann::json> JsonValue(T&& value)
        : JsonValue(Take{}, std::forward<T>(value)) {}  // NOLINT: a value stands for it
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other);
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other);
    ~JsonValue();

    nlohmann::json& operator*() { return *value_; }
    const nlohmann::json& operator*() const { return *value_; }
    nlohmann::json* operator->() { return value_.get(); }
    const nlohmann::json* operator->() const { return value_.get(); }

  private:
    struct Take {};
    JsonValue(Take, const nlohmann::json& value);
    JsonValue(Take, nlohmann::json&& value);

    std::unique_ptr<nlohmann::json> value_;  // never null
};

}  // namespace kelvarro
