#include <gtest/gtest.h>

#include <vector>

#include "platform/backend.h"
#include "tests/support/machine.h"
#include "ui/speaker.h"

static std::vector<int> sweep(int from, int to) {
    std::vector<int> out;
    int step = from < to ? 10 : -10;
    for (int f = from; f != to + step; f += step) out.push_back(f);
    out.push_back(0);
    return out;
}

TEST(Speaker, SweepsPlayFortyOneOneMillisecondTones) {
    struct Case {
        Sweep direction;
        std::vector<int> tones;
    } cases[] = {{Sweep::rising, sweep(1000, 1400)}, {Sweep::falling, sweep(1400, 1000)}};
    for (const auto& c : cases) {
        TestMachine pc;
        sweepTone(c.direction);
        EXPECT_EQ(speakerHertzSequence(pc.scripted), c.tones) << static_cast<int>(c.direction);
        const auto& changes = pc.scripted.speakerChanges;
        ASSERT_EQ(changes.size(), 42u);
        for (size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(changes[i].atMs, static_cast<int64_t>(i));
        // The PIT sounds 1193181 / (1193181 / f).
        EXPECT_EQ(changes[0].hertz, static_cast<int>(1193181 / (1193181 / c.tones[0])));
    }
}

// The scripted machine on a loaded host: each timed wait ends this much
// after its time.
struct LateWaits : ScriptedBackend {
    int64_t lateMs = 0;
    LateWaits() { backend = this; }
    void waitUntil(int64_t untilMs) override { ScriptedBackend::waitUntil(untilMs + lateMs); }
};

// Each tone keeps its place counted from the sweep's start when every
// wait ends late: the sweep ends one late wait after its 41 ms, and each
// tone is late by that one wait at most.
TEST(Speaker, SweepsKeepTheirTimeWhenWaitsEndLate) {
    for (Sweep direction : {Sweep::rising, Sweep::falling}) {
        TestMachine pc;
        LateWaits late;
        late.lateMs = 1;
        sweepTone(direction);
        const auto& changes = late.speakerChanges;
        ASSERT_EQ(changes.size(), 42u);
        for (size_t i = 0; i < changes.size(); ++i) {
            EXPECT_GE(changes[i].atMs, static_cast<int64_t>(i)) << "tone " << i;
            EXPECT_LE(changes[i].atMs, static_cast<int64_t>(i) + 1) << "tone " << i;
        }
    }
}

TEST(Speaker, ErrorBeepIsFiftyMillisecondsOfOneHundredHertz) {
    TestMachine pc;
    errorBeep();
    const auto& changes = pc.scripted.speakerChanges;
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].requested, 100);
    EXPECT_EQ(changes[1].hertz, 0);
    EXPECT_EQ(changes[1].atMs - changes[0].atMs, 50);
}
