#pragma once
// The generator's output format: a canonical RIFF/WAVE file with 16-bit PCM.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace kelvarro::sound {

// The whole file as bytes: 44-byte header, then little-endian samples.
std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int channels, int sampleRate);

// Writes the file (through a temporary next to it, so a failed run never
// leaves half a file). Throws std::runtime_error with the path on failure.
void writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples, int channels,
              int sampleRate);

}  // namespace kelvarro::sound
