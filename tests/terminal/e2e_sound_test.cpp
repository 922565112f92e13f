// What the user hears from the real program: kelv in tmux with its speaker
// recorded to a WAV file, read back as tones with their lengths; and, with
// no sound card, not a word about audio.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/wav_analysis.h"
#include "tests/terminal/tmuxsession.h"

namespace {

// A device ALSA cannot open, so no test sounds on a machine with a sound card.
constexpr const char* silentDevice = "KELV_AUDIO_DEVICE=hw:99";

// The tone the PC speaker gives for `hertz`: the timer counts whole ticks.
double speakerHertz(int hertz) {
    const int ticks = 1193181 / hertz;
    return 1193181.0 / ticks;
}

constexpr double pitchSlackHz = 2;

// The steps of a sweep, 10 Hz apart, heard from segments[from] on up to
// the silence after it; returns that silence's index. The sweep keeps to
// its schedule of 1 ms a step counted from its first: no step starts
// before its time, and a real delay that runs long (now and then a step
// also carries a frame for the terminal) is caught up by leaving out the
// steps whose time has passed, so a step is missing only after one that
// ended late. The whole sweep is only held to 3 ms a step, as a loaded
// machine's delays may run long anywhere.
size_t expectSweep(const std::vector<ToneSegment>& segments, size_t from, bool rising, const char* what) {
    auto stepHeard = [&](const ToneSegment& segment) {
        for (int k = 0; k <= 40; ++k) {
            const int hertz = rising ? 1000 + 10 * k : 1400 - 10 * k;
            // A 1000 Hz millisecond next to silence may hold a single zero
            // crossing, which gives no pitch to measure.
            if (hertz == 1000 && segment.hertz == -1) return k;
            if (std::abs(segment.hertz - speakerHertz(hertz)) <= pitchSlackHz) return k;
        }
        return -1;
    };
    if (from >= segments.size()) {
        ADD_FAILURE() << what << ": no sweep in " << describeSegments(segments);
        return from;
    }
    const int64_t startMs = segments[from].startMs;
    size_t i = from;
    int last = -1;
    for (; i < segments.size() && segments[i].hertz != 0; ++i) {
        const ToneSegment& segment = segments[i];
        const int step = stepHeard(segment);
        if (step < 0) {
            ADD_FAILURE() << what << ": segment " << i << " is no step of the sweep";
            break;
        }
        if (last < 0) {
            EXPECT_EQ(step, 0) << what << ": the sweep does not start with its first step";
        } else {
            const ToneSegment& before = segments[i - 1];
            const int64_t beforeEndedMs = before.startMs + before.durationMs;
            EXPECT_GT(step, last) << what << " segment " << i;
            EXPECT_EQ(segment.startMs, beforeEndedMs) << what << " step " << step;
            EXPECT_GE(segment.startMs - startMs, step) << what << " step " << step << " starts early";
            if (step > last + 1) {
                EXPECT_GT(beforeEndedMs - startMs, last + 1)
                    << what << ": steps after " << last << " left out though it ended in time";
            }
        }
        last = step;
    }
    if (i > from) {
        const ToneSegment& end = segments[i - 1];
        EXPECT_LE(end.startMs + end.durationMs - startMs, 41 * 3) << what;
    }
    return i;
}

class RealSpeaker : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed: the real program's sound is not tried";
    }
};

// Start-up sweeps up, a key that is no command buzzes, quitting sweeps down;
// T, which makes no sound, is only there to be seen.
TEST_F(RealSpeaker, SweepsAndTheErrorBeepSoundAsRecorded) {
    TmuxSession session;
    const std::string wav = session.dir + "/speaker.wav";
    session.start(std::string("KELV_COLOURS=24bit ") + silentDevice + " KELV_SPEAKER_WAV=" + wav);
    ASSERT_TRUE(session.waitFor(menuWaiting, 60)) << session.capture().all();
    session.literal("x");
    // T shows once the beep has ended, so ESC comes after some silence
    // (keys sent together would run the beep straight into the sweep).
    session.literal("t");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.at(4, 8).glyph == "\u25A0"; }, 60))
        << session.capture().all();
    session.keys("Escape");
    ASSERT_TRUE(session.waitForText("(key for DOS)", 60)) << session.capture().all();
    session.keys("Enter");
    // The recording is finished when the program has ended.
    ASSERT_TRUE(session.waitForExit(60)) << session.capture().all();

    std::vector<ToneSegment> segments;
    std::string error;
    ASSERT_TRUE(readToneSegments(wav, segments, error)) << error;
    const std::string heard = describeSegments(segments);
    // Rising sweep, silence, beep, silence, falling sweep, silence.
    const size_t risingEnd = expectSweep(segments, 0, true, "rising");
    ASSERT_LT(risingEnd + 3, segments.size()) << heard;
    EXPECT_EQ(segments[risingEnd].hertz, 0) << heard;

    const ToneSegment& beep = segments[risingEnd + 1];
    EXPECT_NEAR(beep.hertz, speakerHertz(100), pitchSlackHz) << heard;
    // At least its 50 ms; the upper bound only tells a beep from a held tone.
    EXPECT_GE(beep.durationMs, 50 - 2) << heard;
    EXPECT_LE(beep.durationMs, 50 + 30) << heard;
    EXPECT_EQ(segments[risingEnd + 2].hertz, 0) << heard;

    EXPECT_EQ(expectSweep(segments, risingEnd + 3, false, "falling"), segments.size() - 1) << heard;
    EXPECT_EQ(segments.back().hertz, 0) << heard;
    EXPECT_GT(segments.back().durationMs, 0) << heard;
    RecordProperty("heard", heard);
}

bool machineHasSoundCard() {
    std::ifstream cards("/proc/asound/cards");
    if (!cards) return false;
    std::string text((std::istreambuf_iterator<char>(cards)), std::istreambuf_iterator<char>());
    return text.find("no soundcards") == std::string::npos && !text.empty();
}

struct NoDeviceCase {
    const char* name;
    const char* environment;  // how the device is (not) named
    bool onlyWithoutCard;     // the default device, tried where it cannot sound
};

const NoDeviceCase noDeviceCases[] = {
    {"cardThatIsNotThere", "KELV_AUDIO_DEVICE=hw:99", false},
    {"nameAlsaDoesNotKnow", "KELV_AUDIO_DEVICE=no_such_device", false},
    {"defaultOnAMachineWithoutSound", "", true},
};

// The program's own pauses before the menu waits: 500 ms after the start-up
// lines and the fade's 63 x 16 steps of 1 ms, with the rising sweep. The
// allowance beyond them is for a loaded machine; a device that held up the
// start (a sound server's time-out) takes longer.
constexpr auto ownStartUp = std::chrono::milliseconds(500 + 63 * 16 + 41);
constexpr auto startUpAllowance = std::chrono::seconds(8);

// Without a sound card the program is silent: nothing about audio reaches
// the terminal, before, during or after the menu, and it starts as fast.
TEST_F(RealSpeaker, WithoutAudioDeviceNothingIsSaidAndNothingWaits) {
    for (const NoDeviceCase& c : noDeviceCases) {
        if (c.onlyWithoutCard && machineHasSoundCard()) {
            std::printf("%s: this machine has a sound card, so the default device is not tried\n", c.name);
            continue;
        }
        TmuxSession session;
        session.errorsInPane = true;
        auto started = std::chrono::steady_clock::now();
        session.start(std::string("-u KELV_SPEAKER_WAV -u KELV_AUDIO_DEVICE KELV_COLOURS=24bit ") + c.environment);
        ASSERT_TRUE(session.waitFor(menuWaiting, 60)) << c.name << "\n" << session.capture().all();
        auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_LT(waited, ownStartUp + startUpAllowance)
            << c.name << ": the menu took " << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()
            << " ms";
        std::string menu = session.capture().all();
        EXPECT_EQ(menu.find("ALSA"), std::string::npos) << c.name << "\n" << menu;

        session.keys("Escape");
        ASSERT_TRUE(session.waitForText("(key for DOS)", 60)) << c.name << "\n" << session.capture().all();
        session.keys("Enter");
        ASSERT_TRUE(session.waitForExit(60)) << c.name << "\n" << session.capture().all();
        ASSERT_TRUE(session.waitForText("after the program", 60)) << c.name << "\n" << session.capture().all();
        // The normal screen holds the shell's lines and the start-up lines,
        // and nothing else.
        EXPECT_EQ(session.capture().all(), std::string("before the program\n") + startUpLines + "after the program\n")
            << c.name;
    }
}

}  // namespace
