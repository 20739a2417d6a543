#pragma once

#include <string>
#include <vector>

#include "rules/SlotRule.h"

namespace kelvarro::assetgen {

// The three paytable pages of a machine as SVG documents of 640 x 360 logical px. Symbol pictures
// are referenced as "symNN.png" next to the page (NN = symbol id, two digits).
std::vector<std::string> paytablePages(const SlotRule& rule);

}  // namespace kelvarro::assetgen
