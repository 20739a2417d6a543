/*
 * Builds a one-shot by mixing sounds into one fixed-length track. Effects rework what is on the
 * track so far, so anything placed after addEcho or addRoom stays without them. take comes last.
 */
#include "Cue.h"

#include <cmath>

namespace kelvarro::sound {

void Cue::place(const Buffer& sound, double at, double gain) {
    mixAt(track_, sound, static_cast<std::ptrdiff_t>(std::llround(at * kSampleRate)), gain, false);
}

void Cue::play(const Voice& voice, std::string_view text, double bpm, double at, double gain) {
    play(voice, parseNotes(text), bpm, at, gain);
}

void Cue::play(const Voice& voice, const std::vector<Note>& notes, double bpm, double at, double gain) {
    const Buffer phrase = renderParts({{voice, notes, 1.0}}, bpm, track_.size(), false);
    place(phrase, at, gain);
}

Buffer Cue::take() {
    // The fade is applied only here, after all effects, and the track is then moved out.
    fadeTail(track_, tail_);
    return std::move(track_);
}

void Cue::addEcho(double delay, double feedback, double wet) {
    track_ = echo(track_, delay, feedback, wet, false);
}

void Cue::addRoom(const ReverbSettings& room) {
    track_ = reverb(track_, room, false);
}

}  // namespace kelvarro::sound
