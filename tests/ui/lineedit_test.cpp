/*
 * Runs editLine on a scripted machine and checks what a user would notice: text, ending key,
 * screen cells, cursor, colours and beeps. The helper edit queues the keys, runs the editor on a
 * local buffer and returns the text, the last key and the state of the run; screen and cursor are
 * then read from the live console and the beeps from the machine's speaker record. A TestMachine
 * therefore has to exist before edit is called and stay alive until the checks are done. Table
 * tests build a new one for each row, so that one row's beeps are not counted in the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "tests/support/machine.h"
#include "tests/ui/wait_watch.h"
#include "ui/lineedit.h"

namespace {

// Counted from 1, while the cells of a checkpoint count from 0: the field's first cell is
// cells[6][6].
constexpr int fieldColumn = 7, fieldRow = 7;
const char* const digits = "1234567890";

struct Edit {
    std::string text;
    // No key has the code -1, so a run in which editLine did not return cannot match an expected
    // key.
    int lastKey = -1;
    ProgramRun run;
};

// Runs one edit of a field at (7, 7) in 0 on 7 with the given start text.
Edit edit(TestMachine& pc, const char* initial, int width, const char* allowed, const std::string& script) {
    pc.script(script);
    // The editor writes its result back into this buffer, so it must hold the field's width plus
    // the terminator; the widest field here is 3. Zero filling matters because strncpy adds no
    // terminator when it copies its full 15 bytes.
    char buffer[16] = {};
    std::strncpy(buffer, initial, sizeof buffer - 1);
    Edit result;
    result.run = pc.call([&] { result.lastKey = editLine(fieldColumn, fieldRow, width, buffer, 0, 7, allowed); });
    result.text = buffer;
    return result;
}

// Counts the starts of the error beep. A beep leaves two entries in the sequence, 100 and then 0
// for silence, so counting the 100s gives one for each beep.
int beeps(const TestMachine& pc) {
    auto tones = speakerHertzSequence(pc.scripted);
    return static_cast<int>(std::count(tones.begin(), tones.end(), 100));
}

}  // namespace

// In the first row 1 and 2 fill cells 0 and 1, 3 goes into cell 2 with a beep while the cursor
// stays there, and 4 replaces it with a second beep: "124", cell 2, two beeps. In insert mode the
// same first three digits beep not at all and leave the cursor at cell 3, just past the field,
// where a fourth digit is refused with one beep.
TEST(LineEdit, KeysChangeTheText) {
    struct Case {
        const char* name;
        const char* initial;
        int width;
        const char* allowed;
        const char* script;
        const char* text;   // handed back
        const char* field;  // the cells as last written
        int cursorCell;     // where the cursor stood when the edit ended
        int beeps;
        // ENTER ends every row but the ESC one, which sets 27 instead.
        int lastKey = 13;
        // clang-format off
    } cases[] = {
        {"four digits into three cells", "", 3, digits, "key 1 2 3 4 ENTER", "124", "124", 2, 2},
        {"one-cell field", "", 1, digits, "key 1 2 ENTER", "2", "2", 0, 2},
        {"overwrite from Home", "123", 3, digits, "key RIGHT HOME 9 ENTER", "923", "923", 1, 0},
        {"insert pushes the last cell out", "123", 3, digits, "key INS 9 ENTER", "912", "912", 1, 0},
        {"insert at the last cell moves past the field", "", 3, digits, "key INS 1 2 3 ENTER", "123", "123", 3, 0},
        {"past the field a character only beeps", "", 3, digits, "key INS 1 2 3 4 ENTER", "123", "123", 3, 1},
        {"past the field Backspace blanks the last cell", "", 3, digits, "key INS 1 2 3 BS ENTER", "12", "12 ", 2, 0},
        {"past the field Del blanks the last cell", "", 3, digits, "key INS 1 2 3 DEL ENTER", "12", "12 ", 3, 0},
        {"back to overwrite past the field still beeps", "", 3, digits, "key INS 1 2 3 INS 4 ENTER", "123", "123", 3, 1},
        {"Del at the last cell blanks it", "123", 3, digits, "key END DEL ENTER", "12", "12 ", 2, 0},
        {"Del closes up the text", "123", 3, digits, "key DEL ENTER", "23", "23 ", 0, 0},
        {"Backspace at cell 0 does nothing", "12", 3, digits, "key BS ENTER", "12", "12 ", 0, 0},
        {"Backspace closes up the text", "123", 3, digits, "key RIGHT RIGHT BS ENTER", "13", "13 ", 1, 0},
        {"Left stops at cell 0", "12", 3, digits, "key LEFT ENTER", "12", "12 ", 0, 0},
        {"Right stops at the last cell", "", 3, digits, "key RIGHT RIGHT RIGHT 5 ENTER", "  5", "  5", 2, 1},
        {"a letter in a digits-only field", "5", 3, digits, "key a ENTER", "5", "5  ", 0, 1},
        {"empty set takes letters as capitals", "", 3, "", "key a b ENTER", "AB", "AB ", 2, 0},
        {"set compared in upper case", "", 3, "xyz", "key X q y ENTER", "XY", "XY ", 2, 1},
        {"blanks at the start stay", "", 3, "", "key SPACE 5 ENTER", " 5", " 5 ", 2, 0},
        {"End first goes just past the text", "7", 3, digits, "key END ENTER", "7", "7", 1, 0},
        {"End after another key goes to the last cell", "7", 3, digits, "key HOME END ENTER", "7", "7  ", 2, 0},
        {"End on a full text", "123", 3, digits, "key END ENTER", "123", "123", 2, 0},
        {"clearing with Del", "123", 3, digits, "key DEL DEL DEL ENTER", "", "   ", 0, 0},
        {"clearing with Backspace", "12", 3, digits, "key END BS BS ENTER", "", "   ", 0, 0},
        {"ESC hands back the changed text", "10", 3, digits, "key 5 ESC", "50", "50 ", 1, 0, 27},
        {"a click does nothing", "4", 3, digits, "click 8 7\nkey ENTER", "4", "4", 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        TestMachine pc;
        Edit e = edit(pc, c.initial, c.width, c.allowed, c.script);
        // The editor must return on the scripted keys themselves, not because the script came to
        // its end.
        EXPECT_FALSE(e.run.scriptRanOut) << c.name;
        EXPECT_EQ(e.text, c.text) << c.name;
        EXPECT_EQ(e.lastKey, c.lastKey) << c.name;
        std::string field = c.field;
        // Lets a row give just the text: "7" in a field of 3 is compared as "7  ", so the rest of
        // the field has to be blank.
        field.resize(c.width, ' ');
        EXPECT_EQ(screenCells(fieldColumn, fieldRow, c.width), field) << c.name;
        // A cursorCell of 3 in a field of 3 means column 10, the first one to the right of columns
        // 7 to 9.
        EXPECT_EQ(consoleCursorColumn(), fieldColumn + c.cursorCell) << c.name;
        EXPECT_EQ(beeps(pc), c.beeps) << c.name;
    }
}

// Keys without a character arrive as 0 followed by a scan code, and the editor hands back the scan
// code: 72 for UP, where ENTER gives its plain 13.
TEST(LineEdit, KeysThatEndTheEdit) {
    struct Case {
        const char* key;
        int lastKey;
    } cases[] = {
        {"ENTER", 13}, {"ESC", 27}, {"UP", 72},  {"DOWN", 80}, {"PGUP", 73},
        {"PGDN", 81},  {"F1", 59},  {"F10", 68}, {"F11", 133}, {"ALT+1", 120},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        // The 4 typed first shows that the changed text is handed back with each of these keys,
        // not with ENTER alone. The 9 must stay unread; if only the 0 of UP had been taken, the
        // next read would give 72.
        Edit e = edit(pc, "", 3, digits, std::string("key 4 ") + c.key + " 9\n");
        EXPECT_EQ(e.lastKey, c.lastKey) << c.key;
        EXPECT_EQ(e.text, "4") << c.key;
        // The key after it is left for the caller, so an extended key was
        // read whole.
        EXPECT_EQ(keyRead(), '9') << c.key;
    }
}

TEST(LineEdit, EditingKeysNeverEndIt) {
    for (const char* key : {"HOME", "END", "LEFT", "RIGHT", "INS", "DEL"}) {
        TestMachine pc;
        Edit e = edit(pc, "", 3, digits, std::string("key ") + key + " ENTER\n");
        EXPECT_FALSE(e.run.scriptRanOut) << key;
        // These keys are extended ones too, so a result of 13 shows that their scan codes were
        // used up inside the editor and that ENTER ended it.
        EXPECT_EQ(e.lastKey, 13) << key;
    }
}

TEST(LineEdit, CursorShapeShowsTheMode) {
    struct Case {
        const char* name;
        const char* script;
        std::vector<CursorShape> shapes;  // as each key is waited for
        // clang-format off
    } cases[] = {
        {"overwrite at the start", "key ENTER", {CursorShape::normal}},
        {"Ins for insert", "key INS ENTER", {CursorShape::normal, CursorShape::solid}},
        {"Ins again for overwrite", "key INS INS ENTER",
         {CursorShape::normal, CursorShape::solid, CursorShape::normal}},
    };
    // clang-format on
    for (const auto& c : cases) {
        TestMachine pc;
        // The watch supplies the keys here and notes the cursor shape at each wait, so a key's
        // effect shows one entry later: INS is awaited with the normal cursor and ENTER with the
        // solid one.
        WaitWatch watch(c.script);
        // Hidden beforehand, so the normal shape at the first wait can only have been set by the
        // editor.
        consoleSetCursorShape(CursorShape::hidden);
        Edit e = edit(pc, "", 3, digits, "");
        EXPECT_FALSE(e.run.scriptRanOut) << c.name;
        EXPECT_EQ(watch.shapes, c.shapes) << c.name;
        EXPECT_EQ(console.cursorShape, CursorShape::hidden) << c.name;
    }
}

TEST(LineEdit, FieldIsClearedBeforeTheTextIsShown) {
    TestMachine pc;
    pc.fillScreenWithPattern();
    Edit e = edit(pc, "0", 3, digits, "checkpoint open\nkey ENTER\n");
    // Taken while the editor waits for its first key, so it shows the field as opened, before any
    // key has changed it.
    const ScreenCheckpoint* open = pc.scripted.checkpoint("open");
    ASSERT_NE(open, nullptr);
    const char shown[] = "0  ";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(open->cells[fieldRow - 1][fieldColumn - 1 + i][0], shown[i]) << "cell " << i;
        // 0x70 is colour 0 on background 7; the two cells after the "0" must have it as well, with
        // the pattern gone from them.
        EXPECT_EQ(open->cells[fieldRow - 1][fieldColumn - 1 + i][1], 0x70) << "cell " << i;
    }
    // Only the field was drawn.
    EXPECT_EQ(charAt(fieldColumn - 1, fieldRow), 'A' + (fieldRow - 1 + fieldColumn - 2) % 26);
    // The pattern's letter is 'A' plus the zero-based row and column, modulo 26: for column 10 in
    // row 7 that is 6 + 9 = 15, a 'P'.
    EXPECT_EQ(charAt(fieldColumn + 3, fieldRow), 'A' + (fieldRow - 1 + fieldColumn + 2) % 26);
}

TEST(LineEdit, ColoursComeBackAndTheCursorIsHidden) {
    TestMachine pc;
    int blocks = heapBlocksInUse();
    consoleSetForeground(14);
    consoleSetBackground(2);
    Edit e = edit(pc, "1", 3, digits, "key 2 ENTER\n");
    EXPECT_EQ(e.text, "2");
    // Background 2 and foreground 14 make 0x2E; the field's own 0x70 must not be left current.
    EXPECT_EQ(consoleAttribute(), 0x2E);
    EXPECT_EQ(console.cursorShape, CursorShape::hidden);
    EXPECT_EQ(heapBlocksInUse(), blocks);
}

// When the editor cannot get memory it gives up before drawing or reading a key and reports 27,
// the same code as ESC, so a caller sees a cancelled edit with the old text.
TEST(LineEdit, WithoutRoomToEditTheTextComesBackUnchanged) {
    struct Case {
        const char* name;
        void (*fail)();
    } cases[] = {
        {"first copy refused", [] { heapFailNext(1); }},
        {"both copies refused", [] { heapFailSize(4); }},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        int blocks = heapBlocksInUse();
        pc.fillScreenWithPattern();
        ScreenShot before = takeScreenShot();
        consoleSetAttribute(0x2E);
        // Armed last, so that nothing in the preparation above can use up the refusal.
        c.fail();
        Edit e = edit(pc, "42", 3, digits, "key 7 ENTER\n");
        EXPECT_FALSE(e.run.scriptRanOut) << c.name;
        EXPECT_EQ(e.text, "42") << c.name;
        EXPECT_EQ(e.lastKey, 27) << c.name;
        EXPECT_EQ(compareCells(before.cells, console.cells), "") << c.name;
        EXPECT_EQ(consoleAttribute(), 0x2E) << c.name;
        EXPECT_EQ(heapBlocksInUse(), blocks) << c.name;
        // No key was taken.
        EXPECT_EQ(keyRead(), '7') << c.name;
    }
}
