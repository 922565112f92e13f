/*
 * Turns tone changes into 16-bit samples of a square wave. Setting a tone fixes the step, the part
 * of a cycle that passes per sample, and rendering advances the phase by it. The stream carries
 * both between calls, so a sound rendered in pieces joins up.
 */
#include "platform/host/audio_tones.h"

#include <algorithm>
#include <cmath>

#include "platform/speaker.h"

double pitFrequency(int hertz) {
    if (hertz <= 0) return 0;
    // The divisor is rounded down to a whole number, so the pitch can lie above hertz; the clamp
    // keeps it from reaching zero.
    long divisor = std::clamp(pitClock / hertz, 1L, 65535L);
    return static_cast<double>(pitClock) / static_cast<double>(divisor);
}

void toneStreamSet(ToneStream& stream, int hertz, int sampleRate) {
    double step = pitFrequency(hertz) / sampleRate;
    // A start from silence begins a new cycle; a change between tones keeps the phase.
    if (stream.step == 0) stream.phase = 0;
    stream.step = step;
}

namespace {

// The integral of the square wave (+1 for the first half of each cycle, -1 for
// the second) from the start of the cycle to `phase`, with 0 <= phase < 1.
double squareIntegral(double phase) { return phase < 0.5 ? phase : 1 - phase; }

}  // namespace

void toneStreamRender(ToneStream& stream, int16_t* out, size_t count) {
    if (stream.step == 0) {
        for (size_t i = 0; i < count; ++i) out[i] = 0;
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        // Each sample is the wave's mean over its step: from phase 0.4 with step 0.2 the two
        // halves cancel and give 0.
        double end = stream.phase + stream.step;
        double whole = std::floor(end);
        double next = end - whole;
        // Whole cycles add nothing to the integral.
        double mean = (squareIntegral(next) - squareIntegral(stream.phase)) / stream.step;
        out[i] = static_cast<int16_t>(std::lround(toneAmplitude * mean));
        stream.phase = next;
    }
}

int64_t sampleAtMs(int64_t ms, int64_t startMs, int sampleRate) { return (ms - startMs) * sampleRate / 1000; }

std::vector<int16_t> renderTones(const std::vector<ToneChange>& changes, int64_t endMs, int sampleRate) {
    std::vector<int16_t> samples;
    if (changes.empty()) return samples;
    int64_t startMs = changes.front().atMs;
    int64_t total = sampleAtMs(endMs, startMs, sampleRate);
    if (total <= 0) return samples;
    samples.resize(static_cast<size_t>(total));
    ToneStream stream{0, 0};
    int64_t done = 0;
    auto renderTo = [&](int64_t sample) {
        if (sample > total) sample = total;
        // A change at or before the samples done renders nothing and applies from there.
        if (sample <= done) return;
        toneStreamRender(stream, samples.data() + done, static_cast<size_t>(sample - done));
        done = sample;
    };
    for (const ToneChange& change : changes) {
        renderTo(sampleAtMs(change.atMs, startMs, sampleRate));
        toneStreamSet(stream, change.hertz, sampleRate);
    }
    renderTo(total);
    return samples;
}
