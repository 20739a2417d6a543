#pragma once
// Each machine's board table, defined with its features in its own file.
#include "board/BoardTable.h"

namespace kelvarro {

const BoardTable& pirateBoard();
const BoardTable& jaguarBoard();
const BoardTable& deerBoard();

}  // namespace kelvarro
