#include <gtest/gtest.h>

#include <vector>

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

TEST(Speaker, ErrorBeepIsFiftyMillisecondsOfOneHundredHertz) {
    TestMachine pc;
    errorBeep();
    const auto& changes = pc.scripted.speakerChanges;
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].requested, 100);
    EXPECT_EQ(changes[1].hertz, 0);
    EXPECT_EQ(changes[1].atMs - changes[0].atMs, 50);
}
