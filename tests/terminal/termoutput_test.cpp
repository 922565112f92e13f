// The renderer: what it sends makes the terminal show the frame, and it
// sends only what changed.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/codepage.h"
#include "platform/terminal/termoutput.h"
#include "vtscreen.h"

namespace {

// 16 text colours at each depth, as the DAC might give them.
void coloursFor(ColourDepth depth, uint32_t colours[16]) {
    for (int c = 0; c < 16; c++) {
        switch (depth) {
        // The channels differ by one, so swapped channels would show in the bytes, and no sum
        // carries into the next channel: colour 1 is 0x131211 (19, 18, 17) and colour 15 is
        // 0xF3F2F1 (243, 242, 241).
        case ColourDepth::trueColour: colours[c] = 0x101010u * static_cast<uint32_t>(c) + 0x030201u; break;
        // Each index lies beyond the first 16 entries, so it can't be mistaken for a plain colour
        // number: colour 1 gives 29 and colour 15 gives 211.
        case ColourDepth::palette256: colours[c] = 16u + 13u * static_cast<uint32_t>(c); break;
        case ColourDepth::standard16:
        case ColourDepth::terminalPalette: colours[c] = static_cast<uint32_t>(c); break;
        }
    }
}

// Each cell is a glyph byte followed by its attribute, with the background in the high half and
// the foreground in the low half. The cells have no initial value, so they must be filled before
// they are read. The cursor counts from 1.
struct Picture {
    uint8_t cells[screenRows][screenColumns][2];
    int cursorColumn = 1, cursorRow = 1;
    CursorShape shape = CursorShape::hidden;
};

Picture blankPicture(uint8_t attribute = 0x07) {
    Picture p;
    for (auto& row : p.cells)
        for (auto& cell : row) {
            cell[0] = ' ';
            cell[1] = attribute;
        }
    return p;
}

// Column and row count from 1 while the array counts from 0, so (1, 3) lands in cells[2][0].
// Nothing clips the text: it must end within its row.
void put(Picture& p, int column, int row, const char* text, uint8_t attribute) {
    for (int i = 0; text[i]; i++) {
        p.cells[row - 1][column - 1 + i][0] = static_cast<uint8_t>(text[i]);
        p.cells[row - 1][column - 1 + i][1] = attribute;
    }
}

Frame frameOf(const Picture& p, ColourDepth depth) {
    uint32_t colours[16];
    coloursFor(depth, colours);
    Frame f;
    for (int r = 0; r < screenRows; r++)
        for (int c = 0; c < screenColumns; c++) f.cells[r][c] = frameCell(p.cells[r][c][0], p.cells[r][c][1], colours);
    f.cursorVisible = p.shape != CursorShape::hidden;
    f.cursorColumn = p.cursorColumn;
    f.cursorRow = p.cursorRow;
    f.cursorShape = p.shape;
    return f;
}

// The first cells where the test terminal differs from the frame, as text.
std::string differences(VtScreen& vt, const Frame& frame) {
    std::string report;
    int shown = 0;
    for (int r = 0; r < screenRows; r++)
        for (int c = 0; c < screenColumns; c++) {
            const FrameCell& want = frame.cells[r][c];
            VtCell& got = vtCell(vt, r, c);
            // The frame's glyph is a code page 437 byte and the terminal's a Unicode code point,
            // so the byte is converted before comparing. A wanted colour of anyColour matches
            // whatever the terminal holds.
            bool same = got.codePoint == cp437ToUnicode(static_cast<uint8_t>(want.glyph)) &&
                        (want.foreground == anyColour || got.foreground == want.foreground) &&
                        (want.background == anyColour || got.background == want.background);
            // The counter moves only on a mismatch, so a wholly wrong screen yields five lines
            // instead of 2000.
            if (!same && shown++ < 5) {
                char line[160];
                std::snprintf(line, sizeof line, "cell (%d,%d): want U+%04X %x/%x, got U+%04X %x/%x\n", c + 1, r + 1,
                              cp437ToUnicode(static_cast<uint8_t>(want.glyph)), want.foreground, want.background,
                              got.codePoint, got.foreground, got.background);
                report += line;
            }
        }
    // The frame counts the cursor from 1 and the terminal from 0. A hidden cursor's position is
    // not compared, as nobody can see it.
    if (frame.cursorVisible && (vt.row != frame.cursorRow - 1 || vt.column != frame.cursorColumn - 1))
        report += "cursor misplaced\n";
    if (vt.cursorVisible != frame.cursorVisible) report += "cursor visibility\n";
    for (const std::string& f : vt.faults) report += "fault: " + f + "\n";
    // Without this, one faulty sequence would fail each later comparison too.
    vt.faults.clear();
    return report;
}

// Ties the renderer's state to the emulated terminal that receives its bytes. Both must go through
// the same output in the same order, or the renderer's record and the screen drift apart.
struct Terminal {
    TerminalScreen screen;
    VtScreen vt;
    std::string out;

    Terminal(ColourDepth depth, int columns) : vt(vtStart(columns, 30, depth)) {
        screenStart(screen, depth, columns);
        screenClear(screen, out);
        vtFeed(vt, out);
    }

    std::string send(const Frame& frame) {
        // Clearing first makes the returned bytes those of this frame alone, so a caller can check
        // that nothing was sent.
        out.clear();
        renderFrame(screen, frame, out);
        vtFeed(vt, out);
        return out;
    }
};

// Glyphs of an output, without the escape sequences.
std::string textOf(const std::string& out) {
    std::string text;
    for (size_t i = 0; i < out.size(); i++) {
        // Skips ESC and the byte after it, then the parameters below 0x40, and stops on the final
        // byte: in ESC[5;10H that is the H, which the loop's own increment passes.
        if (out[i] == '\x1b') {
            i++;
            while (i + 1 < out.size() && (static_cast<unsigned char>(out[i + 1]) < 0x40 || out[i + 1] == '[')) i++;
            i++;
        } else if (static_cast<unsigned char>(out[i]) >= 0x20) {
            text += out[i];
        }
    }
    return text;
}

struct DepthWidth {
    const char* name;
    ColourDepth depth;
    int columns;
};

// clang-format off
const DepthWidth depthWidths[] = {
    {"trueColour80", ColourDepth::trueColour, 80},   {"palette256At80", ColourDepth::palette256, 80},
    {"standard16At80", ColourDepth::standard16, 80}, {"trueColour100", ColourDepth::trueColour, 100},
    {"palette256At132", ColourDepth::palette256, 132},
};
// clang-format on

class Render : public ::testing::TestWithParam<DepthWidth> {};

// Random pictures, changing a little or a lot from one to the next: after
// each frame the terminal shows exactly the frame, and sending the same
// frame again sends nothing.
TEST_P(Render, TerminalShowsEveryFrame) {
    const DepthWidth& p = GetParam();
    // One terminal serves all 300 steps, so an error in what the renderer remembers can show up in
    // a later picture.
    Terminal terminal(p.depth, p.columns);
    // The fixed seed repeats the same pictures on each run, so a reported step can be reproduced.
    std::mt19937 random(1995);
    Picture picture = blankPicture(0x17);
    const uint8_t glyphs[] = {' ', 'A', 'z', 0xCD, 0xBA, 0xDB, 0xFE, 0, 0xFF, 30, 31, 0xB1};
    for (int step = 0; step < 300; step++) {
        int kind = static_cast<int>(random() % 5);
        // Kinds 0 to 3 change 1, 20, 400 or 2000 randomly drawn cells. Draws can repeat, so even
        // 2000 need not touch the whole screen. Kind 4 takes the branch below and ignores this
        // value.
        int changes = kind == 0 ? 1 : kind == 1 ? 20 : kind == 2 ? 400 : 2000;
        if (kind == 4) {
            // A row or a rectangle cleared in one colour, as dialogs do.
            uint8_t attribute = static_cast<uint8_t>(random() & 0x7F);
            int top = static_cast<int>(random() % 25), left = static_cast<int>(random() % 80);
            for (int r = top; r < 25 && r < top + 6; r++)
                for (int c = left; c < 80; c++) {
                    picture.cells[r][c][0] = ' ';
                    picture.cells[r][c][1] = attribute;
                }
        } else {
            for (int i = 0; i < changes; i++) {
                auto& cell = picture.cells[random() % 25][random() % 80];
                cell[0] = glyphs[random() % sizeof glyphs];
                // The mask clears bit 7, so backgrounds stay within 0 to 7 while foregrounds use
                // all 16.
                cell[1] = static_cast<uint8_t>(random() & 0x7F);
            }
        }
        picture.shape = static_cast<CursorShape>(random() % 3);
        picture.cursorColumn = 1 + static_cast<int>(random() % 80);
        picture.cursorRow = 1 + static_cast<int>(random() % 25);
        Frame frame = frameOf(picture, p.depth);
        terminal.send(frame);
        // ASSERT stops at the first wrong step, since later ones build on the same screen.
        ASSERT_EQ(differences(terminal.vt, frame), "") << "step " << step;
        ASSERT_EQ(terminal.send(frame), "") << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, Render, ::testing::ValuesIn(depthWidths),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChangeCase {
    const char* name;
    void (*change)(Picture&);
    const char* text;  // the glyphs that must be sent, and no others
};

// clang-format off
const ChangeCase changeCases[] = {
    {"oneCell", [](Picture& p) { p.cells[9][4][0] = 'X'; }, "X"},
    {"aWord", [](Picture& p) { put(p, 30, 12, "Hello", 0x1E); }, "Hello"},
    {"colourOfALetter", [](Picture& p) { p.cells[2][2][1] = 0x1C; }, "M"},
    {"foregroundOfABlank", [](Picture& p) { p.cells[20][20][1] = 0x1F; }, ""},
    {"backgroundOfAFullBlock", [](Picture& p) { p.cells[5][70][1] = 0x4B; }, ""},
    {"blankForNull", [](Picture& p) { p.cells[20][21][0] = 0; }, ""},
    {"twoCellsApart", [](Picture& p) { p.cells[0][0][0] = 'a'; p.cells[24][79][0] = 'b'; }, "ab"},
};
// clang-format on

class Change : public ::testing::TestWithParam<ChangeCase> {};

// At each depth the first picture is sent and its bytes ignored; the case then changes a copy, and
// the bytes of the second send are checked.
TEST_P(Change, SendsOnlyTheChangedCells) {
    Picture before = blankPicture(0x17);
    // The third M stands in cells[2][2], where colourOfALetter changes the foreground. That is
    // visible, so one M is sent again.
    put(before, 1, 3, "MMM", 0x1B);
    // A full block hides its background. Going from 0x1B to 0x4B alters only the background half,
    // so backgroundOfAFullBlock expects no glyph.
    before.cells[5][70][0] = 0xDB;
    before.cells[5][70][1] = 0x1B;
    for (ColourDepth depth : {ColourDepth::trueColour, ColourDepth::palette256, ColourDepth::standard16}) {
        Terminal terminal(depth, 80);
        terminal.send(frameOf(before, depth));
        Picture after = before;
        GetParam().change(after);
        Frame frame = frameOf(after, depth);
        // textOf drops cursor moves and colour changes, so this checks glyphs only; the comparison
        // after it confirms that the change reached the right cell.
        EXPECT_EQ(textOf(terminal.send(frame)), GetParam().text);
        EXPECT_EQ(differences(terminal.vt, frame), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, Change, ::testing::ValuesIn(changeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SequenceCase {
    const char* name;
    ColourDepth depth;
    bool boldForBright;
    const char* expected;
};

// White on blue, grey, light red, light blue, blue, at each depth, on a
// blank terminal. The Linux console takes bright as bold and keeps it.
// clang-format off
const SequenceCase sequenceCases[] = {
    {"trueColour", ColourDepth::trueColour, false,
     "\x1b[38;2;243;242;241;48;2;19;18;17mW\x1b[38;2;115;114;113mg\x1b[38;2;195;194;193mr\x1b[38;2;147;146;145mb"
     "\x1b[38;2;19;18;17md"},
    {"palette256", ColourDepth::palette256, false,
     "\x1b[38;5;211;48;5;29mW\x1b[38;5;107mg\x1b[38;5;172mr\x1b[38;5;133mb\x1b[38;5;29md"},
    {"standard16", ColourDepth::standard16, false, "\x1b[97;41mW\x1b[37mg\x1b[94mr\x1b[91mb\x1b[31md"},
    {"terminalPalette", ColourDepth::terminalPalette, false, "\x1b[97;41mW\x1b[37mg\x1b[94mr\x1b[91mb\x1b[31md"},
    {"linuxConsole16", ColourDepth::standard16, true,
     "\x1b[1;37;41mW\x1b[22;37mg\x1b[1;34mr\x1b[31mb\x1b[22;31md"},
    {"linuxConsolePalette", ColourDepth::terminalPalette, true,
     "\x1b[1;37;41mW\x1b[22;37mg\x1b[1;34mr\x1b[31mb\x1b[22;31md"},
};
// clang-format on

class Sequence : public ::testing::TestWithParam<SequenceCase> {};

// Compares exact bytes, which fixes what may be left out of a colour change. The five cells share
// background 1, so it is sent once with the W and only the foreground changes afterwards.
TEST_P(Sequence, ColoursAtTheTerminalsDepth) {
    const SequenceCase& c = GetParam();
    TerminalScreen screen;
    screenStart(screen, c.depth, 80);
    screen.boldForBright = c.boldForBright;
    std::string out;
    screenClear(screen, out);
    uint32_t colours[16];
    coloursFor(c.depth, colours);
    Frame frame{};
    // The frame and the renderer's record are made to agree on all cells but the five set below,
    // so no other cell adds bytes.
    for (auto& row : frame.cells)
        for (auto& cell : row) cell = {' ', anyColour, anyColour};
    // Cells the terminal already shows blank in the default colours.
    for (auto& row : screen.shown)
        for (auto& cell : row) cell = {' ', anyColour, anyColour};
    frame.cells[0][0] = frameCell('W', 0x1F, colours);
    frame.cells[0][1] = frameCell('g', 0x17, colours);
    frame.cells[0][2] = frameCell('r', 0x1C, colours);
    // With bold for bright, colour 9 follows colour 12: bold is already on, so 31 is enough. The d
    // after it has dark colour 1 and needs 22 to end bold.
    frame.cells[0][3] = frameCell('b', 0x19, colours);
    frame.cells[0][4] = frameCell('d', 0x11, colours);
    out.clear();
    renderFrame(screen, frame, out);
    EXPECT_EQ(out, std::string(c.expected) + "\x1b[?25l");
}

INSTANTIATE_TEST_SUITE_P(Depths, Sequence, ::testing::ValuesIn(sequenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Render, CursorFollowsShapeAndPosition) {
    Terminal terminal(ColourDepth::palette256, 80);
    // Recognisable texts show where the shape sequences go in the output, so this test compares
    // bytes and not the emulated screen.
    terminal.screen.normalCursor = "<normal>";
    terminal.screen.solidCursor = "<solid>";
    Picture p = blankPicture();
    p.shape = CursorShape::normal;
    p.cursorColumn = 10;
    p.cursorRow = 5;
    std::string first = terminal.send(frameOf(p, ColourDepth::palette256));
    // A search, as the first frame also carries cells. The order is position (row 5, then column
    // 10), shape, then show.
    EXPECT_NE(first.find("\x1b[5;10H<normal>\x1b[?25h"), std::string::npos);
    p.shape = CursorShape::solid;
    // The cursor is already visible and in place, so the shape goes out alone.
    EXPECT_EQ(terminal.send(frameOf(p, ColourDepth::palette256)), "<solid>");
    p.shape = CursorShape::hidden;
    EXPECT_EQ(terminal.send(frameOf(p, ColourDepth::palette256)), "\x1b[?25l");
    EXPECT_EQ(terminal.send(frameOf(p, ColourDepth::palette256)), "");
}

}  // namespace
