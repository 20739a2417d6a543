// The review prompt a board may offer after a spin.
#include "board/SceneBoard.h"

namespace kelvarro {

void SceneBoard::offerReview() {}

}  // namespace kelvarro
