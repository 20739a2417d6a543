/*
 * Sums rendered buffers into tracks, adds room and echo, shapes edges and levels, and converts the
 * result to 16-bit samples that can be measured. Most functions change the buffer they are given,
 * while reverb and echo return a new one of the same length. Both hand a per-sample step to
 * runEffect; their delay lines live outside that step, so a second pass starts with what the first
 * left in them. For output, master finds the peak, scales by it and sends each sample through
 * softLimit, and toPcm16 then makes the integers that measure reads.
 */
#include "Mix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace kelvarro::sound {

void mixAt(Buffer& dst, const Buffer& src, std::ptrdiff_t offset, double gain, bool wrap) {
    const auto size = static_cast<std::ptrdiff_t>(dst.size());
    if (size == 0)
        return;
    for (std::size_t i = 0; i < src.size(); ++i) {
        std::ptrdiff_t at = offset + static_cast<std::ptrdiff_t>(i);
        if (wrap) {
            // The remainder keeps the sign of the dividend, so a negative position needs one more
            // size added: with size 100, 250 becomes 50, and -30 stays -30 until it becomes 70.
            at %= size;
            if (at < 0)
                at += size;
        } else if (at < 0 || at >= size) {
            continue;
        }
        dst[static_cast<std::size_t>(at)] += src[i] * gain;
    }
}

void fadeEdges(Buffer& buffer, double fadeIn, double fadeOut) {
    const std::size_t n = buffer.size();
    const std::size_t in = std::min(n, secondsToSamples(fadeIn));
    const std::size_t out = std::min(n, secondsToSamples(fadeOut));
    // The outermost sample on each side is multiplied by 0. A span of zero samples skips its loop,
    // so nothing is divided by zero; in a buffer shorter than both spans the two ramps overlap and
    // multiply.
    for (std::size_t i = 0; i < in; ++i)
        buffer[i] *= static_cast<double>(i) / static_cast<double>(in);
    for (std::size_t i = 0; i < out; ++i)
        buffer[n - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
}

void removeDc(Buffer& buffer) {
    if (buffer.empty())
        return;
    double sum = 0.0;
    for (double v : buffer)
        sum += v;
    const double mean = sum / static_cast<double>(buffer.size());
    for (double& v : buffer)
        v -= mean;
}

namespace {

class Comb {
  public:
    explicit Comb(std::size_t length) : line_(length, 0.0) {}
    // Returns what was stored one line length ago and feeds it back through a one-pole low-pass,
    // so each trip round loses more treble. Damping 0 feeds the output back unfiltered; damping 1
    // keeps store_ at its initial 0, leaving a single echo.
    double process(double x, double feedback, double damping) {
        const double out = line_[pos_];
        store_ = out * (1.0 - damping) + store_ * damping;
        line_[pos_] = x + store_ * feedback;
        pos_ = (pos_ + 1) % line_.size();
        return out;
    }

  private:
    Buffer line_;
    std::size_t pos_ = 0;
    double store_ = 0.0;
};

class Allpass {
  public:
    explicit Allpass(std::size_t length) : line_(length, 0.0) {}
    // The slot is read before it is overwritten. A lone 1 comes out at once as -1, then as 1 after
    // one line length, 0.5 after two and 0.25 after three.
    double process(double x) {
        const double delayed = line_[pos_];
        const double out = delayed - x;
        line_[pos_] = x + delayed * 0.5;
        pos_ = (pos_ + 1) % line_.size();
        return out;
    }

  private:
    Buffer line_;
    std::size_t pos_ = 0;
};

// Runs `step` over the buffer once (or twice, keeping the second pass).
template <typename Step>
Buffer runEffect(const Buffer& dry, bool circular, Step&& step) {
    Buffer out(dry.size(), 0.0);
    const int passes = circular ? 2 : 1;
    // The second pass overwrites the first, but the step's state must not be reset in between: the
    // end of pass one is what rings into the start of pass two.
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < dry.size(); ++i)
            out[i] = step(dry[i]);
    }
    return out;
}

}  // namespace

Buffer reverb(const Buffer& dry, const ReverbSettings& settings, bool circular) {
    // Mutually prime delay lengths (the classic tuning, in samples at 44.1 kHz).
    static constexpr std::array<std::size_t, 6> kCombs{1557, 1617, 1491, 1422, 1277, 1356};
    static constexpr std::array<std::size_t, 3> kAllpasses{556, 441, 341};
    std::vector<Comb> combs;
    for (auto length : kCombs)
        combs.emplace_back(length);
    std::vector<Allpass> allpasses;
    for (auto length : kAllpasses)
        allpasses.emplace_back(length);
    // At least one slot is needed for the modulo below. Since the slot is read before it is
    // written, a predelay of 0 still delays by one sample.
    Buffer pre(std::max<std::size_t>(1, secondsToSamples(settings.predelay)), 0.0);
    std::size_t prePos = 0;
    // Staying below 1 makes the comb loops die away instead of growing.
    const double feedback = std::clamp(settings.room, 0.0, 0.95);
    const double damping = std::clamp(settings.damping, 0.0, 1.0);
    const double wet = std::clamp(settings.wet, 0.0, 1.0);
    return runEffect(dry, circular, [&](double x) {
        const double delayed = pre[prePos];
        pre[prePos] = x;
        prePos = (prePos + 1) % pre.size();
        double sum = 0.0;
        // The combs run side by side and are summed, then the allpasses run one after another. The
        // 0.05 offsets the build-up: at feedback 0.8 a steady input settles at 5 times its size in
        // a comb, so six give 0.05 × 5 × 6 = 1.5.
        for (auto& comb : combs)
            sum += comb.process(delayed * 0.05, feedback, damping);
        for (auto& allpass : allpasses)
            sum = allpass.process(sum);
        return x * (1.0 - wet) + sum * wet;
    });
}

Buffer echo(const Buffer& dry, double delay, double feedback, double wet, bool circular) {
    Buffer line(std::max<std::size_t>(1, secondsToSamples(delay)), 0.0);
    std::size_t pos = 0;
    OnePole tone;
    return runEffect(dry, circular, [&](double x) {
        const double delayed = line[pos];
        // Only the feedback path is filtered, so the first repeat is heard as it was and later
        // ones grow duller. Feedback is not clamped here, so the caller must keep it low enough
        // for the repeats to fade.
        line[pos] = x + tone.lowpass(delayed, 3500.0) * feedback;
        pos = (pos + 1) % line.size();
        return x + delayed * wet;
    });
}

void rotateToQuietStart(Buffer& loop, double window) {
    const auto n = static_cast<std::ptrdiff_t>(loop.size());
    if (n < 2)
        return;
    const auto reach = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(secondsToSamples(window)), n / 2);
    auto at = [&](std::ptrdiff_t i) { return loop[static_cast<std::size_t>(((i % n) + n) % n)]; };
    std::ptrdiff_t best = 0;
    // The level adds the samples on both sides of a possible seam. Starting from the present seam
    // means the loop stays put unless a strictly quieter crossing turns up.
    double bestLevel = std::abs(at(0)) + std::abs(at(-1));
    for (std::ptrdiff_t i = -reach; i <= reach; ++i) {
        const bool crossing = (at(i - 1) < 0.0) != (at(i) < 0.0);
        const double level = std::abs(at(i)) + std::abs(at(i - 1));
        if (crossing && level < bestLevel) {
            best = i;
            bestLevel = level;
        }
    }
    const auto start = static_cast<std::size_t>(((best % n) + n) % n);
    std::rotate(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(start), loop.end());
}

void fadeTail(Buffer& buffer, double seconds) {
    const std::size_t n = buffer.size();
    const std::size_t span = std::min(n, secondsToSamples(seconds));
    for (std::size_t i = 0; i < span; ++i) {
        // The gain is 0 on the last sample, 0.5 halfway and close to 1 where the fade begins, with
        // no kink at either end.
        const double u = static_cast<double>(i) / static_cast<double>(span);  // 0 at the very end
        buffer[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * u);
    }
}

double softLimit(double x, double ceiling, double knee) {
    const double threshold = ceiling * knee;
    const double magnitude = std::abs(x);
    if (magnitude <= threshold)
        return x;
    // The curve leaves the threshold with slope 1, so the join is smooth. With ceiling 0.85 and
    // knee 0.75 the threshold is 0.6375 and the span 0.2125, so an input of 0.85 gives about
    // 0.799. The knee must stay below 1, or the span would be zero.
    const double span = ceiling - threshold;
    const double shaped = threshold + span * std::tanh((magnitude - threshold) / span);
    return x < 0.0 ? -shaped : shaped;
}

void master(Buffer& buffer, double ceiling) {
    double peak = 0.0;
    for (double v : buffer)
        peak = std::max(peak, std::abs(v));
    if (peak <= 0.0)
        return;
    // Silence has returned already, so the peak is not zero here. At ceiling 0.85 the peak is
    // raised to 0.9775, which softLimit brings back to about 0.833.
    const double gain = ceiling * 1.15 / peak;
    for (double& v : buffer)
        v = softLimit(v * gain, ceiling, 0.75);
}

std::vector<std::int16_t> toPcm16(const Buffer& buffer) {
    std::vector<std::int16_t> pcm(buffer.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        // Clamping first keeps the result within ±32767, which fits the 16-bit type.
        const double scaled = std::clamp(buffer[i], -1.0, 1.0) * 32767.0;
        pcm[i] = static_cast<std::int16_t>(std::lround(scaled));
    }
    return pcm;
}

Measurements measure(const std::vector<std::int16_t>& pcm) {
    Measurements m;
    if (pcm.empty())
        return m;
    m.seconds = static_cast<double>(pcm.size()) / kSampleRate;
    int peak = 0;
    double energy = 0.0;
    double stepEnergy = 0.0;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        // Widening to int leaves room for the magnitude of -32768 and for steps of up to 65535.
        const int v = pcm[i];
        peak = std::max(peak, std::abs(v));
        energy += static_cast<double>(v) * v;
        if (i > 0) {
            const int step = std::abs(v - pcm[i - 1]);
            m.maxStep = std::max(m.maxStep, step);
            stepEnergy += static_cast<double>(step) * step;
        }
    }
    // Levels are relative to 32768, so 16384 reads about -6 dB. Zero has no logarithm and gets the
    // -200 floor.
    auto toDb = [](double level) { return level > 0.0 ? 20.0 * std::log10(level / 32768.0) : -200.0; };
    m.peakDb = toDb(peak);
    m.rmsDb = toDb(std::sqrt(energy / static_cast<double>(pcm.size())));
    m.firstSample = pcm.front();
    m.lastSample = pcm.back();
    m.seamStep = std::abs(m.firstSample - m.lastSample);
    // There is one step fewer than there are samples, so a single sample would divide by zero.
    if (pcm.size() > 1)
        m.stepRms = std::sqrt(stepEnergy / static_cast<double>(pcm.size() - 1));
    return m;
}

}  // namespace kelvarro::sound
