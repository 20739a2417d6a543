/*
 * Maps each machine id to the definition the engine reads its rules from.
 */
#include "rules/MachineDefinition.h"

#include "rules/machines/Deer.h"
#include "rules/machines/Jaguar.h"
#include "rules/machines/Pirate.h"

namespace kelvarro {

const MachineDefinition& machineDefinition(MachineId id) {
    switch (id) {
        case MachineId::Pirate:
            return pirateDefinition();
        case MachineId::Jaguar:
            return jaguarDefinition();
        case MachineId::Deer:
            return deerDefinition();
    }
    // Reached only by a value that matches no case above.
    return pirateDefinition();
}

}  // namespace kelvarro
