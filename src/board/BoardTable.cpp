/*
 * Finds a machine's board table by its id, and a win effect's name by its enumerator.
 */
#include "board/BoardTable.h"

#include "board/machines/Boards.h"

namespace kelvarro {

std::string_view winEffectName(WinEffect effect) {
    using enum WinEffect;
    switch (effect) {
        case OwnSequence:
            return "ownSequence";
        case OwnSequenceSparkle:
            return "sparkleEffect";
        case Spin:
            return "spinEffect";
        case Dim:
            return "dimEffect";
        case SpinSparkle:
            return "spinSparkleEffect";
    }
    return "ownSequence";
}

const BoardTable& boardTable(MachineId machine) {
    switch (machine) {
        case MachineId::Pirate:
            return pirateBoard();
        case MachineId::Jaguar:
            return jaguarBoard();
        case MachineId::Deer:
            return deerBoard();
    }
    // Both switches list every enumerator without a default; a value outside them falls through to
    // the pirate table, as an unknown effect does to "ownSequence".
    return pirateBoard();
}

}  // namespace kelvarro
