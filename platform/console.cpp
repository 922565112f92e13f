/*
 * Keeps the screen of a virtual PC in one global ConsoleState. Two ways of writing share its cells
 * and cursor: window output, which goes through consoleWriteChar and stays inside the current
 * window, and TTY output, which ignores the window and uses the whole screen. The cursor is stored
 * as an absolute position, and window coordinates are converted on the way in and out. Drawing
 * raises a version count, which the display code compares to decide whether a new frame is needed.
 */
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/stdout.h"
#include "platform/text.h"

ConsoleState console;

void consoleResetState() {
    for (auto& row : console.cells)
        for (auto& cell : row) {
            cell[0] = ' ';
            cell[1] = 0x07;
        }
    console.cursorColumn = 1;
    console.cursorRow = 1;
    console.windowLeft = 1;
    console.windowTop = 1;
    console.windowRight = screenColumns;
    console.windowBottom = screenRows;
    console.attribute = 0x07;
    console.cursorShape = CursorShape::normal;
    console.directVideo = false;
    console.drawn = false;
    // The count starts again here, and displayBehind compares only counts, so a display already in
    // use needs displayResetState too, which forces a whole frame.
    console.version = 0;
}

static void touch() {
    console.drawn = true;
    ++console.version;
}

// Window coordinates become absolute first: in a window starting at column 10, column 1 gives 10 +
// 1 - 1 = 10. Only the version rises, not the drawn flag, as no cell changes.
void consoleMoveTo(int column, int row) {
    int absColumn = console.windowLeft + column - 1;
    int absRow = console.windowTop + row - 1;
    if (absColumn < console.windowLeft || absColumn > console.windowRight) return;
    if (absRow < console.windowTop || absRow > console.windowBottom) return;
    console.cursorColumn = absColumn;
    console.cursorRow = absRow;
    ++console.version;
}

int consoleCursorColumn() { return console.cursorColumn - console.windowLeft + 1; }
int consoleCursorRow() { return console.cursorRow - console.windowTop + 1; }

static void fillLine(int row, int left, int right, uint8_t attribute) {
    for (int c = left; c <= right; ++c) {
        console.cells[row - 1][c - 1][0] = ' ';
        console.cells[row - 1][c - 1][1] = attribute;
    }
}

// Moves rows first..last of the columns left..right up by one and blanks
// the last row.
static void scrollUp(int left, int top, int right, int bottom, uint8_t attribute) {
    // Goes from top to bottom, so each row is copied before it is overwritten; in a one-row area
    // the row is just blanked.
    for (int r = top; r < bottom; ++r)
        std::memcpy(&console.cells[r - 1][left - 1], &console.cells[r][left - 1], (right - left + 1) * 2);
    fillLine(bottom, left, right, attribute);
}

static void scrollDown(int left, int top, int right, int bottom, uint8_t attribute) {
    // Goes from bottom to top, the reverse of scrollUp: starting at the top would copy the first
    // row over all the others.
    for (int r = bottom; r > top; --r)
        std::memcpy(&console.cells[r - 1][left - 1], &console.cells[r - 2][left - 1], (right - left + 1) * 2);
    fillLine(top, left, right, attribute);
}

void consoleWriteChar(uint8_t c) {
    // A cursor left outside the window by a window change starts at its corner.
    if (console.cursorColumn < console.windowLeft || console.cursorColumn > console.windowRight ||
        console.cursorRow < console.windowTop || console.cursorRow > console.windowBottom) {
        console.cursorColumn = console.windowLeft;
        console.cursorRow = console.windowTop;
    }
    console.cells[console.cursorRow - 1][console.cursorColumn - 1][0] = c;
    console.cells[console.cursorRow - 1][console.cursorColumn - 1][1] = console.attribute;
    // The wrap comes straight after the write, so a character put in the window's last cell
    // scrolls the window at once and the cursor stays inside it.
    if (++console.cursorColumn > console.windowRight) {
        console.cursorColumn = console.windowLeft;
        if (++console.cursorRow > console.windowBottom) {
            console.cursorRow = console.windowBottom;
            scrollUp(console.windowLeft, console.windowTop, console.windowRight, console.windowBottom,
                     console.attribute);
        }
    }
    touch();
}

void consoleWrite(const char* text) {
    for (const char* p = text; *p; ++p) consoleWriteChar(static_cast<uint8_t>(*p));
}

void consolePrintf(const char* format, ...) {
    va_list values;
    va_start(values, format);
    const std::string text = formatTextList(format, values);
    va_end(values);
    consoleWrite(text.c_str());
}

void consoleSetForeground(int colour) {
    // Keeps the high four bits: 0x17 with colour 14 becomes 0x1E.
    console.attribute = static_cast<uint8_t>((console.attribute & 0xF0) | (colour & 0x0F));
}

void consoleSetBackground(int colour) {
    // The mask 0x8F keeps the foreground and bit 7: 0x07 with colour 1 becomes 0x17, and colour 9
    // gives the same, since only three bits count.
    console.attribute = static_cast<uint8_t>((console.attribute & 0x8F) | ((colour & 0x07) << 4));
}

uint8_t consoleAttribute() { return console.attribute; }
void consoleSetAttribute(uint8_t attribute) { console.attribute = attribute; }

void consoleClear() {
    for (int r = console.windowTop; r <= console.windowBottom; ++r)
        fillLine(r, console.windowLeft, console.windowRight, console.attribute);
    console.cursorColumn = console.windowLeft;
    console.cursorRow = console.windowTop;
    stdoutNoteClear();
    touch();
}

// A rectangle that passes lies within the cells and has at least one column and one row, so the
// copies that rely on it stay inside the array.
static bool validRect(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= screenColumns && bottom <= screenRows && left <= right && top <= bottom;
}

// The buffer must hold two bytes for each cell, 4000 for the whole screen; a rejected rectangle
// leaves it untouched.
void consoleSaveRect(int left, int top, int right, int bottom, uint8_t* buffer) {
    if (!validRect(left, top, right, bottom)) return;
    int width = (right - left + 1) * 2;
    for (int r = top; r <= bottom; ++r, buffer += width) std::memcpy(buffer, &console.cells[r - 1][left - 1], width);
}

void consoleRestoreRect(int left, int top, int right, int bottom, const uint8_t* buffer) {
    if (!validRect(left, top, right, bottom)) return;
    int width = (right - left + 1) * 2;
    for (int r = top; r <= bottom; ++r, buffer += width) std::memcpy(&console.cells[r - 1][left - 1], buffer, width);
    touch();
}

void consoleSetCursorShape(CursorShape shape) {
    console.cursorShape = shape;
    ++console.version;
}

void consoleSetWindow(int left, int top, int right, int bottom) {
    if (!validRect(left, top, right, bottom)) return;
    console.windowLeft = left;
    console.windowTop = top;
    console.windowRight = right;
    console.windowBottom = bottom;
    console.cursorColumn = left;
    console.cursorRow = top;
}

void consoleWholeScreen() { consoleSetWindow(1, 1, screenColumns, screenRows); }

// Works from the cursor's row down, so the window's bottom row is lost and the rows above the
// cursor stay.
void consoleInsertLine() {
    scrollDown(console.windowLeft, console.cursorRow, console.windowRight, console.windowBottom, console.attribute);
    touch();
}

void consoleDeleteLine() {
    scrollUp(console.windowLeft, console.cursorRow, console.windowRight, console.windowBottom, console.attribute);
    touch();
}

void consoleSetDirectVideo(bool on) { console.directVideo = on; }

void consolePokeCell(int column, int row, uint8_t c, uint8_t attribute) {
    if (column < 1 || column > screenColumns || row < 1 || row > screenRows) return;
    console.cells[row - 1][column - 1][0] = c;
    console.cells[row - 1][column - 1][1] = attribute;
    touch();
}

static void ttyNewLine() {
    if (++console.cursorRow > screenRows) {
        console.cursorRow = screenRows;
        scrollUp(1, 1, screenColumns, screenRows, 0x07);
    }
}

// Shares the cursor with window output but may take it outside the window; consoleWriteChar then
// starts again at the window's corner.
void consoleTtyWrite(const char* text, int length) {
    for (int i = 0; i < length; ++i) {
        uint8_t c = static_cast<uint8_t>(text[i]);
        switch (c) {
        case '\n':
            // Standard output in text mode turns LF into CR LF.
            console.cursorColumn = 1;
            ttyNewLine();
            break;
        case '\r': console.cursorColumn = 1; break;
        case '\b':
            if (console.cursorColumn > 1) --console.cursorColumn;
            break;
        case '\a': break;
        // Writes at least one space, up to the next tab stop: from column 3 to column 9, since (9
        // - 1) % 8 is 0. Near the right edge the wrap to column 1 ends the loop.
        case '\t': do { consoleTtyWrite(" ", 1);
            } while ((console.cursorColumn - 1) % 8 != 0 && console.cursorColumn != 1);
            break;
        default:
            console.cells[console.cursorRow - 1][console.cursorColumn - 1][0] = c;
            if (++console.cursorColumn > screenColumns) {
                console.cursorColumn = 1;
                ttyNewLine();
            }
        }
    }
    ++console.version;
}
