/*
 * Checks the WAV header bytes, the writer that records samples to a file, and the parser used to
 * read that file back. The header is compared at fixed offsets, without the parser. The writer
 * goes through create, append and finish, and the result is parsed and compared with the samples
 * that went in. As that leans on the parser, the last test feeds it bad bytes and expects the
 * right reason for each refusal.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/host/audio_tones.h"
#include "platform/host/wavfile.h"
#include "tests/host/audio_scratch.h"
#include "tests/support/wav_analysis.h"

namespace {

// Reads a little-endian number from its last byte down: 80 BB 00 00 gives 0xBB80, which is 48000.
// The width is at most 4, and the caller keeps the field inside the buffer.
uint32_t fieldAt(const uint8_t* bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

struct HeaderField {
    const char* name;
    size_t offset;
    int width;
    uint32_t value;
};

TEST(WavHeader, DescribesSixteenBitMonoPcm) {
    const uint32_t dataBytes = 96000;
    uint8_t header[wavHeaderSize];
    wavHeader(header, 48000, dataBytes);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 4), "RIFF");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 8), 8), "WAVEfmt ");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 36), 4), "data");
    const HeaderField fields[] = {
        {"file size after the first 8 bytes", 4, 4, 36 + dataBytes},
        {"format chunk size", 16, 4, 16},
        {"PCM", 20, 2, 1},
        {"channels", 22, 2, 1},
        {"sample rate", 24, 4, 48000},
        {"bytes per second", 28, 4, 96000},
        {"bytes per frame", 32, 2, 2},
        {"bits per sample", 34, 2, 16},
        {"data size", 40, 4, dataBytes},
    };
    for (const HeaderField& field : fields) {
        EXPECT_EQ(fieldAt(header, field.offset, field.width), field.value) << field.name;
    }
}

TEST(WavWriter, WritesSamplesAndPatchesTheSizes) {
    std::string path = scratchDirectory() + "/beep.wav";
    std::vector<int16_t> samples = renderTones({{0, 100}, {50, 0}}, 80);
    WavWriter wav;
    ASSERT_TRUE(wavCreate(wav, path.c_str(), audioSampleRate));
    // In pieces, as the speaker plays.
    ASSERT_TRUE(wavAppend(wav, samples.data(), 1000));
    // The size is unsigned, so fewer than 1000 samples would make this count wrap.
    ASSERT_TRUE(wavAppend(wav, samples.data() + 1000, samples.size() - 1000));
    wavFinish(wav);
    // A second finish must do no harm: the sizes are checked after it.
    wavFinish(wav);

    std::vector<uint8_t> bytes = readFileBytes(path);
    WavContents contents;
    std::string error;
    ASSERT_TRUE(parseWav(bytes, contents, error)) << error;
    EXPECT_EQ(contents.sampleRate, audioSampleRate);
    // Held against the real file length, so sizes left from before the samples were appended would
    // fail.
    EXPECT_EQ(contents.riffSize, bytes.size() - 8);
    EXPECT_EQ(contents.dataSize, bytes.size() - wavHeaderSize);
    EXPECT_EQ(contents.samples, samples);
}

TEST(WavWriter, UnwritablePathRecordsNothing) {
    std::string path = scratchDirectory() + "/missing/beep.wav";
    WavWriter wav;
    EXPECT_FALSE(wavCreate(wav, path.c_str(), audioSampleRate));
    int16_t sample = 1;
    // After a failed create, append must refuse and finish must still be callable.
    EXPECT_FALSE(wavAppend(wav, &sample, 1));
    wavFinish(wav);
    struct stat info;
    EXPECT_NE(stat(path.c_str(), &info), 0);
}

struct BadWavCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
};

// The header claims one length and the zero bytes that follow have another, so the two can
// disagree, as with 100 and 10.
std::vector<uint8_t> wavWithData(uint32_t declared, size_t actual) {
    std::vector<uint8_t> bytes(wavHeaderSize + actual, 0);
    wavHeader(bytes.data(), audioSampleRate, declared);
    return bytes;
}

TEST(WavAnalysis, RefusesWhatItCannotRead) {
    std::vector<uint8_t> stereo = wavWithData(4, 4);
    // The low byte of the channel count, which wavHeader set to 1.
    stereo[22] = 2;
    const BadWavCase cases[] = {
        {"empty", {}, "not a RIFF WAVE file"},
        {"stereo", stereo, "not 16-bit mono"},
        {"data past the end", wavWithData(100, 10), "data chunk runs past the end of the file"},
    };
    for (const BadWavCase& c : cases) {
        WavContents contents;
        std::string error;
        EXPECT_FALSE(parseWav(c.bytes, contents, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

}  // namespace
