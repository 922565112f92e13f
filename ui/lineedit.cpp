#include "ui/lineedit.h"

#include <cstring>

#include "platform/console.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "ui/speaker.h"

namespace {

// One edit in progress. The edit copy always holds width characters padded
// with blanks; the display copy is what is written into the field.
struct LineEdit {
    int width;
    char* edit;
    char* display;
    int position;  // 0 to width - 1, or width after a character typed in insert mode at the last cell
    bool insert;
};

bool isAllowed(int c, const char* allowed) {
    if (allowed[0] == 0) return true;
    for (const char* p = allowed; *p; ++p)
        if (keyUpper(static_cast<unsigned char>(*p)) == c) return true;
    return false;
}

// Handles an extended key; false when it ends the edit, as every extended
// key but the six the editor uses does.
bool editExtended(LineEdit& e, int scan) {
    int& p = e.position;
    switch (scan) {
    case scanHome: p = 0; return true;
    case scanLeft:
        if (p > 0) --p;
        return true;
    case scanRight:
        if (p < e.width - 1) ++p;
        return true;
    case scanEnd: {
        // Before the first key the display copy is the caller's text, so End
        // goes just past it; afterwards it is the padded copy.
        int length = static_cast<int>(std::strlen(e.display));
        p = length < e.width ? length : e.width - 1;
        return true;
    }
    case scanInsert:
        e.insert = !e.insert;
        consoleSetCursorShape(e.insert ? CursorShape::solid : CursorShape::normal);
        return true;
    case scanDelete:
        // Past the field (insert mode after the last cell) nothing moves,
        // but the last cell is still blanked.
        if (p < e.width) std::memmove(e.edit + p, e.edit + p + 1, e.width - p - 1);
        e.edit[e.width - 1] = ' ';
        return true;
    default: return false;
    }
}

void typeCharacter(LineEdit& e, int c) {
    int& p = e.position;
    if (p >= e.width) {
        errorBeep();
        return;
    }
    if (e.insert) {
        std::memmove(e.edit + p + 1, e.edit + p, e.width - p - 1);
        e.edit[p++] = static_cast<char>(c);
        return;
    }
    e.edit[p] = static_cast<char>(c);
    if (p < e.width - 1) ++p;
    else errorBeep();
}

// Handles an ordinary key, already upper-cased; false when it ends the edit.
bool editOrdinary(LineEdit& e, int c, const char* allowed) {
    int& p = e.position;
    if (c == keyEnter || c == keyEscape) return false;
    if (c == keyBackspace) {
        if (p > 0) {
            std::memmove(e.edit + p - 1, e.edit + p, e.width - p);
            e.edit[e.width - 1] = ' ';
            --p;
        }
        return true;
    }
    if (!isAllowed(c, allowed)) errorBeep();
    else typeCharacter(e, c);
    return true;
}

}  // namespace

int editLine(int column, int row, int width, char* text, int foreground, int background, const char* allowed) {
    LineEdit e{width, nullptr, nullptr, 0, false};
    if (width > 0) {
        e.edit = static_cast<char*>(heapTake(width + 1));
        e.display = static_cast<char*>(heapTake(width + 1));
    }
    if (!e.edit || !e.display) {
        // Without room to edit in, the field is left alone and the text
        // comes back as it was, as if the user had pressed ESC at once.
        heapRelease(e.edit);
        heapRelease(e.display);
        consoleSetCursorShape(CursorShape::hidden);
        return keyEscape;
    }
    // A caller's text is never longer than the field; should one be, only
    // what fits is taken.
    int given = 0;
    while (given < width && text[given]) ++given;
    std::memcpy(e.display, text, given);
    e.display[given] = 0;
    std::memset(e.edit, ' ', width);
    std::memcpy(e.edit, text, given);
    e.edit[width] = 0;

    uint8_t colours = consoleAttribute();
    consoleSetCursorShape(CursorShape::normal);
    consoleSetForeground(foreground);
    consoleSetBackground(background);
    consoleMoveTo(column, row);
    for (int i = 0; i < width; ++i) consoleWriteChar(' ');

    int key;
    for (;;) {
        consoleMoveTo(column, row);
        consoleWrite(e.display);
        consoleMoveTo(column + e.position, row);
        key = keyRead();
        bool goesOn;
        if (key == keyExtended) {
            key = keyRead();
            goesOn = editExtended(e, key);
        } else {
            key = keyUpper(key);
            goesOn = editOrdinary(e, key, allowed);
        }
        if (!goesOn) break;
        std::memcpy(e.display, e.edit, width + 1);
    }

    int length = width;
    while (length > 0 && e.edit[length - 1] == ' ') --length;
    e.edit[length] = 0;
    std::memcpy(text, e.edit, length + 1);
    consoleSetCursorShape(CursorShape::hidden);
    heapRelease(e.edit);
    heapRelease(e.display);
    consoleSetAttribute(colours);
    return key;
}
