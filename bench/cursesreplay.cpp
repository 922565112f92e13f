// Frames through ncurses.
#define _XOPEN_SOURCE_EXTENDED 1  // NOLINT(bugprone-reserved-identifier): ncurses' wide-character calls
#include "cursesreplay.h"

#include <ncursesw/curses.h>
#include <sys/stat.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/codepage.h"

namespace {

SCREEN* cursesScreen = nullptr;
FILE* output = nullptr;
FILE* input = nullptr;
std::map<std::pair<int, int>, int> pairs;

// ncurses cannot know that a blank shows no foreground: it is given the
// same colour for every blank of a background, so it is not made to send
// a colour change that cannot be seen (and likewise for full blocks).
int pairOf(uint32_t foreground, uint32_t background) {
    if (foreground == anyColour) foreground = background;
    if (background == anyColour) background = foreground;
    auto key = std::make_pair(static_cast<int>(foreground), static_cast<int>(background));
    auto found = pairs.find(key);
    if (found != pairs.end()) return found->second;
    int pair = static_cast<int>(pairs.size()) + 1;
    init_extended_pair(pair, key.first, key.second);
    pairs[key] = pair;
    return pair;
}

long outputSize() {
    std::fflush(output);
    struct stat info;
    fstat(fileno(output), &info);
    return static_cast<long>(info.st_size);
}

}  // namespace

bool cursesStart() {
    std::setlocale(LC_ALL, "C.UTF-8");
    pairs.clear();
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    output = std::tmpfile();
    input = std::fopen("/dev/null", "r");
    if (!output || !input) return false;
    cursesScreen = newterm("xterm-256color", output, input);
    if (!cursesScreen) return false;
    set_term(cursesScreen);
    start_color();
    curs_set(0);
    return COLORS >= 256;
}

size_t cursesShow(const Frame& frame, bool measure) {
    long before = measure ? outputSize() : 0;
    for (int r = 0; r < screenRows; r++) {
        cchar_t line[screenColumns];
        for (int c = 0; c < screenColumns; c++) {
            const FrameCell& cell = frame.cells[r][c];
            wchar_t glyph[2] = {static_cast<wchar_t>(cp437ToUnicode(static_cast<uint8_t>(cell.glyph))), 0};
            int pair = pairOf(cell.foreground, cell.background);
            setcchar(&line[c], glyph, A_NORMAL, 0, &pair);
        }
        mvadd_wchnstr(r, 0, line, screenColumns);
    }
    refresh();
    return measure ? static_cast<size_t>(outputSize() - before) : 0;
}

void cursesEnd() {
    if (!cursesScreen) return;
    endwin();
    delscreen(cursesScreen);
    cursesScreen = nullptr;
    std::fclose(output);
    std::fclose(input);
}
