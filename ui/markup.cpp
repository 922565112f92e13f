#include "ui/markup.h"

#include <cstdlib>
#include <cstring>

#include "platform/console.h"

// A marker is "~", at most four characters of colour number, and a closing
// "~". Text from the user's files can hold a "~" that opens no such marker:
// it is drawn as a character, so the scan never reads past the text.
static int markerLength(const char* at) {
    for (int i = 1; i <= 5; ++i) {
        if (at[i] == 0) return 0;
        if (at[i] == '~') return i + 1;
    }
    return 0;
}

void drawMarkup(int column, int row, const char* text, bool dim, int dimColour) {
    consoleSetForeground(dimColour);
    consoleMoveTo(column, row);
    for (const char* p = text; *p;) {
        int length = *p == '~' ? markerLength(p) : 0;
        if (length == 0) {
            consoleWriteChar(static_cast<uint8_t>(*p++));
            continue;
        }
        char number[5] = {0};
        std::memcpy(number, p + 1, length - 2);
        consoleSetForeground(dim ? dimColour : std::atoi(number));
        p += length;
    }
}

void printCentered(int row, const char* text) {
    int column = 40 - static_cast<int>(std::strlen(text)) / 2;
    consoleMoveTo(column, row);
    consoleWrite(text);
}

static void putAt(int column, int row, uint8_t c) {
    // A shadow cell off the screen is not drawn.
    if (column < 1 || column > screenColumns || row < 1 || row > screenRows) return;
    // The screen's last cell is set in place: writing it would scroll.
    if (column == screenColumns && row == screenRows) {
        consolePokeCell(column, row, c, consoleAttribute());
        return;
    }
    consoleMoveTo(column, row);
    consoleWriteChar(c);
}

void drawBox(const Rect& box, int frameColour, int fillColour) {
    const auto [left, top, right, bottom] = box;
    consoleSetForeground(frameColour);
    consoleSetBackground(fillColour);
    putAt(left, top, 201);
    putAt(right, top, 187);
    for (int column = left + 1; column <= right - 1; ++column) {
        putAt(column, top, 205);
        putAt(column, bottom, 205);
    }
    putAt(left, bottom, 200);
    putAt(right, bottom, 188);
    consoleSetBackground(0);
    putAt(right + 1, bottom, ' ');
    for (int row = top + 1; row <= bottom - 1; ++row) {
        consoleSetBackground(fillColour);
        putAt(left, row, 186);
        for (int column = left + 1; column <= right - 1; ++column) putAt(column, row, ' ');
        putAt(right, row, 186);
        consoleSetBackground(0);
        putAt(right + 1, row, ' ');
    }
    for (int column = left + 1; column <= right + 1; ++column) putAt(column, bottom + 1, ' ');
    consoleSetBackground(fillColour);
}
