// The PC speaker's sound as samples: a square wave at the frequency the PIT
// really produces, following the tone changes at their times.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int audioSampleRate = 48000;
// A quarter of full scale: a square wave is loud.
constexpr int toneAmplitude = 8000;

// The speaker starts a tone of `hertz` (0 = silence) at `atMs`.
struct ToneChange {
    int64_t atMs;
    int hertz;
};

// The frequency the speaker sounds when asked for `hertz`: the PIT counts
// 1193181 / hertz whole ticks, held to its 16-bit counter as the speaker
// model holds it, so 1000 Hz comes out as 1193181 / 1193. 0 for silence.
double pitFrequency(int hertz);

// A square wave being rendered: the cycles it advances per sample (0 while
// silent) and where in its cycle it stands, from 0 to 1.
struct ToneStream {
    double step;
    double phase;
};

// A new tone keeps the wave's phase, so a change does not click; a tone
// after silence starts at the beginning of its cycle.
void toneStreamSet(ToneStream& stream, int hertz, int sampleRate);
// Each sample is the wave's mean over the sample's time, so a sample that
// holds a step of the wave shows where in the sample the step falls.
void toneStreamRender(ToneStream& stream, int16_t* out, size_t count);

// The index of the sample that plays at `ms` in a sound that starts at `startMs`.
int64_t sampleAtMs(int64_t ms, int64_t startMs, int sampleRate);

// The samples of `changes` (in time order) from the first change up to endMs.
std::vector<int16_t> renderTones(const std::vector<ToneChange>& changes, int64_t endMs,
                                 int sampleRate = audioSampleRate);
