#include <gtest/gtest.h>

#include <vector>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "tests/support/machine.h"
#include "ui/mouse.h"

TEST(Keyboard, PushBackHoldsOneKeyAndCountsAsWaiting) {
    TestMachine pc;
    EXPECT_TRUE(keyPushBack('a'));
    EXPECT_FALSE(keyPushBack('b'));
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(keyRead(), 'a');
    pc.script("key x\n");
    EXPECT_EQ(keyRead(), 'x');
}

TEST(Keyboard, ExtendedKeyReadsAsZeroThenItsScanCode) {
    TestMachine pc;
    pc.script("key F10 UP\n");
    EXPECT_EQ(keyRead(), 0);
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(keyRead(), 68);
    EXPECT_EQ(keyRead(), 0);
    EXPECT_EQ(keyRead(), 72);
}

TEST(Keyboard, UpperCasesOnlyLetters) {
    struct Case {
        int in, out;
    } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'1', '1'}, {0xE4, 0xE4}, {'{', '{'}};
    for (auto c : cases) EXPECT_EQ(keyUpper(c.in), c.out) << c.in;
}

TEST(Keyboard, ScriptRunningOutStopsTheWait) {
    TestMachine pc;
    ProgramRun run = pc.call([] { keyRead(); });
    EXPECT_TRUE(run.scriptRanOut);
}

TEST(Mouse, HideCounterNestsAndResetHides) {
    TestMachine pc;
    mouseReset();
    EXPECT_EQ(mouse.hideCounter, -1);
    mouseShow();
    EXPECT_EQ(mouse.hideCounter, 0);
    mouseShow();  // a show past visible does not count
    EXPECT_EQ(mouse.hideCounter, 0);
    mouseHide();
    mouseHide();
    mouseShow();
    EXPECT_EQ(mouse.hideCounter, -1);
    mouseShow();
    EXPECT_EQ(mouse.hideCounter, 0);
}

TEST(Mouse, ReadTakesAtMostOneButtonChangeAndKeepsKeyOrder) {
    TestMachine pc;
    mouseReset();
    inputPush(mouseEvent(10, 20, 0));
    inputPush(mouseEvent(16, 24, 1));
    inputPush(mouseEvent(16, 24, 0));
    inputPush(keyEvent('k'));
    int x, y, b;
    EXPECT_FALSE(keyWaiting());
    mouseRead(&x, &y, &b);  // the move and the press
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 24);
    EXPECT_EQ(b, 1);
    mouseRead(&x, &y, &b);  // the release
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(keyWaiting());
    EXPECT_EQ(keyRead(), 'k');
}

TEST(Mouse, ReleaseBehindAKeyIsStillSeenWhileWaitingForIt) {
    TestMachine pc;
    mouseReset();
    inputPush(mouseEvent(0, 0, 1));
    inputPush(keyEvent('k'));
    inputPush(mouseEvent(0, 0, 0));
    int x, y, b;
    mouseRead(&x, &y, &b);
    EXPECT_EQ(b, 1);
    mouseRead(&x, &y, &b);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(keyRead(), 'k');
}

// Input that came in while the program was busy is taken in the order it
// happened: a key typed before a click is read before the click is seen,
// while a loop that waits for a release still passes over keys to reach it.
TEST(Mouse, KeyTypedBeforeAClickIsReadFirst) {
    struct Case {
        const char* name;
        std::vector<InputEvent> queued;
        int buttonsOfFirstRead;
        bool keyWaitingAfter;
    } cases[] = {
        {"move, key, press", {mouseEvent(8, 8, 0), keyEvent('k'), mouseEvent(8, 8, 1), mouseEvent(8, 8, 0)}, 0, true},
        {"moves, key, press", {mouseEvent(8, 8, 0), mouseEvent(9, 9, 0), keyEvent('k'), mouseEvent(9, 9, 1)}, 0, true},
        {"press, key", {mouseEvent(8, 8, 1), keyEvent('k'), mouseEvent(8, 8, 0)}, 1, true},
        {"key ahead of the press", {keyEvent('k'), mouseEvent(8, 8, 1), mouseEvent(8, 8, 0)}, 1, true},
    };
    for (const Case& c : cases) {
        TestMachine pc;
        mouseReset();
        for (const InputEvent& event : c.queued) inputPush(event);
        int x, y, b;
        mouseRead(&x, &y, &b);
        EXPECT_EQ(b, c.buttonsOfFirstRead) << c.name;
        EXPECT_EQ(keyWaiting(), c.keyWaitingAfter) << c.name;
        EXPECT_EQ(keyRead(), 'k') << c.name;
        // Whatever mouse change is left comes after the key.
        while (!input.queue.empty()) mouseRead(&x, &y, &b);
        EXPECT_EQ(b, c.queued.back().buttons) << c.name;
    }
}

TEST(Mouse, KeyReadAppliesMouseChangesOnTheWay) {
    TestMachine pc;
    mouseReset();
    pc.script("click 5 5 right\nkey a\n");
    EXPECT_EQ(keyRead(), 'a');
    EXPECT_EQ(mouse.x, 32);
    EXPECT_EQ(mouse.buttons, 0);
}

TEST(Mouse, MoveToClampsToTheDriverScreen) {
    TestMachine pc;
    mouseMoveTo(700, -5);
    EXPECT_EQ(mouse.x, 639);
    EXPECT_EQ(mouse.y, 0);
}

// The keyboard buffer holds 15 keys, as a PC's does; what does not fit is
// lost, while mouse changes all stay in their order.
TEST(Keyboard, BufferHoldsFifteenKeysAndEveryMouseChange) {
    TestMachine pc;
    mouseReset();
    for (int i = 0; i < 20; ++i) {
        inputPush(i == 3 ? extendedKeyEvent(72) : keyEvent('a' + i));
        if (i % 5 == 4) inputPush(mouseEvent(8 * i, 8, i % 2));
    }
    EXPECT_EQ(input.queue.size(), 15u + 4u);
    // The push-back slot is no part of the buffer.
    EXPECT_TRUE(keyPushBack('!'));
    EXPECT_EQ(keyRead(), '!');
    std::string keys;
    for (int i = 0; i < 15; ++i) {
        int key = keyRead();
        keys += key == 0 ? std::string("^") + static_cast<char>(keyRead()) : std::string(1, static_cast<char>(key));
    }
    // The extended key counts as one key. The mouse changes after the last
    // key kept, the one behind the lost keys included.
    EXPECT_EQ(keys, "abc^Hefghijklmno");
    EXPECT_EQ(input.queue.size(), 2u);
    int x, y, b;
    while (!input.queue.empty()) mouseRead(&x, &y, &b);
    EXPECT_EQ(x, 8 * 19);
    // With room again, keys are taken again.
    inputPush(keyEvent('z'));
    EXPECT_EQ(keyRead(), 'z');
}

// A paste into the menu: the keys beyond the buffer's 15 are lost without
// a sound, and ESC typed after it is answered.
TEST(Keyboard, PasteIntoTheMenuBeepsForTheBufferOnly) {
    TestMachine pc;
    pc.gameFolder();
    pc.script("paste " + std::string(200, 'x') + "\nkey ESC\ncheckpoint bye\nkey ENTER\n");
    ProgramRun run = pc.run();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(pc.scripted.checkpoint("bye"), nullptr);
    int beeps = 0;
    for (const SpeakerChange& change : pc.scripted.speakerChanges) beeps += change.requested == 100;
    EXPECT_EQ(beeps, keyBufferSize);
}
