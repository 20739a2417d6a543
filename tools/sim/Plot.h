#pragma once
// The report's plots as SVG text: the convergence of the return estimates
// with their 95 % bands, and the distribution of the win per paid spin.
#include <string>

#include "tools/sim/Report.h"

namespace kelvarro::sim {

std::string convergenceSvg(const MachineReport& machine);
std::string winDistributionSvg(const MachineReport& machine);

}  // namespace kelvarro::sim
