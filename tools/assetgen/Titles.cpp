/*
 * Copies a text in a single pass, putting the machine's title in place of each mark that names
 * one; text without marks comes back unchanged.
 */
#include "Titles.h"

#include <cstring>

#include "Raster.h"
#include "core/MachineId.h"

namespace kelvarro::assetgen {

std::string expandMachineTitles(const std::string& text) {
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t mark = text.find(kTitleMark, from);
        if (mark == std::string::npos)
            break;
        const std::size_t nameAt = mark + std::strlen(kTitleMark);
        const std::size_t end = text.find("}}", nameAt);
        if (end == std::string::npos)
            throw AssetError("a machine title mark is not closed with }}");
        const std::string name = text.substr(nameAt, end - nameAt);
        const auto machine = machineFromName(name);
        if (!machine)
            throw AssetError("no machine is called \"" + name + "\" (pirate, jaguar or deer)");
        out.append(text, from, mark - from);
        out += machineTitle(*machine);
        // Steps over the two closing braces. The inserted title is not searched for further marks.
        from = end + 2;
    }
    out.append(text, from, std::string::npos);
    return out;
}

}  // namespace kelvarro::assetgen
