#pragma once
// The title board's progressive jackpot meter, one of its features.
#include <memory>

#include "board/BoardFeature.h"

namespace kelvarro {

std::unique_ptr<BoardFeature> makePirateJackpotMeter();

}  // namespace kelvarro
