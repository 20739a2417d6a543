#pragma once
// A move-only `void()` callable that keeps small callables (up to a few
// pointers of captures) inline, so that scheduling a timer allocates nothing.
// Larger callables still work; they live on the heap.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace kelvarro {

class Callback {
  public:
    static constexpr std::size_t kInline = 48;

    Callback() = default;
    Callback(std::nullptr_t) {}  // NOLINT: reads like the empty function it stands for

    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback> &&
                                                std::is_invocable_r_v<void, std::decay_t<F>&>>>
    Callback(F&& f) {  // NOLINT: as convenient as std::function
        construct(std::forward<F>(f));
    }

    // Replaces what it holds by f, built in place.
    template <class F>
    void emplace(F&& f) {
        reset();
        construct(std::forward<F>(f));
    }

    Callback(Callback&& other) noexcept { take(other); }
    Callback& operator=(Callback&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    Callback& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;
    ~Callback() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    void operator()() { ops_->invoke(storage_); }

  private:
    struct Ops {
        void (*invoke)(void*);
        void (*move)(void* to, void* from);  // leaves `from` destroyed
        void (*destroy)(void*);              // null when there is nothing to destroy
    };
    template <class Fn>
    static constexpr Ops inlineOps{
        [](void* p) { (*static_cast<Fn*>(p))(); },
        [](void* to, void* from) {
            ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
            static_cast<Fn*>(from)->~Fn();
        },
        std::is_trivially_destructible_v<Fn> ? nullptr : +[](void* p) { static_cast<Fn*>(p)->~Fn(); },
    };
    template <class Fn>
    static constexpr Ops heapOps{
        [](void* p) { (**static_cast<Fn**>(p))(); },
        [](void* to, void* from) { *static_cast<Fn**>(to) = *static_cast<Fn**>(from); },
        [](void* p) { delete *static_cast<Fn**>(p); },
    };

    template <class F>
    void construct(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (sizeof(Fn) <= kInline && alignof(Fn) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<Fn>) {
            ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
            ops_ = &inlineOps<Fn>;
        } else {
            *reinterpret_cast<Fn**>(storage_) = new Fn(std::forward<F>(f));
            ops_ = &heapOps<Fn>;
        }
    }

    void take(Callback& other) {
        if (other.ops_) {
            other.ops_->move(storage_, other.storage_);
            ops_ = other.ops_;
            other.ops_ = nullptr;
        }
    }
    void reset() {
        if (ops_) {
            if (ops_->destroy)
                ops_->destroy(storage_);
            ops_ = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char storage_[kInline];
    const Ops* ops_ = nullptr;
};

}  // namespace kelvarro
