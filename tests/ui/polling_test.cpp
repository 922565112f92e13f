/*
 * Drives pollKey with scripted mouse and keyboard input and checks which key it reports and what
 * it leaves unread. A left click goes to the hit map, which answers by pushing a key back and
 * returning a scan code; a right click becomes 27. The poll style decides whether the buttons must
 * be up before pollKey returns, so the tests look at mouse.buttons and the next key after the
 * call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "tests/support/machine.h"
#include "ui/mouse.h"
#include "ui/polling.h"

// A hit map that records its calls and pushes back what the test chose.
struct Hits {
    std::vector<std::pair<int, int>> at;
    // The key code a hit pushes back; a negative value pushes nothing.
    int push = 'H';
    // Returned by the hit map, and used as the scan code when the pushed key is 0.
    int result = 0;
};

// The returned map holds a reference, so hits must outlive it; push and result are read at the
// time of the click.
static HitMap recordHit(Hits& hits) {
    return [&hits](int x, int y) {
        hits.at.push_back({x, y});
        if (hits.push >= 0) keyPushBack(hits.push);
        return hits.result;
    };
}

TEST(Polling, LeftClickActsOnPressAndWaitsForRelease) {
    TestMachine pc;
    mouseReset();
    Hits hits;
    pc.script("press 25 7\nmove 30 9\nmove 31 9\nrelease 31 9\nkey x\n");
    PolledKey key = pollKey(dialogPolling, recordHit(hits));
    EXPECT_EQ(key.code, 'H');
    ASSERT_EQ(hits.at.size(), 1u);
    // Hits arrive in pixels, 8 to a cell and counted from 0: column 25 gives 24 * 8 = 192 and row
    // 7 gives 6 * 8 = 48. The later moves to 30 and 31 do not change the place.
    EXPECT_EQ(hits.at[0], std::make_pair(192, 48));
    // The release and the moves were taken; the typed key is next.
    EXPECT_EQ(mouse.buttons, 0);
    EXPECT_EQ(keyRead(), 'x');
}

TEST(Polling, HitMapScanCodeStandsForTheExtendedKey) {
    TestMachine pc;
    mouseReset();
    Hits hits;
    hits.push = 0;
    hits.result = 80;
    pc.script("click 24 14\n");
    PolledKey key = pollKey(dialogPolling, recordHit(hits));
    EXPECT_EQ(key.code, 0);
    EXPECT_EQ(key.scan, 80);
}

TEST(Polling, ExtendedKeyFromTheKeyboardIsReadWhole) {
    TestMachine pc;
    pc.script("key F7 a\n");
    PolledKey key = pollKey(dialogPolling, nullptr);
    EXPECT_EQ(key.code, 0);
    EXPECT_EQ(key.scan, 65);
    EXPECT_EQ(keyRead(), 'a');
}

TEST(Polling, RightButtonEscapes) {
    struct Case {
        const char* name;
        const PollStyle* style;
        bool releasedBeforeKey;
    } cases[] = {
        {"main menu pushes at once", &mainMenuPolling, false},
        {"dialog waits for the release", &dialogPolling, true},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        mouseReset();
        Hits hits;
        pc.script("press 40 12 right\nrelease 40 12\n");
        PolledKey key = pollKey(*c.style, recordHit(hits));
        EXPECT_EQ(key.code, 27) << c.name;
        EXPECT_TRUE(hits.at.empty()) << c.name;
        // The main menu returns with the button still down and its release unread, whereas the
        // dialog style takes the release first.
        EXPECT_EQ(mouse.buttons == 0, c.releasedBeforeKey) << c.name;
    }
}

TEST(Polling, BothButtonsAndMiddleDoNothingInDialogs) {
    TestMachine pc;
    mouseReset();
    Hits hits;
    pc.script("click 10 10 both\nclick 10 10 middle\nkey k\n");
    PolledKey key = pollKey(dialogPolling, recordHit(hits));
    EXPECT_EQ(key.code, 'k');
    EXPECT_TRUE(hits.at.empty());
}

TEST(Polling, RightPressWhileLeftHeldAfterAHitIsRefused) {
    TestMachine pc;
    mouseReset();
    Hits hits;
    // Left down, right down too, left up (right alone), right up.
    pc.script("mouse 80 80 1\nmouse 80 80 3\nmouse 80 80 2\nmouse 80 80 0\nkey z\n");
    PolledKey key = pollKey(dialogPolling, recordHit(hits));
    EXPECT_EQ(key.code, 'H');
    // The right button pressed during the wait for the release must not leave a 27 in the queue
    // ahead of the z.
    EXPECT_EQ(keyRead(), 'z');
}

TEST(Polling, MessageBoxStyleTakesAnyButtonOnceAllAreUp) {
    const char* scripts[] = {"click 3 3 left\n", "click 3 3 right\n", "click 3 3 middle\n",
                             "mouse 0 0 1\nmouse 0 0 3\nmouse 0 0 2\nmouse 0 0 0\n"};
    for (const char* s : scripts) {
        TestMachine pc;
        mouseReset();
        pc.script(s);
        // Adds to the script above, so the q comes after the last release.
        pc.script("key q\n");
        PolledKey key = pollKey(messageBoxPolling, nullptr);
        // Even the sequence 1, 3, 2, 0 gives a single 27, reported when the mask reaches 0; a
        // second one would be read in place of the q.
        EXPECT_EQ(key.code, 27) << s;
        EXPECT_EQ(mouse.buttons, 0) << s;
        EXPECT_EQ(keyRead(), 'q') << s;
    }
}
