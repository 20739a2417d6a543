#pragma once
// Gameplay randomness: xoshiro256** seeded through splitmix64, with Lemire's
// bounded draw. The same seed gives the same draws on every platform and
// standard library, which is what lets a seed replay a whole game.
#include <array>
#include <cstddef>
#include <cstdint>

namespace kelvarro {

class Rng {
  public:
    explicit Rng(std::uint64_t seed = 0x4b656c766172726fULL) { reseed(seed); }

    void reseed(std::uint64_t seed) {
        for (auto& word : state_) {
            seed += 0x9e3779b97f4a7c15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t next() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    // Uniform whole number in [0, range), range > 0 (Lemire, unbiased). Always
    // inline: the draw is a handful of instructions, and a call adds half as many.
    [[gnu::always_inline]] std::uint32_t below(std::uint32_t range) {
        std::uint64_t m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(next() >> 32)) * range;
        auto low = static_cast<std::uint32_t>(m);
        if (low < range) {
            const std::uint32_t threshold = static_cast<std::uint32_t>(-range) % range;
            while (low < threshold) {
                m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(next() >> 32)) * range;
                low = static_cast<std::uint32_t>(m);
            }
        }
        return static_cast<std::uint32_t>(m >> 32);
    }

    // Uniform whole number between lo and hi, both included. hi < lo gives lo.
    int uniform(int lo, int hi) {
        if (hi <= lo)
            return lo;
        return lo + static_cast<int>(below(static_cast<std::uint32_t>(hi - lo) + 1U));
    }

    // The generator's whole state, to carry a stream on across runs.
    std::array<std::uint64_t, 4> state() const { return {state_[0], state_[1], state_[2], state_[3]}; }
    void setState(const std::array<std::uint64_t, 4>& state) {
        for (std::size_t i = 0; i < 4; ++i)
            state_[i] = state[i];
    }

    // Uniform real in [0, 1) with 53 bits.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

  private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t state_[4]{};
};

}  // namespace kelvarro
