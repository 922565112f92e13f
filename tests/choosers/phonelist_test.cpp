/*
 * Runs readPhoneList on a simulated machine and checks what it leaves in phoneList, in dialNumber
 * and on the screen. A test writes modem.num into the TestMachine, queues keys and clicks as a
 * script and then makes the call, which reads the file and opens the chooser in one go. The window
 * is gone once the call returns, so the scripts set checkpoints that keep the screen as it was
 * while the list was open. The records and the dial number are globals, and tests that depend on
 * their earlier content set it before the call. A script has to end with input that closes the
 * chooser or the message box.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "choosers/phonelist.h"
#include "platform/dosfiles.h"
#include "platform/heap.h"
#include "platform/mouse.h"
#include "records/selections.h"
#include "tests/choosers/chooser_support.h"
#include "tests/choosers/pwad_checks.h"
#include "tests/fuzz/fuzz_seed.h"
#include "tests/support/checks.h"
#include "tests/support/machine.h"
#include "ui/mouse.h"

using namespace std::string_literals;

// What the reading stored: "name|number" of each record until the first
// record that still holds the marker put there before the reading.
static std::string storedEntries() {
    std::string text;
    // The limit of 30 ends the scan when the file has filled the list and no marker is left.
    for (int i = 0; i < 30; ++i) {
        if (std::strcmp(phoneList[i].name, "unread") == 0) break;
        // The marker stands in both fields, so a number the reader never wrote would show as
        // "Dave|unread". An expected "Dave|" therefore also proves that the number was cleared.
        text += std::string(i ? ", " : "") + phoneList[i].name + "|" + phoneList[i].number;
    }
    return text;
}

static void markEveryRecordUnread() {
    for (PhoneEntry& entry : phoneList) {
        std::strcpy(entry.name, "unread");
        std::strcpy(entry.number, "unread");
    }
}

// Both ends are included and the third line of a group stays blank: groups(0, 1) gives Name0,
// 1000, a blank line, Name1, 1001, a blank line. With the number fixed at 1000 + i, dialNumber
// alone tells which entry was picked.
static std::string groups(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i)
        text += "Name" + std::to_string(i) + "\r\n" + std::to_string(1000 + i) + "\r\n\r\n";
    return text;
}

// The list window of a checkpoint: rows 6 to 14, columns 7 to 51.
static ListView phoneView(const ScreenCheckpoint* shot) { return listWindowView(shot, 7, 45, 6, 9); }

// A row as the list draws it: a blank, the name padded to 20, " - " and the number padded to 20,
// 44 characters in all. The padding at the end is taken off again because the rows of a ListView
// are compared without trailing blanks.
static std::string phoneRow(const char* name, const char* number) {
    char text[64];
    std::snprintf(text, sizeof text, " %-20s - %-20s", name, number);
    std::string row = text;
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

// A record takes its name and number from the first two lines of a group, and the third is read
// and dropped. One read takes at most 79 characters. With 79 X the line end stays behind and is
// read as an empty number, "123" becomes the third line, and the blank line after it starts a
// second, empty record: "XXX...|, |".
TEST(PhoneListReading, GroupsOfThreeLines) {
    std::string letters25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    // Longer than one read: 79 N become the name and the other 21 the number, both cut to 19.
    // "555" then counts as the third line and "spare" begins the next record.
    std::string long100(100, 'N');
    struct Case {
        const char* name;
        std::string file;
        // Stays empty for a file that stores nothing, because record 0 then still holds the
        // marker.
        std::string stored;
        // clang-format off
    } cases[] = {
        {"three groups in CR LF", "Alice\r\n555-1\r\nnote\r\nBob\r\n555-2\r\n\r\nCarol\r\n555-3\r\nnote\r\n",
         "Alice|555-1, Bob|555-2, Carol|555-3"},
        {"no last line end", "Alice\r\n555-1\r\nnote\r\nBob\r\n555-2\r\n\r\nCarol\r\n555-3\r\nnote", "Alice|555-1, Bob|555-2, Carol|555-3"},
        {"no last third line", "Alice\r\n555-1\r\nnote\r\nBob\r\n555-2\r\n\r\nCarol\r\n555-3\r\n", "Alice|555-1, Bob|555-2, Carol|555-3"},
        {"LF line ends", "Alice\n555-1\n\nBob\n555-2\n\n", "Alice|555-1, Bob|555-2"},
        {"25 characters cut to 19", letters25 + "\r\n" + letters25 + "\r\n\r\n", "ABCDEFGHIJKLMNOPQRS|ABCDEFGHIJKLMNOPQRS"},
        {"40 groups", groups(0, 39), ""},  // checked below: 30 entries
        {"ends after the name", "Alice\r\n555-1\r\n\r\nDave\r\n", "Alice|555-1, Dave|"},
        {"ends inside the name", "Dave", "Dave|"},
        {"ends inside the number", "Dave\r\n555", "Dave|555"},
        {"empty file", "", ""},
        {"Ctrl-Z ends the file", "Alice\r\n555-1\r\n\r\n\x1A" "Bob\r\n555-2\r\n\r\n", "Alice|555-1"},
        {"CR inside a line is dropped", "Al\rice\r\n55\r5\r\n\r\n", "Alice|555"},
        {"78 characters read whole", std::string(78, 'X') + "\n123\n\n", "XXXXXXXXXXXXXXXXXXX|123"},
        {"79 characters leave the line end as a line", std::string(79, 'X') + "\n123\n\n", "XXXXXXXXXXXXXXXXXXX|, |"},
        {"100 characters give two lines", long100 + "\n555\nspare\n", "NNNNNNNNNNNNNNNNNNN|NNNNNNNNNNNNNNNNNNN, spare|"},
        {"NUL bytes end a field", "Al\0ce\r\n55\0 5\r\n\r\n"s, "Al|55"},
        {"tilde is kept", "~14~Tilde\r\n~12~9\r\n\r\n", "~14~Tilde|~12~9"},
    };
    // clang-format on
    for (const auto& c : cases) {
        TestMachine pc;
        pc.writeFile("modem.num", c.file);
        saveFuzzSeed("fuzz_phonelist", c.name, c.file);
        // Comes directly before the call's script, so that records the reader leaves alone are
        // sure to hold the marker and not an earlier case's entries.
        markEveryRecordUnread();
        // The chooser opens after the reading even when the file is empty, so each case needs one
        // ESC to get back from the call.
        pc.script("key ESC\n");
        int openBefore = dosOpenFileCount();
        ProgramRun run = pc.call([] { readPhoneList(); });
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        EXPECT_EQ(dosOpenFileCount(), openBefore) << c.name << ": modem.num closed";
        // Ten groups more than the list holds: Name0 to Name29 are kept and groups 30 to 39 are
        // dropped. Only the two ends are compared, and the continue skips the comparison with the
        // table's empty text.
        if (std::string(c.name) == "40 groups") {
            EXPECT_STREQ(phoneList[0].name, "Name0") << c.name;
            EXPECT_STREQ(phoneList[29].name, "Name29") << c.name;
            EXPECT_STREQ(phoneList[29].number, "1029") << c.name;
            continue;
        }
        EXPECT_EQ(storedEntries(), c.stored) << c.name;
    }
}

TEST(PhoneListReading, MissingFileShowsAMessageAndNoChooser) {
    TestMachine pc;
    // A known number, to show that a failed open leaves the earlier choice alone.
    std::strcpy(dialNumber, "555-7");
    pc.script("checkpoint box\nkey X\nkey ENTER\n");
    ProgramRun run = pc.call([] { readPhoneList(); });
    EXPECT_FALSE(run.scriptRanOut);
    EXPECT_EQ(messageBoxesShown(pc), 1);
    // The text has 21 characters; starting in column 30 it stands centred on a screen of 80
    // columns, with 29 free on its left and 30 on its right.
    EXPECT_EQ(checkpointText(pc.scripted.checkpoint("box"), 30, 11, 21), "Can't open modem.num!");
    // The ENTER is left over: no chooser read it.
    EXPECT_EQ(pc.scripted.nextStep, pc.scripted.steps.size() - 1);
    EXPECT_STREQ(dialNumber, "555-7");
}

// The third entry holds tildes that the menu's markup could take for markers. In the list they
// have to come out as plain characters, and the columns behind them must not shift.
TEST(PhoneChooser, GoldenScreen) {
    TestMachine pc;
    pc.writeFile("modem.num", "Alice\r\n555-0101\r\n\r\nBob\r\n+1 (212) 555 0199\r\n\r\n~14~Tilde\r\n~12~9\r\n\r\n");
    pc.script("checkpoint open\nkey ESC\n");
    pc.call([] { readPhoneList(); });
    const ScreenCheckpoint* shot = pc.scripted.checkpoint("open");
    ASSERT_NE(shot, nullptr);
    // compareScreenText and the colour table below read the console, which no longer shows the
    // window after the ESC. The checkpoint is therefore put back on it first.
    showOnConsole(*shot);
    EXPECT_EQ(compareScreenText({
                  "",
                  "",
                  "",
                  "",
                  "    ╔═══════════════════════════════════════════════╗",
                  "    ║  Alice                - 555-0101              ▲",
                  "    ║  Bob                  - +1 (212) 555 0199     ░",
                  "    ║  ~14~Tilde            - ~12~9                 ░",
                  "    ║                                               ░",
                  "    ║                                               ░",
                  "    ║                                               ░",
                  "    ║                                               ░",
                  "    ║                                               ░",
                  "    ║                                               ▼",
                  "    ╚═══════════════════════════════════════════════╝",
              }),
              "");
    // Columns and rows count from 1 as on the screen, so "bar start" at 7, 6 is cells[5][6]. Index
    // 1 of a cell is the attribute, with the background in the high digit: 0x17 is light grey on
    // blue, 0x70 black on light grey.
    struct Colour {
        const char* what;
        int column, row;
        int attr;
        // clang-format off
    } colours[] = {
        {"frame", 5, 5, 0x17},        {"bar start", 7, 6, 0x70},   {"bar end", 51, 6, 0x70},
        {"after the bar", 52, 6, 0x17}, {"plain row", 7, 7, 0x17}, {"up arrow of 3 entries", 53, 6, 0x18},
        {"track", 53, 10, 0x18},      {"shadow", 54, 10, 0x07},    {"shadow below", 6, 16, 0x07},
    };
    // clang-format on
    for (const auto& c : colours) EXPECT_EQ(console.cells[c.row - 1][c.column - 1][1], c.attr) << c.what;
}

// The window has nine rows. The bar turns bright as soon as they are full, at nine entries,
// although scrolling starts only with the tenth; 8 and 9 are the cases on either side of that
// change.
TEST(PhoneChooser, ScrollBarBrightFromNineEntries) {
    struct Case {
        int entries;
        int attr;
    } cases[] = {{0, 0x18}, {8, 0x18}, {9, 0x1F}, {30, 0x1F}};
    for (const auto& c : cases) {
        TestMachine pc;
        pc.writeFile("modem.num", c.entries ? groups(0, c.entries - 1) : "");
        pc.script("checkpoint open\nkey ESC\n");
        pc.call([] { readPhoneList(); });
        const ScreenCheckpoint* shot = pc.scripted.checkpoint("open");
        ASSERT_NE(shot, nullptr);
        // Index 52 is column 53, with the arrows in rows 6 and 14 and the track between them.
        for (int row = 6; row <= 14; ++row)
            EXPECT_EQ(shot->cells[row - 1][52][1], c.attr) << c.entries << " entries, row " << row;
        // No more than nine rows are drawn: the bottom frame stays.
        EXPECT_EQ(checkpointText(shot, 5, 15, 49), "╚═══════════════════════════════════════════════╝")
            << c.entries << " entries";
        ListView view = phoneView(shot);
        int shown = c.entries < 9 ? c.entries : 9;
        // Row 0 must show text even with no entries, hence r > 0: the chooser draws record 0 in
        // any case, and the dash between name and number alone keeps the row from being empty.
        for (int r = 0; r < 9; ++r)
            EXPECT_EQ(view.rows[r].empty(), r >= shown && r > 0) << c.entries << " entries, row " << r;
    }
}

// Twelve entries are three more than the window shows, so the first visible entry runs from 0 to
// 3. Eight Downs take the bar to the last row without scrolling, the next three scroll one line
// each, and the twelfth finds no further entry. Eight Ups then reach the top row at entry 3, and
// one more scrolls back to entry 2, which ENTER takes as 1002.
TEST(PhoneChooser, TwelveEntriesScroll) {
    TestMachine pc;
    pc.writeFile("modem.num", groups(0, 11));
    for (int i = 0; i < 8; ++i) pc.script("key DOWN\n");
    pc.script("checkpoint lastRow\nkey DOWN\ncheckpoint scrolled\nkey DOWN\nkey DOWN\nkey DOWN\ncheckpoint end\n");
    for (int i = 0; i < 8; ++i) pc.script("key UP\n");
    pc.script("checkpoint firstRow\nkey UP\ncheckpoint back\nkey ENTER\n");
    pc.call([] { readPhoneList(); });
    // scrolledIn: the screen row of the line that came in, 0 for none. No
    // row drawing writes the window's edge columns 6 and 52, so they show
    // the colours the line came in with: those of a plain row.
    struct Step {
        const char* checkpoint;
        // The entry under the bar is first + highlightRow: for "scrolled" that is 1 + 8 = 9, the
        // entry after nine Downs.
        int first, highlightRow;
        int scrolledIn;
    } steps[] = {
        {"lastRow", 0, 8, 0}, {"scrolled", 1, 8, 14}, {"end", 3, 8, 14}, {"firstRow", 3, 0, 0}, {"back", 2, 0, 6}};
    for (const auto& s : steps) {
        const ScreenCheckpoint* shot = pc.scripted.checkpoint(s.checkpoint);
        if (s.scrolledIn && shot) {
            EXPECT_EQ(attrIn(*shot, 6, s.scrolledIn), 0x17) << s.checkpoint;
            EXPECT_EQ(attrIn(*shot, 52, s.scrolledIn), 0x17) << s.checkpoint;
        }
        ListView view = phoneView(pc.scripted.checkpoint(s.checkpoint));
        // Ends the test when the count is wrong, because the loop below indexes all nine rows.
        ASSERT_EQ(view.rows.size(), 9u) << s.checkpoint;
        for (int r = 0; r < 9; ++r) {
            std::string name = "Name" + std::to_string(s.first + r);
            std::string number = std::to_string(1000 + s.first + r);
            EXPECT_EQ(view.rows[r], phoneRow(name.c_str(), number.c_str())) << s.checkpoint << " row " << r;
        }
        EXPECT_EQ(view.highlightRow, s.highlightRow) << s.checkpoint;
    }
    EXPECT_STREQ(dialNumber, "1002");
}

// A click on a list row picks its entry at once, while clicks on the arrows only move the bar.
// Screen row 8 is list row 8 - 6 = 2 and gives 1002; after nine Downs the window starts at entry
// 1, and the same click gives 1 + 2 = 3, so 1003.
TEST(PhoneChooser, KeysAndClicks) {
    struct Case {
        const char* name;
        const char* input;
        const char* dialled;  // "" when dialNumber keeps "old"
    } cases[] = {
        {"ENTER on the first entry", "key ENTER\n", "1000"},
        {"Down then ENTER", "key DOWN\nkey ENTER\n", "1001"},
        {"ESC", "key ESC\n", ""},
        {"right click", "click 20 8 right\n", ""},
        {"letter, then ESC", "key a\nkey ESC\n", ""},
        {"click on the third entry", "click 20 8\n", "1002"},
        {"click on the list's first column", "click 7 14\n", "1008"},
        {"click on the list's last column", "click 51 6\n", "1000"},
        {"click on the left frame, then ESC", "click 5 8\nkey ESC\n", ""},
        {"click beside the list, then ESC", "click 52 8\nkey ESC\n", ""},
        {"click on the bottom frame, then ESC", "click 20 15\nkey ESC\n", ""},
        {"click on the track, then ENTER", "click 53 10\nkey ENTER\n", "1000"},
        {"click on the down arrow", "click 53 14\nclick 53 14\nkey ENTER\n", "1002"},
        {"click on the up arrow", "key DOWN\nclick 53 6\nkey ENTER\n", "1000"},
        // Nine Downs show entries 1 to 9, the bar on entry 9 in the last row.
        {"ENTER after scrolling", "key DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN\nkey ENTER\n", "1009"},
        {"click after scrolling", "key DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN\nclick 20 8\n", "1003"},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        // Ten entries, one more than the window shows, which lets the last two cases scroll by
        // exactly one line.
        pc.writeFile("modem.num", groups(0, 9));
        std::strcpy(dialNumber, "old");
        pc.script(c.input);
        ProgramRun run = pc.call([] { readPhoneList(); });
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        // Together with the check above this pins down when the chooser closes: a step left over
        // means it closed too early, a script that ran out means it wanted more input. That is how
        // a click beside the list is shown to keep it open.
        EXPECT_EQ(pc.scripted.nextStep, pc.scripted.steps.size()) << c.name;
        EXPECT_STREQ(dialNumber, *c.dialled ? c.dialled : "old") << c.name;
    }
}

// Row 9 is list row 3, inside the window but one past the last of three entries. The click leaves
// the chooser open with the bar on row 0, and of the three Downs after it the last has nowhere to
// go, so ENTER takes entry 2.
TEST(PhoneChooser, ClickBelowTheLastEntrySelectsNothing) {
    TestMachine pc;
    pc.writeFile("modem.num", groups(0, 2));
    std::strcpy(dialNumber, "old");
    pc.script("click 20 9\ncheckpoint after\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n");
    pc.call([] { readPhoneList(); });
    EXPECT_EQ(phoneView(pc.scripted.checkpoint("after")).highlightRow, 0);
    EXPECT_STREQ(dialNumber, "1002");
}

// With nothing read, record 0 is still drawn and can be picked with whatever it held before. The
// Down does not lead away from it. Leftover steps are not checked, so the test holds whether the
// click or the ENTER makes the choice.
TEST(PhoneChooser, EmptyListStillOffersRecordZero) {
    TestMachine pc;
    pc.writeFile("modem.num", "");
    std::strcpy(phoneList[0].name, "Earlier");
    std::strcpy(phoneList[0].number, "555-0");
    pc.script("checkpoint open\nkey DOWN\nclick 20 6\nkey ENTER\n");
    pc.call([] { readPhoneList(); });
    ListView view = phoneView(pc.scripted.checkpoint("open"));
    EXPECT_EQ(view.highlightRow, 0);
    EXPECT_EQ(view.rows[0], phoneRow("Earlier", "555-0"));
    EXPECT_EQ(view.rows[1], "");
    EXPECT_STREQ(dialNumber, "555-0");
}

// Thirteen Downs and one Up end on entry 12. The list has scrolled five lines by then, from entry
// 0 to entry 5 at the top, so the saved rectangle must come back unharmed by scrolling.
TEST(PhoneChooser, ClosingPutsTheScreenBack) {
    TestMachine pc;
    pc.writeFile("modem.num", groups(0, 14));
    // The pointer is made visible first, so the hideCounter check at the end shows that the
    // chooser's hiding and showing cancel out.
    mouseReset();
    mouseShow();
    pc.fillScreenWithPattern();
    ScreenShot before = takeScreenShot();
    pc.script("key DOWN\n");
    for (int i = 0; i < 12; ++i) pc.script("key DOWN\n");
    pc.script("key UP\nkey ENTER\n");
    pc.call([] { readPhoneList(); });
    EXPECT_EQ(compareCells(console.cells, before.cells), "");
    EXPECT_EQ(mouse.hideCounter, 0);
    EXPECT_EQ(heapBlocksInUse(), 0);
    EXPECT_STREQ(dialNumber, "1012");
}

TEST(PhoneChooser, WithoutMemoryForTheRectangleTheMenuIsRepainted) {
    TestMachine pc;
    pc.writeFile("modem.num", groups(0, 2));
    pc.fillScreenWithPattern();
    ScreenShot before = takeScreenShot();
    // The size of the saved rectangle, at two bytes a cell: columns 5 to 53 and rows 5 to 15 for
    // the frame, with one more column and row for the shadow, make 50 by 12. A change to the
    // window's size has to be followed here, or the allocation no longer fails.
    heapFailSize(50 * 12 * 2);
    pc.script("key DOWN\nkey ENTER\n");
    pc.call([] { readPhoneList(); });
    EXPECT_STREQ(dialNumber, "1001");
    // Guards the test itself: had the allocation succeeded, the pattern would be back on the
    // screen and the fallback would not have run.
    EXPECT_NE(compareCells(console.cells, before.cells), "");
    EXPECT_EQ(changesOnRepaint(), "");
    EXPECT_EQ(heapBlocksInUse(), 0);
}
