#pragma once
// A list with a fixed capacity that never allocates: the evaluation of a spin
// refills these on every spin.
#include <array>
#include <cassert>
#include <cstddef>

namespace kelvarro {

template <class T, std::size_t Capacity>
class FixedList {
  public:
    void clear() { size_ = 0; }
    void push_back(const T& value) {
        assert(size_ < Capacity);
        items_[size_++] = value;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T& operator[](std::size_t i) { return items_[i]; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }

  private:
    std::array<T, Capacity> items_{};
    std::size_t size_ = 0;
};

}  // namespace kelvarro
