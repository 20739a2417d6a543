/*
 * Follows music from text to samples: note and grid strings become timed notes, voices render
 * those into a buffer, and chords are turned into bass, arpeggio, stab and drum parts. Positions
 * and lengths are in beats until rendering, where the tempo converts them to samples. The expected
 * numbers are worked out by hand from short phrases.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

#include "Arrange.h"
#include "Sequencer.h"

namespace kelvarro::sound {
namespace {

TEST(SoundParseNotes, ReadsPitchesLengthsChordsRestsAndAccents) {
    // Starting at beat 1, C4 and E4 take 1.5 beats and the rest two more, so the chord falls on
    // 4.5. Its notes share one start and length, and A4 follows at 6. The rest yields no note.
    const auto notes = parseNotes("C4 E4:0.5 | r:2 G4+Bb4:3/2 !A4 ~F#5", 1.0);
    ASSERT_EQ(notes.size(), 6U);
    const struct {
        double beat, beats, pitch, velocity;
    } expected[] = {{1.0, 1.0, 60, 0.75}, {2.0, 0.5, 64, 0.75}, {4.5, 1.5, 67, 0.75},
                    {4.5, 1.5, 70, 0.75}, {6.0, 1.0, 69, 1.0},  {7.0, 1.0, 78, 0.45}};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_DOUBLE_EQ(notes[i].beat, expected[i].beat) << i;
        EXPECT_DOUBLE_EQ(notes[i].beats, expected[i].beats) << i;
        EXPECT_DOUBLE_EQ(notes[i].pitch, expected[i].pitch) << i;
        EXPECT_DOUBLE_EQ(notes[i].velocity, expected[i].velocity) << i;
    }
    // 1 + 0.5 + 2 + 1.5: rests count, a chord counts once and the bar line takes no time.
    EXPECT_DOUBLE_EQ(spanBeats("C4 E4:0.5 | r:2 G4+Bb4:3/2"), 5.0);
}

TEST(SoundParseNotes, BarLinesSeparateTokensEvenWithoutBlanks) {
    const auto notes = parseNotes("C4:4|D4:4 |E4");
    ASSERT_EQ(notes.size(), 3U);
    EXPECT_DOUBLE_EQ(notes[2].beat, 8.0);
}

TEST(SoundParseNotes, RejectsMalformedTokensByName) {
    // A valid D4 goes first, so the message has to quote the token that failed and not just the
    // start of the text.
    for (const char* bad :
         {"H4", "C", "C#", "C10", "C4:", "C4:0", "C4:-1", "C4:1/0", "C4:x", "C4+", "!:2", "Cb"}) {
        try {
            parseNotes(std::string("D4 ") + bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        }
    }
}

TEST(SoundParseGrid, PlacesHitsOnTheirSteps) {
    // Blanks and bar lines take no step, while '-' and '.' are silent steps: the o is the fifth
    // step, at 4 + 4 * 0.25 = 5.
    const auto hits = parseGrid("X-x. o|x", 0.25, 4.0, 36.0);
    ASSERT_EQ(hits.size(), 4U);
    const double beats[] = {4.0, 4.5, 5.0, 5.25};
    const double velocities[] = {1.0, 0.7, 0.4, 0.7};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_DOUBLE_EQ(hits[i].beat, beats[i]);
        EXPECT_DOUBLE_EQ(hits[i].velocity, velocities[i]);
        EXPECT_DOUBLE_EQ(hits[i].pitch, 36.0);
    }
    EXPECT_THROW(parseGrid("x-y", 0.25), std::invalid_argument);
}

// A voice that holds 1.0 for exactly its gate, to follow samples around.
Voice flat() {
    return [](double, double gate, double) { return Buffer(secondsToSamples(gate), 1.0); };
}

TEST(SoundRenderParts, LoopsFoldTheirOverflowOntoTheStart) {
    // 120 bpm: a beat is 22050 samples; the track is 2 beats; the note starts
    // at beat 1.5 and lasts one beat, so half of it runs past the end.
    const std::vector<Part> parts{{flat(), parseNotes("r:3/2 C4:1"), 0.5}};
    // The note covers samples 33075 to 55124, so its last 11025 samples land on 0 to 11024 when
    // looped. The level is the part's 0.5 alone: renderParts leaves the note's velocity of 0.75 to
    // the voice, and flat ignores it.
    const auto loop = renderParts(parts, 120.0, 44100, true);
    const auto cut = renderParts(parts, 120.0, 44100, false);
    EXPECT_DOUBLE_EQ(loop[0], 0.5);
    EXPECT_DOUBLE_EQ(loop[11024], 0.5);
    EXPECT_DOUBLE_EQ(loop[11025], 0.0);
    EXPECT_DOUBLE_EQ(loop[33075], 0.5);
    EXPECT_DOUBLE_EQ(cut[0], 0.0);
    EXPECT_DOUBLE_EQ(std::accumulate(loop.begin(), loop.end(), 0.0), 0.5 * 22050);
    EXPECT_DOUBLE_EQ(std::accumulate(cut.begin(), cut.end(), 0.0), 0.5 * 11025);
    // 32 beats of 0.4 s each.
    EXPECT_EQ(barsToSamples(8, 4, 150.0), secondsToSamples(12.8));
}

TEST(SoundArrange, DerivesBassArpeggioAndStabsFromTheChords) {
    const auto chords = chordsOf("E4+G#4+B4:2 C5+A4+E5:4");
    ASSERT_EQ(chords.size(), 2U);
    EXPECT_EQ(chords[1].pitches, (std::vector<double>{69, 72, 76}));  // sorted, root first

    // Steps beyond a two-beat chord are left out; roots land in C2..B2.
    const auto bass = bassLine(chords, {{0.0, 1.0, 0, 1.0}, {1.5, 1.0, 7, 0.8}, {3.0, 1.0, 12, 0.8}});
    // Two steps fit the first chord and all three fit the second.
    ASSERT_EQ(bass.size(), 5U);
    EXPECT_DOUBLE_EQ(bass[0].pitch, 40);  // E2
    EXPECT_DOUBLE_EQ(bass[1].pitch, 47);
    EXPECT_DOUBLE_EQ(bass[1].beats, 0.5);  // cut at the chord change
    EXPECT_DOUBLE_EQ(bass[2].pitch, 45);   // A2
    EXPECT_DOUBLE_EQ(bass[4].beat, 5.0);

    const auto arp = arpeggio(chords, 0.5, {0, 1, 2, 3}, 1, 1.0);
    // Six beats of chords in half-beat steps.
    ASSERT_EQ(arp.size(), 12U);
    EXPECT_DOUBLE_EQ(arp[3].pitch, 64 + 12 + 12);  // the root an octave up, one octave higher
    EXPECT_DOUBLE_EQ(arp[4].beat, 2.0);
    EXPECT_DOUBLE_EQ(arp[4].pitch, 69 + 12);

    const auto offBeats = stabs(chords, {0.5, 2.5}, 0.25, 0.7, 0);
    // Only the stab at 0.5 fits the two-beat chord, both fit the longer one, and each stab sounds
    // three pitches.
    EXPECT_EQ(offBeats.size(), 3U + 3U + 3U);

    const auto drums = drumBars("X---", 3, "xxxx");
    // The last of the three bars plays the fill instead of the pattern. Bars start four beats
    // apart however short the pattern is, so the fill's last hit is at 8 + 3 * 0.25.
    EXPECT_EQ(drums.size(), 2U + 4U);
    EXPECT_DOUBLE_EQ(drums.back().beat, 8.75);
}

}  // namespace
}  // namespace kelvarro::sound
