// The finished sounds, checked by the numbers: what the game needs of each
// file (where it plays and for how long), clean levels and clean loops.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "Mix.h"
#include "Recipes.h"

namespace kelvarro::sound {
namespace {

struct Expected {
    const char* name;
    Kind kind;
    double minSeconds, maxSeconds;
};

// Lengths follow the moments the game plays each sound in.
constexpr Expected kSounds[] = {
    {"freespinSound", Kind::Loop, 8.0, 16.0},
    {"menubackground", Kind::Loop, 8.0, 16.0},
    // Played once per spin; must outlast the longest wait for the payout
    // (a full super spin: 3.53 s of reels + 6.3 s).
    {"spinBackgroundSound", Kind::Loop, 9.9, 16.0},
    {"jackpotSound", Kind::Effect, 3.0, 4.0},  // 3 s coin shower
    {"megaWinSound", Kind::Effect, 2.0, 4.0},  // announcements of 2-4 s
    {"openSound", Kind::Effect, 0.5, 2.0},     // also the small win, lines change each second
    {"openSoundPirate", Kind::Effect, 1.0, 3.0},
    {"superSpinBackSoundJaguar", Kind::Effect, 1.5, 2.5},  // 2 s tint
    {"superSpinFireSoundPirate", Kind::Effect, 0.8, 1.5},  // a row's 1 s sweep
    {"superSpinLongSpriteSound", Kind::Effect, 0.8, 1.5},  // payout follows 1 s later
    {"superSpinSoundPirate", Kind::Effect, 2.0, 3.0},      // the spread cuts it at 3 s
    {"winBigSound", Kind::Effect, 1.0, 2.5},
    {"winHugeSound", Kind::Effect, 1.5, 3.0},
    {"winLineSound", Kind::Effect, 0.1, 0.5},  // a click, and every deer line shown
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Expected& e, std::ostream* out) {
    *out << e.name;
}

const std::vector<std::int16_t>& rendered(const std::string& name) {
    static std::map<std::string, std::vector<std::int16_t>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        const Recipe* recipe = findRecipe(name);
        if (recipe == nullptr)
            throw std::runtime_error("no recipe " + name);
        it = cache.emplace(name, renderSound(*recipe)).first;
    }
    return it->second;
}

double rmsDb(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t count) {
    double energy = 0.0;
    for (std::size_t i = from; i < from + count; ++i)
        energy += static_cast<double>(pcm[i]) * pcm[i];
    return 10.0 * std::log10(energy / static_cast<double>(count) + 1e-9) - 20.0 * std::log10(32768.0);
}

TEST(Sounds, TheGameGetsExactlyItsFourteenFiles) {
    ASSERT_EQ(recipes().size(), std::size(kSounds));
    for (const auto& expected : kSounds) {
        const Recipe* recipe = findRecipe(expected.name);
        ASSERT_NE(recipe, nullptr) << expected.name;
        EXPECT_EQ(recipe->kind, expected.kind) << expected.name;
    }
    EXPECT_EQ(findRecipe("spinBackgroundSound.wav"), nullptr);
}

class EachSound : public ::testing::TestWithParam<Expected> {};

TEST_P(EachSound, FitsItsMomentAudibleAndBelowFullScale) {
    const auto& e = GetParam();
    const auto m = measure(rendered(e.name));
    EXPECT_GE(m.seconds, e.minSeconds);
    EXPECT_LE(m.seconds, e.maxSeconds);
    EXPECT_LT(m.peakDb, -1.0);  // nothing clips, with room for playback resampling
    EXPECT_GT(m.peakDb, -3.0);  // and nothing is needlessly quiet
    EXPECT_GT(m.rmsDb, -24.0);
}

TEST_P(EachSound, StartsWithoutAStepAndLoopsOrEndsCleanly) {
    const auto& e = GetParam();
    const auto& pcm = rendered(e.name);
    const auto m = measure(pcm);
    if (e.kind == Kind::Effect) {
        EXPECT_LE(std::abs(m.firstSample), 64);
        EXPECT_LE(std::abs(m.lastSample), 64);
        return;
    }
    // A loop's restart is one more ordinary step of the waveform ...
    EXPECT_LE(m.seamStep, 3.0 * m.stepRms);
    // ... its first play does not start on a jump from silence ...
    EXPECT_LE(std::abs(m.firstSample), m.stepRms);
    // ... nothing is cut off where the cycle closes (the start may sit a few
    // milliseconds off the bar line, so look around it, both ways) ...
    const auto n = static_cast<long>(pcm.size());
    auto step = [&](long i) { return std::abs(pcm[((i % n) + n) % n] - pcm[(((i - 1) % n) + n) % n]); };
    std::vector<int> steps;
    for (long i = 0; i < n; ++i)
        steps.push_back(step(i));
    std::nth_element(steps.begin(), steps.begin() + n * 999 / 1000, steps.end());
    const int rare = steps[static_cast<std::size_t>(n * 999 / 1000)];
    int aroundSeam = 0;
    for (long i = -220; i <= 220; ++i)
        aroundSeam = std::max(aroundSeam, step(i));
    EXPECT_LE(aroundSeam, 1.25 * rare);
    // ... and the music carries on through the seam instead of fading out.
    const std::size_t window = secondsToSamples(0.2);
    EXPECT_GT(rmsDb(pcm, 0, window), m.rmsDb - 12.0);
    EXPECT_GT(rmsDb(pcm, pcm.size() - window, window), m.rmsDb - 12.0);
}

INSTANTIATE_TEST_SUITE_P(Files, EachSound, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return std::string(info.param.name); });

// "Short and distinct": no effect is a near copy of another.
TEST(Sounds, EffectsAreDistinct) {
    for (const auto& a : kSounds) {
        for (const auto& b : kSounds) {
            if (std::string(a.name) >= b.name)
                continue;
            const auto& x = rendered(a.name);
            const auto& y = rendered(b.name);
            const std::size_t n = std::min(x.size(), y.size());
            double xy = 0.0, xx = 0.0, yy = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                xy += static_cast<double>(x[i]) * y[i];
                xx += static_cast<double>(x[i]) * x[i];
                yy += static_cast<double>(y[i]) * y[i];
            }
            EXPECT_LT(std::abs(xy) / std::sqrt(xx * yy), 0.5) << a.name << " and " << b.name;
        }
    }
}

TEST(Sounds, RenderingIsDeterministic) {
    for (const char* name : {"jackpotSound", "spinBackgroundSound"}) {
        EXPECT_EQ(renderSound(*findRecipe(name)), rendered(name)) << name;
    }
}

// The files the build wrote are these sounds, and SDL reads them.
TEST(Sounds, GeneratedFilesDecodeWithSdlAndMatchTheRecipes) {
    for (const auto& e : kSounds) {
        const std::string path = std::string("assets/sound/") + e.name + ".wav";
        SDL_AudioSpec wav{};
        Uint8* data = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV(path.c_str(), &wav, &data, &length), nullptr) << path << ": " << SDL_GetError();
        EXPECT_EQ(wav.freq, 44100) << path;
        EXPECT_EQ(wav.format, AUDIO_S16LSB) << path;
        EXPECT_EQ(wav.channels, 1) << path;
        const auto& pcm = rendered(e.name);
        EXPECT_EQ(length, pcm.size() * 2) << path;
        EXPECT_TRUE(length == pcm.size() * 2 && std::memcmp(data, pcm.data(), length) == 0)
            << path << " is stale: rebuild to regenerate it";
        SDL_FreeWAV(data);
    }
}

}  // namespace
}  // namespace kelvarro::sound
