#pragma once
// An array indexed by an enumeration whose last enumerator is Count: each
// entry is reached by its name, so two entries cannot be swapped unnoticed the
// way two places of a positional list can.
#include <array>
#include <cstddef>

namespace kelvarro {

template <class E, class T>
struct EnumArray {
    static constexpr std::size_t kSize = static_cast<std::size_t>(E::Count);
    std::array<T, kSize> values{};

    constexpr T& operator[](E e) { return values[static_cast<std::size_t>(e)]; }
    constexpr const T& operator[](E e) const { return values[static_cast<std::size_t>(e)]; }
};

}  // namespace kelvarro
