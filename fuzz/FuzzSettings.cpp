// Feeds arbitrary bytes to the settings decoder. Whatever it accepts must
// survive being written and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/SettingsJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto decoded = kelvarro::decodeSettings(text, &error);
    if (!decoded) {
        if (error.empty() || error.find('\n') != std::string::npos)
            std::abort();
        return 0;
    }
    const std::string encoded = kelvarro::encodeSettings(*decoded);
    const auto again = kelvarro::decodeSettings(encoded, &error);
    if (!again || !kelvarro::sameRecord(*again, *decoded))
        std::abort();
    if (kelvarro::encodeSettings(*again) != encoded)
        std::abort();
    return 0;
}
