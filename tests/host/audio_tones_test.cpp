/*
 * Checks the arithmetic behind the speaker's sound without opening a device: the frequency a timer
 * divisor really gives, and the samples rendered from a list of timed tone changes. Rendered
 * samples are mostly judged by turning them back into segments of constant frequency; two tests
 * look at the zero crossings instead, where a fault in phase shows. Times are in milliseconds, and
 * output starts at the first change, with 48 samples to each millisecond.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/audio_tones.h"
#include "tests/support/wav_analysis.h"

namespace {

struct PitCase {
    const char* name;
    int hertz;
    double expected;
};

// The divisor is cut to a whole number before the clock is divided by it: 1193181 / 1400 is
// 852.27, so 852 is used and the result is about 1400.45 Hz. It is held between 1 and 65535: 18 Hz
// would need 66287, and 2000000 Hz would give 0.
TEST(PitFrequency, IsTheClockOverTheWholeDivisor) {
    const PitCase cases[] = {
        {"silence", 0, 0},
        {"negative is silence", -5, 0},
        {"error beep", 100, 1193181.0 / 11931},
        {"sweep start", 1000, 1193181.0 / 1193},
        {"sweep end", 1400, 1193181.0 / 852},
        {"player number beep", 2000, 1193181.0 / 596},
        {"divisor past 16 bits held at 65535", 18, 1193181.0 / 65535},
        {"divisor of one", 1193181, 1193181.0},
        {"above the clock held at divisor one", 2000000, 1193181.0},
    };
    for (const PitCase& c : cases) {
        EXPECT_DOUBLE_EQ(pitFrequency(c.hertz), c.expected) << c.name;
    }
}

// 41 changes one millisecond apart, between 1000 and 1400 Hz in either direction, then off.
std::vector<ToneChange> sweep(int64_t atMs, bool rising) {
    std::vector<ToneChange> changes;
    for (int i = 0; i < 41; ++i) {
        changes.push_back({atMs + i, rising ? 1000 + 10 * i : 1400 - 10 * i});
    }
    changes.push_back({atMs + 41, 0});
    return changes;
}

// What sweep() should sound like, with startMs counted from the start of the output. The silence
// after it is left out because its length depends on where the rendering ends; the cases add it.
std::vector<ToneSegment> sweepSegments(int64_t startMs, bool rising) {
    std::vector<ToneSegment> segments;
    for (int i = 0; i < 41; ++i) {
        segments.push_back({startMs + i, 1, pitFrequency(rising ? 1000 + 10 * i : 1400 - 10 * i)});
    }
    return segments;
}

struct RenderCase {
    std::string name;
    std::vector<ToneChange> changes;
    int64_t endMs;
    std::vector<ToneSegment> expected;
};

std::vector<RenderCase> renderCases() {
    std::vector<RenderCase> cases;
    // Starts at 1000 to show that times are counted from the first change: the end at 1060 gives
    // 60 ms, 41 of sweep and 19 of silence.
    RenderCase rising{"rising sweep then silence", sweep(1000, true), 1060, sweepSegments(0, true)};
    rising.expected.push_back({41, 19, 0});
    cases.push_back(rising);
    RenderCase falling{"falling sweep then silence", sweep(0, false), 50, sweepSegments(0, false)};
    falling.expected.push_back({41, 9, 0});
    cases.push_back(falling);
    cases.push_back({"error beep", {{0, 100}, {50, 0}}, 80, {{0, 50, pitFrequency(100)}, {50, 30, 0}}});
    // An off as the first change still starts the output, hence the 50 ms of silence at the front.
    // The last off falls on the end and so adds no segment.
    cases.push_back({"two player number beeps",
                     {{0, 0}, {50, 2000}, {100, 0}, {150, 2000}, {200, 0}},
                     200,
                     {{0, 50, 0}, {50, 50, pitFrequency(2000)}, {100, 50, 0}, {150, 50, pitFrequency(2000)}}});
    cases.push_back({"tone changed while sounding",
                     {{0, 100}, {30, 2000}, {60, 0}},
                     70,
                     {{0, 30, pitFrequency(100)}, {30, 30, pitFrequency(2000)}, {60, 10, 0}}});
    cases.push_back({"low tone right after a high one",
                     {{0, 1400}, {5, 100}, {55, 0}},
                     60,
                     {{0, 5, pitFrequency(1400)}, {5, 50, pitFrequency(100)}, {55, 5, 0}}});
    // Off and on within the same millisecond takes no time, so the segments expected are those of
    // the case before.
    cases.push_back({"low tone after a high one, the speaker off and on between",
                     {{0, 1400}, {5, 0}, {5, 100}, {55, 0}},
                     60,
                     {{0, 5, pitFrequency(1400)}, {5, 50, pitFrequency(100)}, {55, 5, 0}}});
    // With no off, the tone sounds until endMs.
    cases.push_back({"tone still on at the end", {{0, 1000}}, 20, {{0, 20, pitFrequency(1000)}}});
    return cases;
}

TEST(RenderTones, PlaysEachToneForItsTimeAtItsFrequency) {
    for (const RenderCase& c : renderCases()) {
        std::vector<int16_t> samples = renderTones(c.changes, c.endMs);
        // The rising sweep, for example, needs (1060 - 1000) * 48 = 2880 samples. front() requires
        // at least one change, which these cases have.
        ASSERT_EQ(samples.size(), static_cast<size_t>((c.endMs - c.changes.front().atMs) * 48)) << c.name;
        std::vector<ToneSegment> got = toneSegments(samples, audioSampleRate);
        // Stops here on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name << ": " << describeSegments(got);
        for (size_t i = 0; i < got.size(); ++i) {
            const ToneSegment& want = c.expected[i];
            EXPECT_EQ(got[i].startMs, want.startMs) << c.name << " segment " << i;
            EXPECT_EQ(got[i].durationMs, want.durationMs) << c.name << " segment " << i;
            EXPECT_NEAR(got[i].hertz, want.hertz, 0.01) << c.name << " segment " << i;
        }
        for (int16_t sample : samples) {
            // Widened to int first, so that even the lowest 16-bit value has an absolute value.
            ASSERT_LE(std::abs(int{sample}), toneAmplitude) << c.name;
        }
    }
}

TEST(RenderTones, CountsZeroCrossingsOfTheSquareWave) {
    // 1000 Hz crosses zero twice a millisecond: 20 times in 10 ms, the
    // first at the half period since the tone starts at the top of its cycle.
    std::vector<int16_t> samples = renderTones({{0, 1000}}, 10);
    std::vector<double> crossings = zeroCrossings(samples);
    // The real frequency is about 1000.15 Hz, so half a period is 23.996 samples. The twentieth
    // crossing would come at 479.93, after the last sample, number 479, which leaves 19.
    ASSERT_EQ(crossings.size(), 19u);
    double halfPeriod = audioSampleRate / (2 * pitFrequency(1000));
    EXPECT_NEAR(crossings.front(), halfPeriod, 1e-3);
    EXPECT_NEAR(crossings.back(), 19 * halfPeriod, 1e-3);
}

TEST(RenderTones, KeepsThePhaseAcrossAChange) {
    // At 1 ms the 250 Hz wave is a quarter into its cycle; 1000 Hz then
    // finishes the high half in a quarter of its own period instead of
    // starting a new cycle (which would not step down before 72 samples).
    std::vector<int16_t> samples = renderTones({{0, 250}, {1, 1000}}, 3);
    std::vector<double> crossings = zeroCrossings(samples);
    ASSERT_FALSE(crossings.empty());
    // The part of a cycle done after 48 samples, about 0.25.
    double phaseAtChange = 48 * pitFrequency(250) / audioSampleRate;
    // The high half ends at phase 0.5, and the remaining quarter runs at the new frequency: about
    // 12 samples, so the crossing is expected near 60.
    double expected = 48 + (0.5 - phaseAtChange) * audioSampleRate / pitFrequency(1000);
    EXPECT_NEAR(crossings.front(), expected, 1e-3);
}

struct EmptyCase {
    const char* name;
    std::vector<ToneChange> changes;
    int64_t endMs;
};

// The end is exclusive, so an end at the first change gives no samples. An earlier end would make
// the length negative (40 - 50) and must also give none, as must an empty list, which has no first
// time to count from.
TEST(RenderTones, NothingBeforeTheFirstChange) {
    const EmptyCase cases[] = {
        {"no changes", {}, 100},
        {"end before the first change", {{50, 1000}}, 40},
        {"end at the first change", {{50, 1000}}, 50},
    };
    for (const EmptyCase& c : cases) {
        EXPECT_TRUE(renderTones(c.changes, c.endMs).empty()) << c.name;
    }
}

}  // namespace
