#pragma once
// The three machines, named by their board scenes. The scene names are also
// the keys of the per-machine members of the settings record.
#include <array>
#include <optional>
#include <string_view>

namespace kelvarro {

enum class MachineId { Pirate, Jaguar, Deer };

inline constexpr std::array<MachineId, 3> kAllMachines{MachineId::Pirate, MachineId::Jaguar, MachineId::Deer};

constexpr std::string_view sceneName(MachineId id) {
    switch (id) {
        case MachineId::Pirate:
            return "SceneBoardPirate";
        case MachineId::Jaguar:
            return "SceneBoardJaguar";
        case MachineId::Deer:
            return "SceneBoardDeer";
    }
    return "";
}

// "pirate", "jaguar", "deer": the short names used on command lines and in asset folders.
constexpr std::string_view shortName(MachineId id) {
    switch (id) {
        case MachineId::Pirate:
            return "pirate";
        case MachineId::Jaguar:
            return "jaguar";
        case MachineId::Deer:
            return "deer";
    }
    return "";
}

inline std::optional<MachineId> machineFromName(std::string_view name) {
    for (MachineId id : kAllMachines) {
        if (name == sceneName(id) || name == shortName(id))
            return id;
    }
    return std::nullopt;
}

}  // namespace kelvarro
