/*
 * Turns the bytes of a WAV file into samples, and samples into a list of tones and silences. The
 * places where the wave steps between its two levels are found first; the samples are then gone
 * over one millisecond at a time against them, opening and closing segments. A last pass moves the
 * borders between neighbouring tones and needs all segments with their crossings first.
 */
#include "tests/support/wav_analysis.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Builds the number from its highest byte down, since WAV stores the lowest first: hex 44 AC gives
// AC44, which is 44100. The caller must have checked that all the bytes exist.
uint32_t little(const std::vector<uint8_t>& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

bool tagAt(const std::vector<uint8_t>& bytes, size_t at, const char* tag) {
    for (size_t i = 0; i < 4; ++i) {
        if (bytes[at + i] != static_cast<uint8_t>(tag[i])) return false;
    }
    return true;
}

constexpr double sameToneTolerance = 0.002;

// The tolerance is a share of b: for 22.05 samples, half a period of 1000 Hz at 44100, it is
// 0.0441 samples.
bool sameHalfPeriod(double a, double b) { return std::fabs(a - b) <= sameToneTolerance * b; }

}  // namespace

// Walks the chunks until the data chunk and skips those it has no use for. On failure the samples
// stay empty, but header fields read before it remain set.
bool parseWav(const std::vector<uint8_t>& bytes, WavContents& wav, std::string& error) {
    wav = WavContents{0, 0, 0, 0, 0, {}};
    if (bytes.size() < 12 || !tagAt(bytes, 0, "RIFF") || !tagAt(bytes, 8, "WAVE")) {
        error = "not a RIFF WAVE file";
        return false;
    }
    wav.riffSize = little(bytes, 4, 4);
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size = little(bytes, at + 4, 4);
        size_t body = at + 8;
        if (tagAt(bytes, at, "fmt ")) {
            if (size < 16 || body + 16 > bytes.size()) {
                error = "format chunk too short";
                return false;
            }
            if (little(bytes, body, 2) != 1) {
                error = "not PCM";
                return false;
            }
            wav.channels = static_cast<int>(little(bytes, body + 2, 2));
            wav.sampleRate = static_cast<int>(little(bytes, body + 4, 4));
            wav.bitsPerSample = static_cast<int>(little(bytes, body + 14, 2));
            if (wav.channels != 1 || wav.bitsPerSample != 16) {
                error = "not 16-bit mono";
                return false;
            }
            haveFormat = true;
        } else if (tagAt(bytes, at, "data")) {
            if (!haveFormat) {
                error = "data before format";
                return false;
            }
            if (body + size > bytes.size()) {
                error = "data chunk runs past the end of the file";
                return false;
            }
            wav.dataSize = size;
            // An odd last byte is not a whole sample and is dropped.
            wav.samples.resize(size / 2);
            for (size_t i = 0; i < wav.samples.size(); ++i) {
                wav.samples[i] = static_cast<int16_t>(little(bytes, body + 2 * i, 2));
            }
            return true;
        }
        // Chunks start at even offsets: a body of 5 bytes is followed by a padding byte that its
        // size leaves out.
        at = body + size + (size & 1);
    }
    error = "no data chunk";
    return false;
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opened here only to report a file that cannot be opened: readFileBytes gives no bytes for it,
// which parseWav would call not a RIFF WAVE file.
bool readWav(const std::string& path, WavContents& wav, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    return parseWav(readFileBytes(path), wav, error);
}

// Takes the largest magnitude as the height of both levels and reports a step where full samples
// of opposite sign have at most one partial sample between them.
std::vector<double> zeroCrossings(const std::vector<int16_t>& samples) {
    std::vector<double> crossings;
    int amplitude = 0;
    for (int16_t sample : samples) amplitude = std::max(amplitude, std::abs(int{sample}));
    if (amplitude == 0) return crossings;
    // The sign of the last sample at full height, 0 before the first.
    int level = 0;
    size_t stepStart = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        int sample = samples[i];
        if (std::abs(sample) < amplitude - 1) continue;
        int sign = sample > 0 ? 1 : -1;
        // More than one sample between full ones is silence, not a step.
        size_t between = i - stepStart;
        if (level != 0 && sign != level && between <= 1) {
            // The step lies in the sample between the two levels, as far into
            // it as that sample's share of the old level.
            double from = level * amplitude;
            double to = sign * amplitude;
            double at = static_cast<double>(stepStart);
            // From 1000 to -1000 through a sample of 500 the share is 1500 / 2000, so the step
            // lies 0.75 into that sample. With none between, it lies on the border.
            if (between == 1) at += (samples[stepStart] - to) / (from - to);
            crossings.push_back(at);
        }
        level = sign;
        stepStart = i + 1;
    }
    return crossings;
}

std::vector<ToneSegment> toneSegments(const std::vector<int16_t>& samples, int sampleRate) {
    std::vector<ToneSegment> segments;
    if (sampleRate <= 0) return segments;
    const std::vector<double> crossings = zeroCrossings(samples);
    // Multiplies before dividing so that rounding does not add up: at 44100 the windows start at
    // 0, 44, 88, and the one for 10 ms at exactly 441.
    auto windowStart = [&](int64_t ms) { return static_cast<size_t>(ms * sampleRate / 1000); };
    const int64_t total = static_cast<int64_t>(samples.size());
    // Rounded up so that a part of a millisecond at the end gets a window: 100 samples at 44100
    // make 3.
    const int64_t windows = (total * 1000 + sampleRate - 1) / sampleRate;

    // The open segment: from startMs, sounding or not, with its crossings.
    bool open = false;
    bool sounding = false;
    int64_t startMs = 0;
    size_t first = 0;
    size_t count = 0;
    // The mean spacing of n crossings; n must be at least 2, or this divides by zero.
    auto halfPeriod = [&](size_t from, size_t n) {
        return (crossings[from + n - 1] - crossings[from]) / static_cast<double>(n - 1);
    };
    // The crossings of each segment: the first and how many.
    std::vector<std::pair<size_t, size_t>> spans;
    // Adds to segments and spans together, so one index serves both. With nothing open, as after
    // empty input, it does nothing.
    auto close = [&](int64_t endMs) {
        if (!open) return;
        double hertz = 0;
        if (sounding) hertz = count >= 2 ? sampleRate / (2 * halfPeriod(first, count)) : -1;
        segments.push_back(ToneSegment{startMs, endMs - startMs, hertz});
        spans.emplace_back(first, count);
        open = false;
    };
    auto start = [&](int64_t ms, bool withSound) {
        open = true;
        sounding = withSound;
        startMs = ms;
        count = 0;
    };

    size_t next = 0;
    for (int64_t ms = 0; ms < windows; ++ms) {
        size_t begin = windowStart(ms);
        size_t end = std::min(windowStart(ms + 1), samples.size());
        bool silent = true;
        for (size_t i = begin; i < end && silent; ++i) silent = samples[i] == 0;
        // A crossing exactly on the window's end is left for the next window.
        size_t windowFirst = next;
        while (next < crossings.size() && crossings[next] < static_cast<double>(end)) ++next;
        size_t windowCount = next - windowFirst;

        if (silent) {
            if (open && sounding) close(ms);
            if (!open) start(ms, false);
            continue;
        }
        if (open && sounding && count >= 1 && windowCount >= 1) {
            // The half period running into this millisecond must match the tone so far.
            double across = crossings[windowFirst] - crossings[first + count - 1];
            // The running tone's mean if it has one, else this window's; with one crossing on each
            // side the gap is compared with itself and passes.
            double expected = count >= 2         ? halfPeriod(first, count)
                              : windowCount >= 2 ? halfPeriod(windowFirst, windowCount)
                                                 : across;
            bool same = sameHalfPeriod(across, expected);
            // The gap can still fit when the pitch changes just after this window's first
            // crossing, so the spacing inside the window is compared too.
            if (same && count >= 2 && windowCount >= 2) {
                same = sameHalfPeriod(halfPeriod(windowFirst, windowCount), expected);
            }
            if (!same) close(ms);
        }
        if (open && !sounding) close(ms);
        if (!open) start(ms, true);
        if (windowCount > 0) {
            if (count == 0) first = windowFirst;
            count += windowCount;
        }
    }
    close(windows);

    // A low tone right after another is only noticed at its first crossing;
    // where the change fell, between the two tones' crossings around it, is
    // found from their half periods. Either the wave kept its phase (the
    // part of the half cycle before the change at the old pace and the rest
    // at the new one make one half cycle), or, with the speaker turned off
    // and on again in between, the new tone started its cycle afresh. Of
    // the two, the change is where it falls on a whole millisecond.
    const double samplesPerMs = sampleRate / 1000.0;
    auto offWholeMs = [&](double at) { return std::fabs(at / samplesPerMs - std::round(at / samplesPerMs)); };
    for (size_t i = 1; i < segments.size(); ++i) {
        ToneSegment& before = segments[i - 1];
        ToneSegment& after = segments[i];
        auto [beforeFirst, beforeCount] = spans[i - 1];
        auto [afterFirst, afterCount] = spans[i];
        if (before.hertz <= 0 || after.hertz <= 0 || beforeCount < 2 || afterCount < 2) continue;
        double oldHalf = halfPeriod(beforeFirst, beforeCount);
        double newHalf = halfPeriod(afterFirst, afterCount);
        double from = crossings[beforeFirst + beforeCount - 1];
        double to = crossings[afterFirst];
        // Solves (t - from) / oldHalf + (to - t) / newHalf = 1 for t: half periods 20 and 40 with
        // crossings at 100 and 130 give 110, half of the half cycle at each pace.
        double kept = (1 - to / newHalf + from / oldHalf) / (1 / oldHalf - 1 / newHalf);
        // The first crossing comes one half period after a fresh start; with the numbers above
        // that is 90, before the old tone's last crossing, and is ruled out.
        double afresh = to - newHalf;
        bool keptFits = kept >= from && kept <= to;
        bool afreshFits = afresh >= from && afresh <= to;
        if (!keptFits && !afreshFits) continue;
        double change = !afreshFits || (keptFits && offWholeMs(kept) <= offWholeMs(afresh)) ? kept : afresh;
        int64_t ms = std::llround(change / samplesPerMs);
        int64_t endMs = after.startMs + after.durationMs;
        // Both segments must keep at least a millisecond, else the border stays where the windows
        // put it. The start of before may itself have moved in the previous round.
        if (ms <= before.startMs || ms >= endMs) continue;
        before.durationMs = ms - before.startMs;
        after.startMs = ms;
        after.durationMs = endMs - ms;
    }
    return segments;
}

// On failure segments is left as it was.
bool readToneSegments(const std::string& path, std::vector<ToneSegment>& segments, std::string& error) {
    WavContents wav;
    if (!readWav(path, wav, error)) return false;
    segments = toneSegments(wav.samples, wav.sampleRate);
    return true;
}

std::string describeSegments(const std::vector<ToneSegment>& segments) {
    std::string text;
    char part[64];
    for (const ToneSegment& segment : segments) {
        if (!text.empty()) text += ", ";
        if (segment.hertz <= 0) {
            std::snprintf(part, sizeof part, "%lld+%lldms %s", static_cast<long long>(segment.startMs),
                          static_cast<long long>(segment.durationMs),
                          segment.hertz == 0 ? "silence" : "unmeasured sound");
        } else {
            std::snprintf(part, sizeof part, "%lld+%lldms %.1fHz", static_cast<long long>(segment.startMs),
                          static_cast<long long>(segment.durationMs), segment.hertz);
        }
        text += part;
    }
    return text;
}
