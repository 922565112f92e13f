/*
 * Draws through the console layer onto a simulated screen, then reads characters, attributes and
 * the cursor back. Each test builds a TestMachine before its first console call, then sets the
 * window, colour or cursor position that later calls depend on. Moves and the cursor getters count
 * from 1 at the window's corner, while the fields of the console global hold screen positions.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/console.h"
#include "tests/support/machine.h"

TEST(Console, WriteWrapsAtTheWindowEdgeAndScrollsTheWindowOnly) {
    TestMachine pc;
    consoleSetWindow(10, 5, 14, 6);  // 5 x 2 cells
    consoleSetAttribute(0x1E);
    consoleWrite("ABCDEFGHIJK");
    // Two lines of five; the third line scrolled the window once.
    EXPECT_EQ(screenCells(10, 5, 5), "FGHIJ");
    EXPECT_EQ(screenCells(10, 6, 5), "K    ");
    EXPECT_EQ(attrAt(11, 6), 0x1E);  // the scrolled-in line takes the current colours
    EXPECT_EQ(charAt(9, 5), ' ');
    EXPECT_EQ(charAt(15, 5), ' ');
    // K landed in the window's first column of its second row, so the cursor is at 2, 2 here and
    // at 11, 6 on the screen.
    EXPECT_EQ(consoleCursorColumn(), 2);
    EXPECT_EQ(consoleCursorRow(), 2);
}

TEST(Console, MovesOutsideTheWindowAreIgnored) {
    TestMachine pc;
    consoleSetWindow(10, 5, 20, 8);
    consoleMoveTo(3, 2);
    // Window corner plus the move less one: 10 + 3 - 1 = 12 and 5 + 2 - 1 = 6.
    EXPECT_EQ(console.cursorColumn, 12);
    EXPECT_EQ(console.cursorRow, 6);
    consoleMoveTo(12, 1);  // column 21 is outside
    consoleMoveTo(1, 5);   // row 9 is outside
    // Columns start at 1, so 0 is outside as well. A refused move leaves both coordinates alone
    // rather than clamping one.
    consoleMoveTo(0, 1);
    EXPECT_EQ(console.cursorColumn, 12);
    EXPECT_EQ(console.cursorRow, 6);
    consoleWholeScreen();
    consoleMoveTo(80, 25);
    EXPECT_EQ(console.cursorColumn, 80);
    consoleMoveTo(81, 25);
    EXPECT_EQ(console.cursorColumn, 80);
}

TEST(Console, InsertAndDeleteLineMoveOnlyTheWindowsLines) {
    TestMachine pc;
    for (int r = 1; r <= 5; ++r) {
        consoleMoveTo(1, r);
        consoleWrite(std::string(10, static_cast<char>('0' + r)).c_str());
    }
    consoleSetWindow(3, 2, 6, 4);
    consoleSetAttribute(0x17);
    // Columns 3 to 6 of rows 2 to 4 slide down one row. The four 4s that stood in the window's
    // last row are lost, and row 5 is untouched.
    consoleInsertLine();  // at the window's first row
    EXPECT_EQ(screenRow(2).substr(0, 10), "22    2222");
    EXPECT_EQ(screenRow(3).substr(0, 10), "3322223333");
    EXPECT_EQ(screenRow(4).substr(0, 10), "4433334444");
    EXPECT_EQ(screenRow(5).substr(0, 10), "5555555555");
    EXPECT_EQ(attrAt(3, 2), 0x17);
    consoleMoveTo(1, 1);
    // The first delete undoes the insert except for the lost 4s; the second brings the 3s up to
    // row 2 and leaves two blank rows below.
    consoleDeleteLine();
    consoleDeleteLine();
    EXPECT_EQ(screenRow(2).substr(0, 10), "2233332222");
    EXPECT_EQ(screenRow(3).substr(0, 10), "33    3333");
    EXPECT_EQ(screenRow(4).substr(0, 10), "44    4444");
}

TEST(Console, SavedRectangleComesBackExactly) {
    TestMachine pc;
    pc.fillScreenWithPattern();
    ScreenShot before = takeScreenShot();
    // Five columns by three rows, with a character byte and an attribute byte for each cell.
    uint8_t buffer[5 * 3 * 2];
    consoleSaveRect(25, 10, 29, 12, buffer);
    consoleSetAttribute(0x4F);
    consoleClear();
    consoleRestoreRect(25, 10, 29, 12, buffer);
    for (int r = 10; r <= 12; ++r)
        for (int c = 25; c <= 29; ++c) {
            EXPECT_EQ(charAt(c, r), before.cells[r - 1][c - 1][0]);
            EXPECT_EQ(attrAt(c, r), before.cells[r - 1][c - 1][1]);
        }
    EXPECT_EQ(charAt(24, 10), ' ');
    EXPECT_EQ(attrAt(24, 10), 0x4F);
}

TEST(Console, ColoursKeepTheirBits) {
    TestMachine pc;
    consoleSetAttribute(0x07);
    consoleSetForeground(14);
    // 9 & 7 is 1, which gives 0x10 in the high half; with foreground 14 the attribute is 0x1E.
    consoleSetBackground(9);  // only the low three bits count
    EXPECT_EQ(consoleAttribute(), 0x1E);
    consoleSetForeground(0x1F);
    EXPECT_EQ(consoleAttribute(), 0x1F);
}

TEST(Console, TtyOutputKeepsAttributesAndScrollsTheWholeScreen) {
    TestMachine pc;
    consoleMoveTo(1, 25);
    consoleSetAttribute(0x4E);
    consoleWriteChar('x');
    consoleMoveTo(1, 25);
    // Cleared after the drawing above, so the last check sees the effect of consoleTtyWrite alone.
    console.drawn = false;
    // "ab" overwrites the x in row 25 and keeps its 0x4E. The newline then scrolls that row up to
    // 24, and "cd" starts at column 1 of a fresh line in 0x07.
    consoleTtyWrite("ab\ncd", 5);
    EXPECT_EQ(screenCells(1, 24, 2), "ab");
    EXPECT_EQ(attrAt(1, 24), 0x4E);  // the cell kept its colours
    EXPECT_EQ(screenCells(1, 25, 2), "cd");
    EXPECT_EQ(attrAt(1, 25), 0x07);
    EXPECT_FALSE(console.drawn);  // a backend can tell text output from drawing
}
