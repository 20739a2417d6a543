#pragma once
// The settings codec's reading of the member "spinInProgress" from the
// decoded file (SettingsJson.h has the same from a text).
#include <nlohmann/json.hpp>

#include "core/KeptSpin.h"

namespace kelvarro {

// Ordered, as the settings decoder reads the file: an unreadable member keeps its members' order.
using Ordered = nlohmann::ordered_json;

SpinUnderWay decodeSpinUnderWay(const Ordered& value);

}  // namespace kelvarro
