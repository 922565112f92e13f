// The test terminal.
#include "vtscreen.h"

#include <cstdio>

namespace {

// Any character that is not a digit ends a parameter, and an empty one becomes -1 to set it apart
// from a written 0: "5;10" gives {5, 10}, ";7" gives {-1, 7} and "" gives {-1}. The result
// therefore holds at least one entry.
std::vector<int> numbers(const std::string& parameters) {
    std::vector<int> result;
    int value = -1;
    for (char c : parameters) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
        } else {
            result.push_back(value);
            value = -1;
        }
    }
    result.push_back(value);
    return result;
}

// Missing, empty and zero parameters all take the fallback, so CSI 0 C moves one column just as
// CSI C does.
int arg(const std::vector<int>& n, size_t i, int fallback) { return i < n.size() && n[i] > 0 ? n[i] : fallback; }

int clampTo(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

void fault(VtScreen& vt, const std::string& what) { vt.faults.push_back(what); }

// Parameters apply from left to right, so a later one wins. A colour form that does not fit the
// terminal's depth is recorded as a fault but still set, and cells printed afterwards carry it.
void colour(VtScreen& vt, const std::vector<int>& n) {
    for (size_t i = 0; i < n.size(); i++) {
        // An empty parameter counts as 0, which makes a bare CSI m a full reset.
        int p = n[i] < 0 ? 0 : n[i];
        if (p == 0) {
            vt.foreground = vt.background = vtDefaultColour;
        } else if ((p == 38 || p == 48) && i + 1 < n.size()) {
            uint32_t value;
            if (n[i + 1] == 5 && i + 2 < n.size()) {
                if (vt.depth != ColourDepth::palette256) fault(vt, "256-colour sequence");
                value = static_cast<uint32_t>(n[i + 2]);
                // Passes the 5 and the index; the loop's own step passes the 38 or 48.
                i += 2;
            } else if (n[i + 1] == 2 && i + 4 < n.size()) {
                if (vt.depth != ColourDepth::trueColour) fault(vt, "24-bit sequence");
                // Packed as 0xRRGGBB: 38;2;215;174;0 gives 0xD7AE00.
                value = (static_cast<uint32_t>(n[i + 2]) << 16) | (static_cast<uint32_t>(n[i + 3]) << 8) |
                        static_cast<uint32_t>(n[i + 4]);
                i += 4;
            } else {
                // How many parameters belong to the bad form is unknown, so the rest of the
                // sequence is dropped with it.
                fault(vt, "bad extended colour");
                return;
            }
            (p == 38 ? vt.foreground : vt.background) = value;
        } else if (p >= 30 && p <= 37) {
            vt.foreground = static_cast<uint32_t>(p - 30);
        } else if (p >= 90 && p <= 97) {
            // The bright colours follow the eight plain ones: 91 becomes entry 9.
            vt.foreground = static_cast<uint32_t>(p - 90 + 8);
        } else if (p >= 40 && p <= 47) {
            vt.background = static_cast<uint32_t>(p - 40);
        } else if (p >= 100 && p <= 107) {
            vt.background = static_cast<uint32_t>(p - 100 + 8);
        } else {
            fault(vt, "SGR " + std::to_string(p));
        }
    }
}

// Blanks the columns from "from" up to but not including "to", cut off at the right edge. The
// blanks take the current background, so the colour set before an erase shows in the result.
void erase(VtScreen& vt, int row, int from, int to) {
    for (int c = from; c < to && c < vt.columns; c++) vtCell(vt, row, c) = {' ', vtDefaultColour, vt.background};
}

void csi(VtScreen& vt, const std::string& parameters, char final) {
    if (!parameters.empty() && parameters[0] == '?') {
        std::vector<int> n = numbers(parameters.substr(1));
        if (n.size() == 1 && n[0] == 25 && (final == 'h' || final == 'l')) vt.cursorVisible = final == 'h';
        else fault(vt, "private mode " + parameters + final);
        return;
    }
    if (!parameters.empty() && parameters.back() == ' ' && final == 'q') return;  // cursor shape
    std::vector<int> n = numbers(parameters);
    // Stays true only for cursor moves, which cancel a pending wrap; erases and colour changes
    // leave it waiting.
    bool move = true;
    switch (final) {
    case 'H':
        // The sequence counts from 1 and the grid from 0: "5;10" lands on row 4, column 9.
        vt.row = clampTo(arg(n, 0, 1) - 1, 0, vt.rows - 1);
        vt.column = clampTo(arg(n, 1, 1) - 1, 0, vt.columns - 1);
        break;
    case 'A': vt.row = clampTo(vt.row - arg(n, 0, 1), 0, vt.rows - 1); break;
    case 'B': vt.row = clampTo(vt.row + arg(n, 0, 1), 0, vt.rows - 1); break;
    case 'C': vt.column = clampTo(vt.column + arg(n, 0, 1), 0, vt.columns - 1); break;
    case 'D': vt.column = clampTo(vt.column - arg(n, 0, 1), 0, vt.columns - 1); break;
    case 'G': vt.column = clampTo(arg(n, 0, 1) - 1, 0, vt.columns - 1); break;
    case 'X':
        move = false;
        erase(vt, vt.row, vt.column, vt.column + arg(n, 0, 1));
        break;
    case 'K':
        move = false;
        // Other modes are recorded as faults, and the erase still runs from the cursor to the
        // line's end.
        if (arg(n, 0, 0) != 0) fault(vt, "EL mode");
        erase(vt, vt.row, vt.column, vt.columns);
        break;
    case 'J':
        move = false;
        if (arg(n, 0, 0) != 2) fault(vt, "ED mode");
        for (int r = 0; r < vt.rows; r++) erase(vt, r, 0, vt.columns);
        break;
    case 'm':
        move = false;
        colour(vt, n);
        break;
    default: fault(vt, std::string("CSI ") + parameters + final); return;
    }
    if (move) vt.pendingWrap = false;
}

// A glyph in the last column leaves the cursor there with the wrap pending, so filling a line
// exactly is no fault; only one more glyph is. On the bottom row that glyph goes to column 0 of
// the same row, as the grid never scrolls.
void print(VtScreen& vt, uint32_t codePoint) {
    if (vt.pendingWrap) {
        fault(vt, "wrapped at the right margin");
        vt.pendingWrap = false;
        vt.column = 0;
        if (vt.row < vt.rows - 1) vt.row++;
    }
    vtCell(vt, vt.row, vt.column) = {codePoint, vt.foreground, vt.background};
    if (vt.column == vt.columns - 1) vt.pendingWrap = true;
    else vt.column++;
}

}  // namespace

VtScreen vtStart(int columns, int rows, ColourDepth depth) {
    VtScreen vt{columns, rows, {}, 0, 0, false, vtDefaultColour, vtDefaultColour, true, {}, depth};
    // Row by row, the layout vtCell indexes; resizing columns or rows later would break that.
    vt.cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), {' ', vtDefaultColour, vtDefaultColour});
    return vt;
}

// Nothing is kept between calls for a half-read sequence or character, so each call must be given
// whole ones.
void vtFeed(VtScreen& vt, const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
                fault(vt, "ESC not followed by [");
                i++;
                continue;
            }
            size_t j = i + 2;
            // Runs to the final byte, 0x40 to 0x7E. For ESC[5;10H csi gets "5;10" and 'H'.
            while (j < bytes.size() &&
                   (static_cast<unsigned char>(bytes[j]) < 0x40 || static_cast<unsigned char>(bytes[j]) > 0x7E))
                j++;
            if (j >= bytes.size()) {
                fault(vt, "unfinished sequence");
                return;
            }
            csi(vt, bytes.substr(i + 2, j - i - 2), bytes[j]);
            i = j + 1;
        } else if (b == '\r') {
            vt.column = 0;
            vt.pendingWrap = false;
            i++;
        } else if (b == '\n') {
            // A line feed keeps the column; only a carriage return goes back to column 0.
            if (vt.row == vt.rows - 1) fault(vt, "scrolled");
            else vt.row++;
            i++;
        } else if (b == '\b') {
            if (vt.pendingWrap) fault(vt, "backspace in a pending wrap");
            if (vt.column > 0) vt.column--;
            i++;
        } else if (b < 0x20 || b == 0x7F) {
            fault(vt, "control " + std::to_string(b));
            i++;
        } else if (b < 0x80) {
            print(vt, b);
            i++;
        } else {
            int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            // A stray continuation byte or a character cut off by the end of the input. Only one
            // byte is skipped, so leftover continuation bytes are counted as faults too.
            if (length == 1 || i + length > bytes.size()) {
                fault(vt, "bad UTF-8");
                i++;
                continue;
            }
            uint32_t c = b & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
            // Each further byte adds six bits: E2 94 80 becomes 0x02, 0x94, then 0x2500.
            for (int k = 1; k < length; k++) c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
            print(vt, c);
            i += static_cast<size_t>(length);
        }
    }
}
