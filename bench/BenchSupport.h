#pragma once
// What the runtime benchmarks share: an allocation counter that replaces the
// global operator new (include this header in one file per benchmark program),
// the clocks and percentiles.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

namespace bench {
inline std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace bench {

inline double cpuMs(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
inline double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// Frames to measure: the first argument, else KELVARRO_BENCH_FRAMES (what `make bench` sets,
// short for CI), else `fallback`; never fewer than `least`.
inline int framesToMeasure(int argc, char** argv, int fallback, int least) {
    const char* given = argc > 1 ? argv[1] : std::getenv("KELVARRO_BENCH_FRAMES");
    const int frames = given && *given ? std::atoi(given) : fallback;
    return std::max(least, frames);
}

inline double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5))];
}

}  // namespace bench
