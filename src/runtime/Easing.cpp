/*
 * Maps normalised time to progress through stateless functions of one signature, which byName
 * hands out as plain pointers. The curves run from 0 to 1, though the back and elastic ones leave
 * that range on the way. The polynomial curves do not clamp, so callers keep t within 0..1.
 */
#include "runtime/Easing.h"

#include <cmath>
#include <utility>

namespace kelvarro::easing {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

double linear(double t) {
    return t;
}
double inQuad(double t) {
    return t * t;
}
double outQuad(double t) {
    return t * (2 - t);
}
double inOutQuad(double t) {
    // Both halves give 0.5 at the middle; t = 0.75 gives 0.875, the mirror of 0.125 at t = 0.25.
    return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
}
double inCubic(double t) {
    return t * t * t;
}
double outCubic(double t) {
    const double u = t - 1;
    return u * u * u + 1;
}
double inOutCubic(double t) {
    return t < 0.5 ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
}
double inSine(double t) {
    return 1 - std::cos(t * kPi / 2);
}
double outSine(double t) {
    return std::sin(t * kPi / 2);
}
double inOutSine(double t) {
    return -(std::cos(kPi * t) - 1) / 2;
}
double inExpo(double t) {
    // The power alone would give about 0.001 at t = 0, so the start is pinned to exactly 0.
    return t <= 0 ? 0 : std::pow(2, 10 * (t - 1));
}
double outExpo(double t) {
    return t >= 1 ? 1 : 1 - std::pow(2, -10 * t);
}
double inOutExpo(double t) {
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0 : 1;
    return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
}
double inBack(double t) {
    constexpr double s = 1.70158;
    // Negative until t reaches s / (s + 1), about 0.63; at t = 0.5 it is about -0.088.
    return t * t * ((s + 1) * t - s);
}
double outBack(double t) {
    constexpr double s = 1.70158;
    const double u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}
double outBounce(double t) {
    // Four parabolas of equal steepness, each moved to its own centre and raised, meet at 1. The
    // first reaches 1 at t = 1 / 2.75, and the second dips to 0.75 at t = 1.5 / 2.75.
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
double outElastic(double t) {
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0 : 1;
    return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * (2 * kPi / 3)) + 1;
}

Easing byName(std::string_view name) {
    static constexpr std::pair<std::string_view, Easing> table[] = {
        {"linear", linear},         {"inQuad", inQuad},        {"outQuad", outQuad},
        {"inOutQuad", inOutQuad},   {"inCubic", inCubic},      {"outCubic", outCubic},
        {"inOutCubic", inOutCubic}, {"inSine", inSine},        {"outSine", outSine},
        {"inOutSine", inOutSine},   {"inExpo", inExpo},        {"outExpo", outExpo},
        {"inOutExpo", inOutExpo},   {"inBack", inBack},        {"outBack", outBack},
        {"outBounce", outBounce},   {"outElastic", outElastic}};
    for (const auto& [n, e] : table) {
        if (n == name)
            return e;
    }
    // An unknown name still yields a callable pointer; names must match exactly, case included.
    return linear;
}

}  // namespace kelvarro::easing
