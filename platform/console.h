// The text console of the virtual PC: VGA text mode 3, 80x25 cells of a
// code page 437 character and an attribute (background in bits 4-6,
// foreground in bits 0-3). Columns and rows are 1-based.
#pragma once
#include <cstdint>

constexpr int screenColumns = 80;
constexpr int screenRows = 25;

enum class CursorShape { hidden, solid, normal };

struct ConsoleState {
    uint8_t cells[screenRows][screenColumns][2];           // [row][column] {char, attr}
    int cursorColumn;                                      // absolute, 1-based
    int cursorRow;                                         // absolute, 1-based
    int windowLeft, windowTop, windowRight, windowBottom;  // absolute, inclusive
    uint8_t attribute;
    CursorShape cursorShape;
    bool directVideo;
    // Set by every drawing operation (not by TTY output of standard output);
    // the terminal backend switches to console mode when it sees it.
    bool drawn;
    // Raised on every change of a cell, the cursor or its shape.
    uint64_t version;
};

extern ConsoleState console;

// Puts the console in its power-on state: blank cells in 7 on 0, cursor at
// the top left, whole-screen window, normal cursor.
void consoleResetState();

// Cursor moves count from the window's top-left cell; a position outside
// the window is ignored.
void consoleMoveTo(int column, int row);
int consoleCursorColumn();  // relative to the window
int consoleCursorRow();     // relative to the window

// Writes at the cursor in the current colours, advancing one cell per
// character, wrapping at the window's right edge and scrolling the window up
// when the cursor passes its last cell. Every byte is a glyph.
void consoleWriteChar(uint8_t c);
void consoleWrite(const char* text);
void consolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void consoleSetForeground(int colour);  // 0-15
void consoleSetBackground(int colour);  // 0-7, low three bits
uint8_t consoleAttribute();
void consoleSetAttribute(uint8_t attribute);

// Clears the window in the current colours and homes the cursor.
void consoleClear();

// Copies a rectangle (absolute cells, inclusive) to or from memory, two bytes
// a cell (character, attribute), row by row.
void consoleSaveRect(int left, int top, int right, int bottom, uint8_t* buffer);
void consoleRestoreRect(int left, int top, int right, int bottom, const uint8_t* buffer);

void consoleSetCursorShape(CursorShape shape);

// Restricts output to a rectangle (absolute, inclusive); coordinates then
// count from its top-left cell. consoleWholeScreen gives the screen back.
void consoleSetWindow(int left, int top, int right, int bottom);
void consoleWholeScreen();

// Inserts a blank line at the cursor's row of the window, or deletes that
// row; the lines below move, and the new line is blank in the current colours.
void consoleInsertLine();
void consoleDeleteLine();

void consoleSetDirectVideo(bool on);

// Writes one cell straight into video memory (absolute position), without
// moving the cursor or scrolling.
void consolePokeCell(int column, int row, uint8_t c, uint8_t attribute);

// TTY output, as DOS writes standard output to the screen: on the whole
// screen at the cursor, keeping each cell's attribute; CR, LF, BS, TAB and
// BEL act as controls; scrolling brings in lines of 7 on 0.
void consoleTtyWrite(const char* text, int length);

// Test helpers: the character or attribute of an absolute cell.
inline uint8_t consoleCharAt(int column, int row) { return console.cells[row - 1][column - 1][0]; }
inline uint8_t consoleAttrAt(int column, int row) { return console.cells[row - 1][column - 1][1]; }
