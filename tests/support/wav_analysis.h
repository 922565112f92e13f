// Reading back what the speaker played: the samples of a WAV file and the
// tones in them, found by their zero crossings millisecond by millisecond.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct WavContents {
    int sampleRate;
    int channels;
    int bitsPerSample;
    uint32_t riffSize;  // as the header gives them
    uint32_t dataSize;
    std::vector<int16_t> samples;
};

// Takes 16-bit mono PCM only; otherwise false, with the reason in `error`.
bool parseWav(const std::vector<uint8_t>& bytes, WavContents& wav, std::string& error);
bool readWav(const std::string& path, WavContents& wav, std::string& error);
std::vector<uint8_t> readFileBytes(const std::string& path);

// A stretch of one tone: hertz 0 for silence, -1 for a sound with too few
// zero crossings to measure.
struct ToneSegment {
    int64_t startMs;
    int64_t durationMs;
    double hertz;
};

// Where the samples cross zero, in samples with fractions. A square wave
// whose samples are its means over their time shows the exact place of each
// step in the one sample that holds it.
std::vector<double> zeroCrossings(const std::vector<int16_t>& samples);

// The tones in the samples, split at whole milliseconds: a millisecond that is
// all zero is silence; one with two crossings or more gives its frequency
// directly, and one whose pitch differs from the running tone (by more than
// 0.2%) starts a new segment. Tones that change on whole milliseconds are
// found exactly; a tone too short to cross zero twice is not measured.
std::vector<ToneSegment> toneSegments(const std::vector<int16_t>& samples, int sampleRate);

// The tones of the WAV file at `path`; false, with the reason, if it cannot be read.
bool readToneSegments(const std::string& path, std::vector<ToneSegment>& segments, std::string& error);

// "0+41ms 1000.1Hz, 41+19ms silence", for failure messages.
std::string describeSegments(const std::vector<ToneSegment>& segments);
