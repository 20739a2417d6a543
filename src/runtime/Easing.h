#pragma once
// Easing curves over the normalised time 0..1.
#include <string_view>

namespace kelvarro {

using Easing = double (*)(double);

namespace easing {
double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double inCubic(double t);
double outCubic(double t);
double inOutCubic(double t);
double inSine(double t);
double outSine(double t);
double inOutSine(double t);
double inExpo(double t);
double outExpo(double t);
double inOutExpo(double t);
double inBack(double t);
double outBack(double t);
double outBounce(double t);
double outElastic(double t);
// By name ("linear", "inOutQuad", "outExpo", ...); linear for an unknown name.
Easing byName(std::string_view name);
}  // namespace easing

}  // namespace kelvarro
