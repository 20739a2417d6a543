#pragma once
// Mixing and the output stage: placing rendered voices into a track, room
// effects, the soft limiter that keeps every file clear of full scale, and
// the measurements the report prints.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Dsp.h"

namespace kelvarro::sound {

// Adds `src` × gain into `dst` starting at sample `offset`. With `wrap`, the
// part running past the end continues at the start: that is how the tails of
// a music loop's last notes land in its first bar, so the loop is periodic.
// Without it, the overflow is dropped.
void mixAt(Buffer& dst, const Buffer& src, std::ptrdiff_t offset, double gain, bool wrap);

// Linear fade-in and fade-out over the given spans (seconds).
void fadeEdges(Buffer& buffer, double fadeIn, double fadeOut);

// Removes a constant offset (mean) from the buffer.
void removeDc(Buffer& buffer);

struct ReverbSettings {
    double room = 0.8;      // feedback of the comb filters, 0..0.95
    double damping = 0.4;   // high-frequency loss per echo, 0..1
    double wet = 0.25;      // share of the reverberated signal
    double predelay = 0.0;  // seconds before the first echo
};

// A small Schroeder-style hall. `circular` runs the buffer through twice and
// keeps the second pass, so a loop's reverb tail rings on into its own start.
Buffer reverb(const Buffer& dry, const ReverbSettings& settings, bool circular);

// Feedback echo (delay in seconds), circular like reverb.
Buffer echo(const Buffer& dry, double delay, double feedback, double wet, bool circular);

// Turns a loop so it starts at the quietest zero crossing within
// `window` seconds of its current start. The loop stays the same cycle (the
// seam moves by a few milliseconds), but a first play from silence no
// longer begins with a step.
void rotateToQuietStart(Buffer& loop, double window);

// Raised-cosine fade over the last `seconds` of the buffer.
void fadeTail(Buffer& buffer, double seconds);

// Memoryless soft limiter: unchanged below ceiling × knee, then a smooth
// tanh shoulder that approaches, and never reaches, the ceiling.
double softLimit(double x, double ceiling, double knee);

// Final stage: scales the track so its peak drives slightly into the
// limiter, then limits it. Being memoryless it keeps a loop periodic.
void master(Buffer& buffer, double ceiling = 0.85);

// 16-bit conversion with rounding and clamping.
std::vector<std::int16_t> toPcm16(const Buffer& buffer);

struct Measurements {
    double seconds = 0.0;
    double peakDb = -200.0;  // dBFS of the largest sample
    double rmsDb = -200.0;   // dBFS of the whole file
    int firstSample = 0;
    int lastSample = 0;
    int seamStep = 0;      // |first − last|: the jump where a loop restarts
    int maxStep = 0;       // the largest sample-to-sample jump inside the file
    double stepRms = 0.0;  // typical sample-to-sample jump
};

Measurements measure(const std::vector<std::int16_t>& pcm);

}  // namespace kelvarro::sound
