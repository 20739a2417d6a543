#pragma once
// Sound on four numbered channels: 1 music, 2 effects, 3 announcements,
// 4 jackpot. Playing on a channel first stops what it plays. Nothing plays
// while the sound switch is off. Whether a channel plays is kept on the
// loop's clock (a sound's length from its samples), so headless runs answer
// the same every time.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/Log.h"

struct Mix_Chunk;

namespace kelvarro {

struct Sound {
    explicit Sound(Mix_Chunk* chunk, double lengthMs) : chunk(chunk), lengthMs(lengthMs) {}
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    Mix_Chunk* chunk = nullptr;  // null when the file was missing or audio is off
    double lengthMs = 0;
};
using SoundPtr = std::shared_ptr<Sound>;

class Audio {
  public:
    static constexpr int kChannels = 4;
    static constexpr int kForever = -1;

    // soundOn is asked at every play; clock gives the loop's milliseconds.
    Audio(const Log& log, std::function<bool()> soundOn, std::function<double()> clock);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool deviceOpen() const { return open_; }
    SoundPtr load(const std::string& file);
    // loops: 0 plays once, kForever loops until stopped. Channels 1 to 4.
    void play(int channel, const SoundPtr& sound, int loops = 0);
    void stop(int channel);
    void stopAll();
    // While the game is minimised: what plays holds and goes on from there.
    void pauseAll();
    void resumeAll();
    bool isPlaying(int channel) const;

    // Relative sound paths start from this folder.
    void setRoot(std::filesystem::path root) { root_ = std::move(root); }

  private:
    const Log& log_;
    std::function<bool()> soundOn_;
    std::function<double()> clock_;
    std::filesystem::path root_ = ".";
    bool open_ = false;
    double endMs_[kChannels + 1] = {};  // < 0: endless
    bool playing_[kChannels + 1] = {};
    std::map<std::string, SoundPtr> cache_;
};

}  // namespace kelvarro
