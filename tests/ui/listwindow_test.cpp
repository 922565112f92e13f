// The scrolling list windows of the choosers.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "tests/support/checks.h"
#include "tests/support/machine.h"
#include "ui/listwindow.h"

namespace {

// Moving down drops the last line and blanks the first, so JKL goes; moving up drops ABC and
// blanks the last.
TEST(ScrollList, MovesTheRectangleByOneLine) {
    struct Case {
        const char* name;
        ScrollText direction;
        const char* rows;  // rows 2 to 5 of columns 2 to 4 afterwards
    } cases[] = {
        {"down", ScrollText::down, "   |ABC|DEF|GHI"},
        {"up", ScrollText::up, "DEF|GHI|JKL|   "},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        const char* lines[] = {"ABC", "DEF", "GHI", "JKL"};
        for (int i = 0; i < 4; ++i) {
            // Printed from column 1, the x and y land in columns 1 and 5, just outside the
            // rectangle's columns 2 to 4.
            consoleMoveTo(1, 2 + i);
            consolePrintf("x%sy", lines[i]);
        }
        consoleSetForeground(7);
        consoleSetBackground(1);
        scrollList(c.direction, {2, 2, 4, 5});
        std::string rows;
        for (int r = 2; r <= 5; ++r) rows += (r > 2 ? "|" : "") + screenCells(2, r, 3);
        EXPECT_EQ(rows, c.rows) << c.name;
        // Only the rectangle moves; the blank line takes the current colours.
        EXPECT_EQ(screenCells(1, 2, 1) + screenCells(5, 5, 1), "xy") << c.name;
        // The blank line is row 2 after a move down and row 5 after a move up; 7 on 1 gives 0x17.
        EXPECT_EQ(attrAt(3, c.direction == ScrollText::down ? 2 : 5), 0x17) << c.name;
        // The window must be the whole screen again, not the rectangle with its left edge 2 and
        // bottom 5.
        EXPECT_EQ(console.windowLeft, 1) << c.name;
        EXPECT_EQ(console.windowBottom, 25) << c.name;
    }
}

}  // namespace
