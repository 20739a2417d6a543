#pragma once

#include <map>
#include <string>

namespace kelvarro::assetgen {

using Vars = std::map<std::string, double>;

// Evaluates an arithmetic expression: numbers, variables, + - * / %, parentheses, and the functions
// sin, cos (degrees), abs, min, max, clamp, pow, sqrt, floor, mix(a, b, t), rnd(n) (a fixed pseudo-random
// value in [0, 1) for each n) and pulse(t, a, b) (1 inside [a, b), else 0).
double evalExpr(const std::string& expr, const Vars& vars);

// Expands a source template:
//   ${expr}            the expression's value; ${expr|fallback} uses fallback when a variable is missing
//   <!--repeat j N-->...<!--end-->   the block N times, with j = 0 .. N-1 (blocks nest)
std::string expandTemplate(const std::string& text, const Vars& vars);

std::string formatNumber(double value);

}  // namespace kelvarro::assetgen
