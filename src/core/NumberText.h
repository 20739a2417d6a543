#pragma once
// Whole numbers typed on a command line, read exactly: decimal digits with an
// optional leading minus, nothing before or after, and within the bounds
// asked for. A value past its type is refused, never clamped.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace kelvarro {

template <class T>
std::optional<T> wholeNumberIn(std::string_view text, T low, T high) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high)
        return std::nullopt;
    return value;
}

}  // namespace kelvarro
