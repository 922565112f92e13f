/*
 * Reads the first byte of each cell as a code page 437 character and joins them into UTF-8 text;
 * the row argument counts from 1.
 */
#include <string>

#include "platform/codepage.h"
#include "platform/scripted/scripted_backend.h"

std::string cp437ToUtf8(uint8_t c) { return cp437Glyph(c); }

std::string screenRowText(const uint8_t cells[screenRows][screenColumns][2], int row) {
    std::string line;
    for (int c = 0; c < screenColumns; ++c) line += cp437ToUtf8(cells[row - 1][c][0]);
    return line;
}

std::string screenText(const uint8_t cells[screenRows][screenColumns][2]) {
    std::string text;
    for (int r = 1; r <= screenRows; ++r) text += screenRowText(cells, r) + "\n";
    return text;
}
