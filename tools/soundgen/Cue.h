#pragma once
// A one-shot being put together: a silent track of fixed length onto which
// voices, phrases and effects are placed at times in seconds.
#include <string_view>

#include "Mix.h"
#include "Sequencer.h"

namespace kelvarro::sound {

class Cue {
  public:
    // `tail`: the last seconds are faded out smoothly, so whatever still
    // rings at the end of the cue dies away instead of stopping.
    explicit Cue(double seconds, double tail = 0.25) : track_(secondsToSamples(seconds), 0.0), tail_(tail) {}

    // Adds a rendered sound at `at` seconds; what runs past the end is cut.
    void place(const Buffer& sound, double at, double gain = 1.0);
    // Plays a note text (see Sequencer.h) with `voice` at `bpm` from `at`.
    void play(const Voice& voice, std::string_view text, double bpm, double at, double gain = 1.0);
    // Plays already parsed notes.
    void play(const Voice& voice, const std::vector<Note>& notes, double bpm, double at, double gain = 1.0);
    // Runs the whole track through a room (not circular: a one-shot's tail
    // must die away inside the track).
    void addRoom(const ReverbSettings& room);
    // Repeats the whole track as fading echoes `delay` seconds apart.
    void addEcho(double delay, double feedback, double wet);

    Buffer take();

  private:
    Buffer track_;
    double tail_;
};

}  // namespace kelvarro::sound
