#include "runtime/Audio.h"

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
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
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
