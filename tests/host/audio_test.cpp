/*
 * Drives the speaker's audio through open, timed tones and close, then reads back what came out,
 * either the WAV recording or the raw samples handed to ALSA's file device. Environment variables
 * choose the device and the recording, so they must be set before audioOpen. The samples are
 * turned into segments of constant frequency, and these are compared with the tones that were
 * asked for. Tones carry their own times in milliseconds, so most checks do not depend on how fast
 * the test itself runs.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/audio.h"
#include "platform/host/audio_device.h"
#include "platform/host/audio_tones.h"
#include "platform/host/wavfile.h"
#include "tests/host/audio_scratch.h"
#include "tests/support/wav_analysis.h"

namespace {

// A device name ALSA cannot open, so that no test sounds on a machine that
// has a sound card.
constexpr const char* noDevice = "hw:99";

// The sweep as the speaker is told it, from `atMs` on.
void playSweep(int64_t atMs) {
    // 41 steps of one millisecond, from 1000 Hz to 1400 Hz, then off at atMs + 41.
    for (int i = 0; i < 41; ++i) audioTone(1000 + 10 * i, atMs + i);
    audioTone(0, atMs + 41);
}

// Checks the steps' times relative to the first one, so a caller who cares where the sweep starts
// must check that itself. A failed ASSERT leaves only this helper; the calling test goes on.
void expectSweep(const std::vector<ToneSegment>& segments, size_t from) {
    ASSERT_GE(segments.size(), from + 41) << describeSegments(segments);
    for (int i = 0; i < 41; ++i) {
        const ToneSegment& step = segments[from + static_cast<size_t>(i)];
        EXPECT_EQ(step.startMs, segments[from].startMs + i) << "step " << i;
        EXPECT_EQ(step.durationMs, 1) << "step " << i;
        EXPECT_NEAR(step.hertz, pitFrequency(1000 + 10 * i), 0.01) << "step " << i;
    }
}

TEST(Audio, WithoutDeviceOrRecordingDoesNothingAndSaysNothing) {
    const char* devices[] = {noDevice, "no_such_device"};
    for (const char* name : devices) {
        EnvironmentSetting device("KELV_AUDIO_DEVICE", name);
        // Unset, so that a recording configured in the tester's own environment does not start
        // here.
        EnvironmentSetting wav("KELV_SPEAKER_WAV", nullptr);
        ::testing::internal::CaptureStderr();
        audioTone(1000, 0);  // before the backend opens it: ignored
        audioOpen();
        playSweep(100);
        audioClose();
        // A second close must be as quiet as the first.
        audioClose();
        audioTone(1000, 200);  // after: ignored
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << name;
    }
}

struct Recorded {
    WavContents wav;
    // Kept to check the sizes in the WAV header against the real length of the file.
    size_t fileSize;
    std::vector<ToneSegment> segments;
};

// A file that does not parse is reported as a failure but still returned, so callers check the
// number of segments before they index them.
Recorded readRecording(const std::string& path) {
    Recorded recorded{};
    std::vector<uint8_t> bytes = readFileBytes(path);
    recorded.fileSize = bytes.size();
    std::string error;
    EXPECT_TRUE(parseWav(bytes, recorded.wav, error)) << error;
    recorded.segments = toneSegments(recorded.wav.samples, recorded.wav.sampleRate);
    return recorded;
}

TEST(Audio, RecordsWhatTheSpeakerPlayedWithItsTiming) {
    std::string path = scratchDirectory() + "/speaker.wav";
    EnvironmentSetting device("KELV_AUDIO_DEVICE", noDevice);
    EnvironmentSetting wav("KELV_SPEAKER_WAV", path.c_str());
    audioOpen();
    // The recording's clock starts at the first tone, not at zero: 5000 becomes 0, and the tone at
    // 5100 is expected at 100.
    playSweep(5000);
    audioTone(100, 5100);
    audioTone(0, 5150);
    audioClose();

    Recorded recorded = readRecording(path);
    EXPECT_EQ(recorded.wav.sampleRate, audioSampleRate);
    // A RIFF size leaves out the eight bytes of the chunk's own tag and size field.
    EXPECT_EQ(recorded.wav.riffSize, recorded.fileSize - 8);
    EXPECT_EQ(recorded.wav.dataSize, recorded.fileSize - wavHeaderSize);
    const std::vector<ToneSegment>& segments = recorded.segments;
    expectSweep(segments, 0);
    ASSERT_GE(segments.size(), 43u) << describeSegments(segments);
    EXPECT_EQ(segments[41].startMs, 41);
    // The sweep goes off at 5041 and the next tone starts at 5100, which leaves 59 ms of silence.
    EXPECT_EQ(segments[41].durationMs, 59);
    EXPECT_EQ(segments[41].hertz, 0);
    EXPECT_EQ(segments[42].startMs, 100);
    EXPECT_EQ(segments[42].durationMs, 50);
    EXPECT_NEAR(segments[42].hertz, pitFrequency(100), 0.01);
    // Then only the silence up to the close.
    EXPECT_LE(segments.size(), 44u) << describeSegments(segments);
    // The closing silence may be missing, since its length depends on the real time that passes
    // before the close.
    if (segments.size() == 44) {
        EXPECT_EQ(segments[43].hertz, 0);
    }
}

TEST(Audio, RecordingLastsUntilTheClose) {
    std::string path = scratchDirectory() + "/speaker.wav";
    EnvironmentSetting device("KELV_AUDIO_DEVICE", noDevice);
    EnvironmentSetting wav("KELV_SPEAKER_WAV", path.c_str());
    audioOpen();
    audioTone(2000, 0);
    // The tone is never switched off before the close, so its length comes from real time; a sleep
    // can overrun, hence only a lower bound below.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    audioClose();
    // Calls after the close must leave the finished file alone: one segment is still expected.
    audioTone(0, 100);
    audioClose();

    std::vector<ToneSegment> segments;
    std::string error;
    ASSERT_TRUE(readToneSegments(path, segments, error)) << error;
    ASSERT_EQ(segments.size(), 1u) << describeSegments(segments);
    EXPECT_GE(segments[0].durationMs, 30);
    EXPECT_NEAR(segments[0].hertz, pitFrequency(2000), 0.01);
}

// A handler such as the backend's own: it finishes the audio and leaves.
void closeAndLeave(int) {
    audioClose();
    // _exit runs no exit handlers and flushes no stdio buffers, so the file must already be
    // complete when audioClose returns.
    _exit(0);
}

TEST(Audio, RecordingIsFinishedFromASignalHandler) {
    std::string path = scratchDirectory() + "/speaker.wav";
    // The block runs in a child process, so its handler and plain setenv calls do not reach the
    // other tests. Exit code 0 shows that the handler got past audioClose; the parent then reads
    // the file the child left.
    EXPECT_EXIT(
        {
            setenv("KELV_AUDIO_DEVICE", noDevice, 1);
            setenv("KELV_SPEAKER_WAV", path.c_str(), 1);
            signal(SIGTERM, closeAndLeave);
            audioOpen();
            audioTone(100, 0);
            audioTone(0, 50);
            raise(SIGTERM);
        },
        ::testing::ExitedWithCode(0), "");
    Recorded recorded = readRecording(path);
    EXPECT_EQ(recorded.wav.dataSize, recorded.fileSize - wavHeaderSize);
    ASSERT_GE(recorded.segments.size(), 1u) << describeSegments(recorded.segments);
    EXPECT_EQ(recorded.segments[0].durationMs, 50);
    EXPECT_NEAR(recorded.segments[0].hertz, pitFrequency(100), 0.01);
}

// The samples the device was given, from ALSA's file device (native 16-bit).
std::vector<int16_t> readRawSamples(const std::string& path) {
    std::vector<uint8_t> bytes = readFileBytes(path);
    // An odd last byte would be half a sample and is dropped by the division.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

struct DeviceCase {
    const char* name;
    // Time between queuing the sweep and closing. The sweep lasts 41 ms, so 600 leaves it long
    // over, while 0 makes the close itself wait for the queued sound.
    int closeAfterMs;
};

TEST(Audio, DevicePlaysTheTonesAtTheirTimes) {
    if (!audioDeviceBuilt()) GTEST_SKIP() << "built without ALSA";
    const DeviceCase cases[] = {
        {"closed at once: what is queued is played", 0},
        {"played as time goes, the stream ending by itself", 600},
    };
    for (const DeviceCase& c : cases) {
        std::string path = scratchDirectory() + "/device.raw";
        // ALSA's file plugin writes the samples to this path, in a new directory for each case.
        std::string name = "file:FILE=" + path + ",FORMAT=raw";
        EnvironmentSetting device("KELV_AUDIO_DEVICE", name.c_str());
        EnvironmentSetting wav("KELV_SPEAKER_WAV", nullptr);
        audioOpen();
        playSweep(7000);
        std::this_thread::sleep_for(std::chrono::milliseconds(c.closeAfterMs));
        audioClose();

        std::vector<int16_t> samples = readRawSamples(path);
        std::vector<ToneSegment> segments = toneSegments(samples, audioSampleRate);
        // Names the case in failures reported from inside expectSweep, which does not know it.
        SCOPED_TRACE(c.name);
        expectSweep(segments, 0);
        // How much silence follows the sweep is left open, but no further tone may sound.
        for (size_t i = 41; i < segments.size(); ++i) {
            EXPECT_EQ(segments[i].hertz, 0) << describeSegments(segments);
        }
    }
}

}  // namespace
