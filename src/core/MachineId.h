#pragma once
// The three machines, named by their board scenes. The scene names are also
// the keys of the per-machine members of the settings record.
#include <array>
#include <optional>
#include <string_view>

namespace kelvarro {

enum class MachineId { Pirate, Jaguar, Deer };

inline constexpr std::array<MachineId, 3> kAllMachines{MachineId::Pirate, MachineId::Jaguar, MachineId::Deer};

struct MachineNames {
    std::string_view scene;      // the board scene's name
    std::string_view shortName;  // on command lines and in asset folders
    std::string_view title;      // what the player reads, as on the lobby's card
};

// In the order of MachineId.
inline constexpr std::array<MachineNames, 3> kMachineNames{{
    {"SceneBoardPirate", "pirate", "Pirate Cove"},
    {"SceneBoardJaguar", "jaguar", "Jaguar Temple"},
    {"SceneBoardDeer", "deer", "Ember Forest"},
}};

constexpr const MachineNames& namesOf(MachineId id) {
    return kMachineNames[static_cast<std::size_t>(id)];
}
constexpr std::string_view sceneName(MachineId id) {
    return namesOf(id).scene;
}
// "pirate", "jaguar", "deer".
constexpr std::string_view shortName(MachineId id) {
    return namesOf(id).shortName;
}
constexpr std::string_view machineTitle(MachineId id) {
    return namesOf(id).title;
}

inline std::optional<MachineId> machineFromName(std::string_view name) {
    for (MachineId id : kAllMachines) {
        if (name == sceneName(id) || name == shortName(id))
            return id;
    }
    return std::nullopt;
}

}  // namespace kelvarro
