/*
 * Checks the WAV writer at three levels: the header and sample bytes one by one, a round trip
 * through SDL's own decoder, and the file on disk. The disk test relies on encodeWav as its
 * reference, so the byte layout is settled by the first two tests.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Wav.h"

namespace kelvarro::sound {
namespace {

// Reads a little-endian 32-bit value. The top byte is widened to unsigned before the shift, since
// 128 or more shifted by 24 would not fit a signed int. There is no bounds check, so callers must
// have four bytes left at the offset.
std::uint32_t read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(SoundWav, HeaderDescribesSixteenBitPcm) {
    const std::vector<std::int16_t> samples{0, 1, -1, 32767, -32768, 258};
    const auto bytes = encodeWav(samples, 1, 44100);
    ASSERT_EQ(bytes.size(), 44U + 12U);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own first eight bytes: 56 - 8 = 48.
    EXPECT_EQ(read32(bytes, 4), 36U + 12U);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(read32(bytes, 16), 16U);
    EXPECT_EQ(bytes[20] | (bytes[21] << 8), 1);  // PCM
    EXPECT_EQ(bytes[22] | (bytes[23] << 8), 1);  // channels
    EXPECT_EQ(read32(bytes, 24), 44100U);
    // Bytes per second: 44100 frames of one two-byte sample.
    EXPECT_EQ(read32(bytes, 28), 88200U);
    EXPECT_EQ(bytes[32] | (bytes[33] << 8), 2);   // block align
    EXPECT_EQ(bytes[34] | (bytes[35] << 8), 16);  // bits
    EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
    EXPECT_EQ(read32(bytes, 40), 12U);
    // The fifth sample starts at 44 + 4 * 2 = 52.
    EXPECT_EQ(bytes[52], 0x00);  // -32768, little-endian
    EXPECT_EQ(bytes[53], 0x80);
    EXPECT_EQ(bytes[54], 0x02);  // 258
    EXPECT_EQ(bytes[55], 0x01);
}

TEST(SoundWav, SdlDecodesWhatWeEncode) {
    std::vector<std::int16_t> samples(1000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(i * 61 - 30000);
    const auto bytes = encodeWav(samples, 1, 44100);
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // SDL reads straight from this memory, so bytes must outlive the load. The 1 passed below
    // makes SDL close rw itself.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(SDL_LoadWAV_RW(rw, 1, &wav, &data, &length), nullptr) << SDL_GetError();
    EXPECT_EQ(wav.freq, 44100);
    EXPECT_EQ(wav.format, AUDIO_S16LSB);
    EXPECT_EQ(wav.channels, 1);
    // Must hold before the comparison, which reads length bytes from both buffers.
    ASSERT_EQ(length, samples.size() * 2);
    EXPECT_EQ(std::memcmp(data, samples.data(), length), 0);  // the test host is little-endian
    SDL_FreeWAV(data);
}

TEST(SoundWav, WritesTheFileOrSaysWhyNot) {
    // The process id keeps test runs side by side out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("kelvarro-wav-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "tone.wav";
    const std::vector<std::int16_t> samples{5, -5, 7};
    writeWav(path, samples, 1, 44100);
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(file)),
                                            std::istreambuf_iterator<char>());
    EXPECT_EQ(written, encodeWav(samples, 1, 44100));
    EXPECT_FALSE(std::filesystem::exists(folder / "tone.wav.part"));
    std::filesystem::remove_all(folder);

    try {
        // The folder was just removed, so writeWav must report the failure, naming the path,
        // rather than create directories.
        writeWav(folder / "missing" / "tone.wav", samples, 1, 44100);
        ADD_FAILURE() << "wrote into a folder that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace kelvarro::sound
