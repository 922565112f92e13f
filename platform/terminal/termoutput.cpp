// Sends only what changed, choosing for each change the shortest cursor
// move and the fewest colour switches that get there.
#include "platform/terminal/termoutput.h"

#include <charconv>
#include <cstring>

#include "platform/codepage.h"

namespace {

void appendNumber(std::string& out, int n) {
    char buffer[12];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    out.append(buffer, result.ptr);
}

// CSI n final, with the parameter left out where 1 is its default.
std::string csi(int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) appendNumber(s, n);
    s += final;
    return s;
}

std::string cursorPosition(int row, int column) {
    std::string s = "\x1b[";
    if (row != 1 || column != 1) appendNumber(s, row);
    if (column != 1) {
        s += ';';
        appendNumber(s, column);
    }
    s += 'H';
    return s;
}

// A standard colour (0-15, or a palette entry) in its SGR form. The Linux
// console takes bright foregrounds as bold (older kernels know no 90-97,
// newer ones make them stick as bold), so bold is set and cleared there.
void appendStandardColour(std::string& out, int n, bool background, uint32_t previous, bool boldForBright) {
    if (background) {
        appendNumber(out, n < 8 ? 40 + n : 100 + n - 8);
        return;
    }
    if (!boldForBright) {
        appendNumber(out, n < 8 ? 30 + n : 90 + n - 8);
        return;
    }
    bool bright = n >= 8;
    bool wasBright = previous < 16 && previous >= 8;
    if (previous >= 16 || bright != wasBright) out += bright ? "1;" : "22;";
    appendNumber(out, 30 + (n & 7));
}

void appendColour(TerminalScreen& s, uint32_t colour, bool background, std::string& out) {
    switch (s.depth) {
    case ColourDepth::trueColour:
        out += background ? "48;2;" : "38;2;";
        appendNumber(out, static_cast<int>((colour >> 16) & 0xFF));
        out += ';';
        appendNumber(out, static_cast<int>((colour >> 8) & 0xFF));
        out += ';';
        appendNumber(out, static_cast<int>(colour & 0xFF));
        return;
    case ColourDepth::palette256:
        out += background ? "48;5;" : "38;5;";
        appendNumber(out, static_cast<int>(colour));
        return;
    case ColourDepth::standard16:
    case ColourDepth::terminalPalette: break;
    }
    appendStandardColour(out, static_cast<int>(colour), background, s.foreground, s.boldForBright);
}

void selectColours(TerminalScreen& s, uint32_t foreground, uint32_t background, std::string& out) {
    bool setForeground = foreground != anyColour && foreground != s.foreground;
    bool setBackground = background != anyColour && background != s.background;
    if (!setForeground && !setBackground) return;
    out += "\x1b[";
    if (setForeground) {
        appendColour(s, foreground, false, out);
        s.foreground = foreground;
    }
    if (setForeground && setBackground) out += ';';
    if (setBackground) {
        appendColour(s, background, true, out);
        s.background = background;
    }
    out += 'm';
}

bool fitsSelected(const TerminalScreen& s, const FrameCell& cell) {
    return (cell.foreground == anyColour || cell.foreground == s.foreground) &&
           (cell.background == anyColour || cell.background == s.background);
}

void consider(std::string& best, std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
}

// The shortest sequence found from the cursor to a cell (1-based). After a
// write into the last column the column is not known (the terminal may
// hold a pending wrap), so only moves that set the column are used then.
std::string moveSequence(const TerminalScreen& s, int row, int column) {
    std::string best = cursorPosition(row, column);
    if (s.cursorRow == 0) return best;
    std::string vertical;
    int down = row - s.cursorRow;
    if (down > 0) {
        vertical = csi(down, 'B');
        if (down <= static_cast<int>(vertical.size())) vertical.assign(down, '\n');
    } else if (down < 0) {
        vertical = csi(-down, 'A');
    }
    // A carriage return first: it also ends a pending wrap.
    consider(best, "\r" + vertical + (column > 1 ? csi(column - 1, 'C') : ""));
    consider(best, vertical + csi(column, 'G'));
    if (s.cursorColumn != 0) {
        int right = column - s.cursorColumn;
        if (right == 0) consider(best, vertical);
        else if (right > 0) consider(best, vertical + csi(right, 'C'));
        else {
            consider(best, vertical + csi(-right, 'D'));
            consider(best, vertical + std::string(-right, '\b'));
        }
    }
    return best;
}

void advanceCursor(TerminalScreen& s) {
    if (s.cursorColumn == 0) return;
    s.cursorColumn++;
    if (s.cursorColumn > screenColumns && s.terminalColumns <= screenColumns) s.cursorColumn = 0;
}

void writeCell(TerminalScreen& s, int row, int column, const FrameCell& cell, std::string& out) {
    selectColours(s, cell.foreground, cell.background, out);
    out += cp437Glyph(static_cast<uint8_t>(cell.glyph));
    s.shown[row][column] = cell;
    advanceCursor(s);
}

// Brings the cursor to a cell (0-based). On the same row, writing again the
// unchanged cells in between is taken when it is shorter than a move.
void goToCell(TerminalScreen& s, const Frame& frame, int row, int column, std::string& out) {
    std::string move = moveSequence(s, row + 1, column + 1);
    if (move.empty()) return;
    if (s.cursorRow == row + 1 && s.cursorColumn >= 1 && s.cursorColumn - 1 < column) {
        size_t bytes = 0;
        bool fits = true;
        for (int c = s.cursorColumn - 1; c < column && fits; c++) {
            const FrameCell& cell = frame.cells[row][c];
            fits = fitsSelected(s, cell) && s.shown[row][c] == cell;
            bytes += std::strlen(cp437Glyph(static_cast<uint8_t>(cell.glyph)));
        }
        if (fits && bytes < move.size()) {
            for (int c = s.cursorColumn - 1; c < column; c++) writeCell(s, row, c, frame.cells[row][c], out);
            return;
        }
    }
    out += move;
    s.cursorRow = row + 1;
    s.cursorColumn = column + 1;
}

bool isBlank(const FrameCell& cell) { return cell.glyph == ' '; }

bool changedAfter(const TerminalScreen& s, const Frame& frame, int row, int column) {
    for (int c = column; c < screenColumns; c++)
        if (!(s.shown[row][c] == frame.cells[row][c])) return true;
    return false;
}

int digitCount(int n) { return n < 10 ? 1 : n < 100 ? 2 : 3; }

// A run of blanks in one background can be erased in place instead of
// written; returns the column after what was erased, or -1 when writing
// the blanks is no longer.
int eraseBlanks(TerminalScreen& s, const Frame& frame, int row, int column, std::string& out) {
    const FrameCell& first = frame.cells[row][column];
    int last = column;
    while (last + 1 < screenColumns && isBlank(frame.cells[row][last + 1]) &&
           frame.cells[row][last + 1].background == first.background)
        last++;
    bool toLineEnd = last == screenColumns - 1 && s.terminalColumns == screenColumns;
    while (last > column && s.shown[row][last] == frame.cells[row][last]) last--;
    int count = last - column + 1;
    int eraseCost = toLineEnd ? 3 : 3 + digitCount(count);
    int end = toLineEnd ? screenColumns : last + 1;
    // The cursor stays where the erase began: further changes on the row
    // need a move on.
    if (end < screenColumns && changedAfter(s, frame, row, end)) eraseCost += 3 + digitCount(count);
    if (eraseCost >= count) return -1;

    goToCell(s, frame, row, column, out);
    selectColours(s, anyColour, first.background, out);
    if (toLineEnd) {
        out += "\x1b[K";
    } else {
        out += "\x1b[";
        appendNumber(out, count);
        out += 'X';
    }
    for (int c = column; c < end; c++) s.shown[row][c] = frame.cells[row][c];
    return end;
}

void renderCursor(TerminalScreen& s, const Frame& frame, std::string& out) {
    if (frame.cursorVisible) {
        std::string move = moveSequence(s, frame.cursorRow, frame.cursorColumn);
        out += move;
        s.cursorRow = frame.cursorRow;
        s.cursorColumn = frame.cursorColumn;
        if (!s.cursorStateKnown || s.shapeSent != frame.cursorShape) {
            const char* shape = frame.cursorShape == CursorShape::solid ? s.solidCursor : s.normalCursor;
            if (shape) out += shape;
            s.shapeSent = frame.cursorShape;
        }
        if (!s.cursorStateKnown || !s.cursorShown) out += "\x1b[?25h";
        s.cursorShown = true;
    } else {
        if (!s.cursorStateKnown || s.cursorShown) out += "\x1b[?25l";
        s.cursorShown = false;
        if (!s.cursorStateKnown) s.shapeSent = CursorShape::hidden;
    }
    s.cursorStateKnown = true;
}

}  // namespace

void screenStart(TerminalScreen& screen, ColourDepth depth, int terminalColumns) {
    screen.depth = depth;
    screen.terminalColumns = terminalColumns;
    screen.useErase = true;
    screen.boldForBright = false;
    screen.normalCursor = nullptr;
    screen.solidCursor = nullptr;
    screenForget(screen);
}

void screenForget(TerminalScreen& screen) {
    for (auto& row : screen.shown)
        for (auto& cell : row) cell = {unknownGlyph, unknownColour, unknownColour};
    screen.cursorRow = 0;
    screen.cursorColumn = 0;
    screen.foreground = unknownColour;
    screen.background = unknownColour;
    screen.cursorShown = false;
    screen.shapeSent = CursorShape::hidden;
    screen.cursorStateKnown = false;
}

void screenClear(TerminalScreen& screen, std::string& out) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    bool cursorStateKnown = screen.cursorStateKnown;
    bool cursorShown = screen.cursorShown;
    CursorShape shapeSent = screen.shapeSent;
    screenForget(screen);
    screen.cursorStateKnown = cursorStateKnown;
    screen.cursorShown = cursorShown;
    screen.shapeSent = shapeSent;
    screen.cursorRow = 1;
    screen.cursorColumn = 1;
}

void renderFrame(TerminalScreen& screen, const Frame& frame, std::string& out) {
    for (int row = 0; row < screenRows; row++) {
        int column = 0;
        while (column < screenColumns) {
            const FrameCell& cell = frame.cells[row][column];
            if (screen.shown[row][column] == cell) {
                column++;
                continue;
            }
            if (screen.useErase && isBlank(cell)) {
                int end = eraseBlanks(screen, frame, row, column, out);
                if (end >= 0) {
                    column = end;
                    continue;
                }
            }
            goToCell(screen, frame, row, column, out);
            writeCell(screen, row, column, cell, out);
            column++;
        }
    }
    renderCursor(screen, frame, out);
}
