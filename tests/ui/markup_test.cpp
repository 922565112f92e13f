/*
 * Checks the text and box drawing by reading the cells and colours left on the live console. In
 * markup a number between tildes switches the foreground and takes no cell itself; centred text,
 * by contrast, is printed as it stands. Boxes are given as left, top, right and bottom, and their
 * shadow falls one column to the right and one row below.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "tests/support/machine.h"
#include "ui/markup.h"

TEST(Markup, ColoursSwitchAtMarkers) {
    struct Case {
        const char* name;
        int dim, dimColour;
        // One colour for each visible cell: three for "( )", one for the S, twelve for the rest.
        // Dimming still removes the markers but ignores their colours.
        int colours[16];
    } cases[] = {
        {"own colours", 0, 0, {8, 8, 8, 14, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"dimmed", 1, 8, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        consoleSetBackground(1);
        drawMarkup(3, 7, "~8~( )~14~S~7~ingle Player", c.dim, c.dimColour);
        EXPECT_EQ(screenCells(3, 7, 16), "( )Single Player") << c.name;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(attrAt(3 + i, 7), 0x10 | c.colours[i]) << c.name << " cell " << i;
        EXPECT_EQ(charAt(19, 7), ' ');
    }
}

// A marker holds at most four characters between its tildes; anything longer or unclosed is drawn
// as text. Until the first marker the colour is dimColour, even with dim at 0. In "~3~a~~b" the a
// gets 3, and the empty marker reads as 0 for the b.
TEST(Markup, EdgesOfTheScan) {
    struct Case {
        const char* name;
        const char* text;
        int dim, dimColour;
        const char* shown;
        int firstColour;  // colour of the first cell drawn
        int colourAfter;  // the foreground left current
    } cases[] = {
        {"ends with a marker", "~14~", 0, 0, "", -1, 14},
        {"no markers uses the dim colour", "plain", 0, 5, "plain", 5, 5},
        {"no markers dimmed", "plain", 1, 8, "plain", 8, 8},
        {"empty marker is colour 0", "~3~a~~b", 0, 0, "ab", 3, 0},
        {"unclosed marker is text", "12~34", 0, 7, "12~34", 7, 7},
        {"number of five is text", "~12345~x", 0, 7, "~12345~x", 7, 7},
        {"number of four is a marker", "~0012~x", 0, 7, "x", 12, 12},
        {"tilde at the end", "abc~", 0, 2, "abc~", 2, 2},
        {"sign and blanks read like a number", "~ +9~x", 0, 0, "x", 9, 9},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        drawMarkup(10, 5, c.text, c.dim, c.dimColour);
        std::string shown = c.shown;
        // Reads one cell more than expected, so that a leftover piece of a marker would show.
        EXPECT_EQ(screenCells(10, 5, static_cast<int>(shown.size()) + 1), shown + " ") << c.name;
        // -1 marks the row that draws nothing and so has no first cell to look at.
        if (c.firstColour >= 0) {
            EXPECT_EQ(attrAt(10, 5) & 15, c.firstColour) << c.name;
        }
        EXPECT_EQ(consoleAttribute() & 15, c.colourAfter) << c.name;
    }
}

// The column is 40 less half the length, the half rounded down: 21 characters give 40 - 10 = 30.
// Tildes are counted and printed here, so "~7~x" has length 4 and starts at 38.
TEST(Markup, CentredTextRoundsTheHalfDown) {
    struct Case {
        const char* text;
        int column;
    } cases[] = {{"Press any key...", 32}, {"Can't open modem.num!", 30}, {"WAD level conflict!", 31}, {"~7~x", 38}};
    for (const auto& c : cases) {
        TestMachine pc;
        printCentered(11, c.text);
        EXPECT_EQ(screenCells(c.column, 11, static_cast<int>(std::string(c.text).size())), c.text);
        EXPECT_EQ(charAt(c.column - 1, 11), ' ') << c.text;
    }
}

TEST(Box, FrameInteriorAndShadow) {
    TestMachine pc;
    pc.fillScreenWithPattern();
    drawBox({5, 5, 26, 8}, 7, 1);
    // The codes are the double-line characters of code page 437: 201, 187, 200 and 188 are the
    // corners, 205 the horizontal and 186 the vertical line.
    EXPECT_EQ(charAt(5, 5), 201);
    EXPECT_EQ(charAt(26, 5), 187);
    EXPECT_EQ(charAt(5, 8), 200);
    EXPECT_EQ(charAt(26, 8), 188);
    EXPECT_EQ(charAt(6, 5), 205);
    EXPECT_EQ(charAt(25, 8), 205);
    EXPECT_EQ(charAt(5, 6), 186);
    EXPECT_EQ(charAt(26, 7), 186);
    EXPECT_EQ(charAt(6, 6), ' ');
    EXPECT_EQ(attrAt(6, 6), 0x17);
    EXPECT_EQ(attrAt(5, 5), 0x17);
    // Shadow: column 27 rows 6-8 and row 9 columns 6-27, blanks on black.
    for (int r = 6; r <= 8; ++r) {
        EXPECT_EQ(charAt(27, r), ' ');
        EXPECT_EQ(attrAt(27, r), 0x07);
    }
    for (int c = 6; c <= 27; ++c) {
        EXPECT_EQ(charAt(c, 9), ' ');
        EXPECT_EQ(attrAt(c, 9), 0x07);
    }
    // Cells next to the shadow are untouched.
    EXPECT_NE(charAt(27, 5), ' ');
    EXPECT_NE(charAt(5, 9), ' ');
    EXPECT_NE(charAt(28, 6), ' ');
    // The box's own colours stay current although the shadow is drawn in others, so text can be
    // printed into the box directly.
    EXPECT_EQ(consoleAttribute(), 0x17);
}

TEST(Box, NarrowBoxes) {
    TestMachine pc;
    // Two columns leave no interior: the right edge follows the left at once, and the third cell
    // of row 11 is already shadow.
    drawBox({10, 10, 11, 13}, 15, 1);
    EXPECT_EQ(screenCells(10, 10, 2), "╔╗");
    EXPECT_EQ(screenCells(10, 11, 3), "║║ ");
    EXPECT_EQ(screenCells(10, 13, 2), "╚╝");
    drawBox({30, 10, 40, 11}, 15, 1);
    EXPECT_EQ(screenCells(30, 11, 11), "╚═════════╝");
    // The shadow keeps the box's foreground on black: 15 gives 0x0F, as 7 gave 0x07 above.
    EXPECT_EQ(attrAt(41, 11), 0x0F);
    EXPECT_EQ(attrAt(31, 12), 0x0F);
}

TEST(Box, ShadowOffTheScreenIsNotDrawn) {
    TestMachine pc;
    pc.fillScreenWithPattern();
    ScreenShot before = takeScreenShot();
    // The shadow would lie in column 81 and row 26, both outside the 80 by 25 screen.
    drawBox({70, 22, 80, 25}, 7, 1);
    EXPECT_EQ(charAt(80, 25), 188);
    EXPECT_EQ(charAt(1, 1), before.cells[0][0][0]);  // nothing scrolled or wrapped
    // Pattern letters step by one from row to row, so a scroll of one line would turn this 'M'
    // into an 'N'.
    EXPECT_EQ(charAt(69, 23), before.cells[22][68][0]);
}
