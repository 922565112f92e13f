#include "platform/host/audio.h"

#include <atomic>
#include <cstdlib>

#include "platform/host/audio_device.h"
#include "platform/host/audio_tones.h"
#include "platform/host/hostclock.h"
#include "platform/host/regularfile.h"
#include "platform/host/wavfile.h"

namespace {

// What the speaker played, from its first tone change on, written as it goes.
struct SpeakerRecording {
    WavWriter wav;
    ToneStream wave;
    bool started;
    int64_t startMs;
    int64_t samples;     // written since startMs
    int64_t lastAtMs;    // the latest time written up to
    int64_t lastCallUs;  // when that time was given, on the monotonic clock
};

constexpr SpeakerRecording noRecording{{-1, audioSampleRate, 0}, {0, 0}, false, 0, 0, 0, 0};

std::atomic<bool> audioIsOpen{false};
// Set while audioTone writes the recording, so that an audioClose from a
// signal handler that interrupted it only finishes what is written.
std::atomic<bool> recordingBusy{false};
SpeakerRecording recording = noRecording;

void recordUpTo(int64_t ms) {
    int64_t target = sampleAtMs(ms, recording.startMs, audioSampleRate);
    int16_t buffer[512];
    while (recording.wav.fd >= 0 && recording.samples < target) {
        int64_t left = target - recording.samples;
        size_t count = left < 512 ? static_cast<size_t>(left) : 512;
        toneStreamRender(recording.wave, buffer, count);
        if (!wavAppend(recording.wav, buffer, count)) return;
        recording.samples += static_cast<int64_t>(count);
    }
}

// The recording was opened before the backend took the screen.
bool recordingPrepared = false;

}  // namespace

bool audioPrepare(std::string& error) {
    if (audioIsOpen) return true;
    recording = noRecording;
    const char* path = std::getenv("KELV_SPEAKER_WAV");
    if (path == nullptr || *path == '\0') return true;
    std::string problem;
    if (!wavCreate(recording.wav, path, audioSampleRate, problem)) {
        error = "kelv: " + settingFileProblem("KELV_SPEAKER_WAV", path, problem);
        return false;
    }
    recordingPrepared = true;
    return true;
}

void audioOpen() {
    if (audioIsOpen) return;
    if (!recordingPrepared) {
        std::string ignored;
        audioPrepare(ignored);
    }
    recordingPrepared = false;
    const char* device = std::getenv("KELV_AUDIO_DEVICE");
    audioDeviceStart(device != nullptr && *device != '\0' ? device : "default");
    audioIsOpen = true;
}

void audioTone(int hertz, int64_t atMs) {
    if (!audioIsOpen) return;
    int64_t nowUs = monotonicUs();
    audioDeviceTone(hertz, atMs, nowUs);
    if (recording.wav.fd < 0) return;
    recordingBusy = true;
    if (!recording.started) {
        recording.started = true;
        recording.startMs = atMs;
        recording.lastAtMs = atMs;
    }
    // A change given out of time order takes effect where the recording stands.
    if (atMs > recording.lastAtMs) {
        recordUpTo(atMs);
        recording.lastAtMs = atMs;
    }
    toneStreamSet(recording.wave, hertz, audioSampleRate);
    recording.lastCallUs = nowUs;
    recordingBusy = false;
}

void audioClose() {
    if (!audioIsOpen.exchange(false)) return;
    if (recording.wav.fd >= 0) {
        // The last tone (or silence) lasts until now.
        if (recording.started && !recordingBusy) {
            recordUpTo(recording.lastAtMs + (monotonicUs() - recording.lastCallUs) / 1000);
        }
        wavFinish(recording.wav);
    }
    audioDeviceStop();
}
