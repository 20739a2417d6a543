#include "runtime/Audio.h"
#include <cstdint>
#include <fstream>
#include <string_view>

#include <SDL.h>
#include <SDL_mixer.h>

namespace kelvarro {

Sound::~Sound() {
    if (chunk)
        Mix_FreeChunk(chunk);
}

Audio::Audio(const Log& log, std::function<bool()> soundOn, std::function<double()> clock)
    : log_(log), soundOn_(std::move(soundOn)), clock_(std::move(clock)) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.line(std::string("audio is off: ") + SDL_GetError());
        return;
    }
    // One channel: every sound is mono, and each is kept decoded in the mixer's format, so
    // stereo would hold every sample twice (SDL spreads the mix over the speakers).
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 1, 1024) != 0) {
        log_.line(std::string("audio is off: ") + Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

Audio::~Audio() {
    cache_.clear();
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
}

namespace {

// Why a WAV file is not whole: its RIFF header names more bytes than the file
// holds (a copy cut short, say). Empty when it is whole or no RIFF file at all.
std::string wavShortfall(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[8] = {};
    if (!in.read(header, sizeof header) || std::string_view(header, 4) != "RIFF")
        return {};
    std::uint32_t declared = 0;
    for (int i = 7; i >= 4; --i)
        declared = (declared << 8) | static_cast<unsigned char>(header[i]);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size >= std::uint64_t{declared} + 8)
        return {};
    return "cut short: " + std::to_string(size) + " of the " + std::to_string(std::uint64_t{declared} + 8) +
           " bytes its header names";
}

}  // namespace

SoundPtr Audio::load(const std::string& file) {
    if (auto it = cache_.find(file); it != cache_.end())
        return it->second;
    const std::filesystem::path path(file);
    std::filesystem::path full = path.is_absolute() ? path : root_ / path;
    // Where only a compressed copy came (the browser's download), a .wav is read from the .ogg beside it.
    std::error_code ec;
    if (full.extension() == ".wav" && !std::filesystem::exists(full, ec) &&
        std::filesystem::exists(std::filesystem::path(full).replace_extension(".ogg"), ec))
        full.replace_extension(".ogg");
    Mix_Chunk* chunk = open_ ? Mix_LoadWAV(full.c_str()) : nullptr;
    double lengthMs = 0;
    if (chunk) {
        if (const std::string shortfall = wavShortfall(full); !shortfall.empty())
            log_.line("sound " + file + " is " + shortfall + "; what is there plays");
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        const int bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
        if (frequency > 0 && bytesPerFrame > 0)
            lengthMs = 1000.0 * chunk->alen / bytesPerFrame / frequency;
    } else if (open_) {
        log_.line("missing sound " + file + " (" + Mix_GetError() + ")");
    }
    auto sound = std::make_shared<Sound>(chunk, lengthMs);
    cache_.emplace(file, sound);
    return sound;
}

void Audio::play(int channel, const SoundPtr& sound, int loops) {
    if (channel < 1 || channel > kChannels || !sound)
        return;
    if (soundOn_ && !soundOn_())
        return;
    stop(channel);
    const double now = clock_ ? clock_() : 0;
    playing_[channel] = true;
    endMs_[channel] = loops < 0 ? -1 : now + sound->lengthMs * (loops + 1);
    if (open_ && sound->chunk)
        Mix_PlayChannel(channel - 1, sound->chunk, loops);
}

void Audio::stop(int channel) {
    if (channel < 1 || channel > kChannels)
        return;
    playing_[channel] = false;
    if (open_)
        Mix_HaltChannel(channel - 1);
}

void Audio::stopAll() {
    for (int c = 1; c <= kChannels; ++c)
        stop(c);
}

bool Audio::isPlaying(int channel) const {
    if (channel < 1 || channel > kChannels || !playing_[channel])
        return false;
    if (endMs_[channel] < 0)
        return true;
    const double now = clock_ ? clock_() : 0;
    return now < endMs_[channel];
}

void Audio::pauseAll() {
    if (open_)
        Mix_Pause(-1);
}

void Audio::resumeAll() {
    if (open_)
        Mix_Resume(-1);
}

}  // namespace kelvarro
