// When a backend is given the picture: only when something it shows has
// changed, before each wait for input, and at most once a frame in pauses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dac.h"
#include "platform/display/pacing.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "tests/support/machine.h"
#include "ui/palette.h"

namespace {

struct Shown {
    int64_t atMs;
    bool whole;
    bool black;  // every text colour's DAC register
};

bool textColoursBlack() {
    for (int colour = 0; colour < 16; ++colour)
        for (uint8_t level : dac.registers[dacRegisterOfColour(colour)])
            if (level != 0) return false;
    return true;
}

// The scripted machine, noting every frame it is given and, on request,
// waking once without input as a resized terminal does.
struct Probe : ScriptedBackend {
    std::vector<Shown> shown;
    int wakesWithoutInput = 0;
    bool repaintOnWake = false;
    int64_t wakesLateMs = 0;  // each timed wait ends this much after its time

    Probe() { backend = this; }
    void script(const std::string& text) {
        ScriptParse parsed = parseScript(text);
        ASSERT_EQ(parsed.error, "");
        steps.insert(steps.end(), parsed.steps.begin(), parsed.steps.end());
    }
    void present(bool whole) override { shown.push_back({clock, whole, textColoursBlack()}); }
    void waitUntil(int64_t untilMs) override { ScriptedBackend::waitUntil(untilMs + wakesLateMs); }
    void waitForInput() override {
        if (wakesWithoutInput > 0) {
            --wakesWithoutInput;
            if (repaintOnWake) displayRepaint();
            return;
        }
        ScriptedBackend::waitForInput();
    }
};

TEST(Pacing, FadeShowsAsAnAnimationOfAtMostOneFrameEach16Ms) {
    TestMachine pc;
    Probe probe;
    fadeToBlack();
    // 63 steps of 16 colours, 1 ms each: about one frame each 16 ms.
    ASSERT_EQ(probe.clock, 63 * 16);
    ASSERT_GE(probe.shown.size(), 60u);
    EXPECT_LE(probe.shown.size(), 64u);
    for (size_t i = 1; i < probe.shown.size(); i++)
        EXPECT_GE(probe.shown[i].atMs - probe.shown[i - 1].atMs, frameMs) << "frame " << i;
    EXPECT_TRUE(probe.shown.front().whole);
    EXPECT_FALSE(probe.shown.back().whole);
    // The last step is shown at the latest when the program waits.
    probe.script("key x\n");
    EXPECT_EQ(keyRead(), 'x');
    EXPECT_FALSE(displayBehind());
}

// A host's waits end a little late (a poll of 1 ms lasts about 1.13 ms);
// the fade keeps to its 1008 ms all the same, late by one wait at most.
TEST(Pacing, FadeKeepsItsTimeWhenWaitsEndLate) {
    TestMachine pc;
    Probe probe;
    probe.wakesLateMs = 1;
    fadeToBlack();
    EXPECT_GE(probe.clock, 63 * 16);
    EXPECT_LE(probe.clock, 63 * 16 + 1);
}

// The fade's last step, all black, gets a frame of its own before the fade
// returns (and the menu is drawn over it), wherever late waits moved the
// frames.
TEST(Pacing, FadeEndsOnAFrameOfBlack) {
    for (int64_t lateMs : {0, 1, 3, 7}) {
        TestMachine pc;
        Probe probe;
        probe.wakesLateMs = lateMs;
        fadeToBlack();
        EXPECT_FALSE(displayBehind()) << "waits late by " << lateMs << " ms";
        ASSERT_FALSE(probe.shown.empty());
        EXPECT_TRUE(probe.shown.back().black) << "waits late by " << lateMs << " ms";
    }
}

TEST(Pacing, PauseWithoutChangesShowsNothingAndLastsItsTime) {
    TestMachine pc;
    Probe probe;
    displayShow();
    probe.shown.clear();
    delayMs(500);
    EXPECT_EQ(probe.clock, 500);
    EXPECT_TRUE(probe.shown.empty());
}

TEST(Pacing, WaitForInputShowsOnlyWhatChanged) {
    TestMachine pc;
    Probe probe;
    probe.script("key a b c\n");
    keyRead();
    ASSERT_EQ(probe.shown.size(), 1u);  // the first frame, whole
    keyRead();
    EXPECT_EQ(probe.shown.size(), 1u);  // nothing changed: nothing sent
    consoleMoveTo(3, 3);
    consoleWrite("x");
    keyRead();
    ASSERT_EQ(probe.shown.size(), 2u);
    EXPECT_FALSE(probe.shown.back().whole);
}

TEST(Pacing, PointerMovesAreShownWhileItIsShown) {
    TestMachine pc;
    Probe probe;
    mouse.hideCounter = 0;
    displayShow();
    // The move is taken on the way to the key and shown before the wait.
    probe.script("move 10 10\nkey a\n");
    keyRead();
    EXPECT_EQ(probe.shown.size(), 2u);
    // Hidden, the pointer goes away once; its moves then change nothing.
    mouse.hideCounter = -1;
    probe.script("move 30 10\nkey b\n");
    keyRead();
    EXPECT_EQ(probe.shown.size(), 3u);
}

TEST(Pacing, BackendWokenWithoutInputShowsAgainBeforeWaitingOn) {
    TestMachine pc;
    Probe probe;
    displayShow();
    probe.shown.clear();
    probe.wakesWithoutInput = 2;
    probe.repaintOnWake = true;
    probe.script("key a\n");
    EXPECT_EQ(keyRead(), 'a');
    ASSERT_EQ(probe.shown.size(), 2u);
    EXPECT_TRUE(probe.shown[0].whole);
    EXPECT_TRUE(probe.shown[1].whole);
}

TEST(Pacing, MouseReadWaitsForAMouseChangeBehindQueuedKeys) {
    TestMachine pc;
    Probe probe;
    MouseRegisters reset{0, 0, 0, 0};
    mouseInterrupt(reset);
    inputPush(keyEvent('k'));
    probe.wakesWithoutInput = 1;
    probe.script("press 2 2\n");
    MouseRegisters read{3, 0, 0, 0};
    mouseInterrupt(read);
    EXPECT_EQ(read.bx, 1);
    EXPECT_EQ(keyRead(), 'k');
}

}  // namespace
