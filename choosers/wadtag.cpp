#include "choosers/wadtag.h"

#include <cstdio>
#include <cstring>

#include "app/selections.h"
#include "choosers/pwad.h"
#include "menu/layout.h"
#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "ui/markup.h"
#include "ui/mouse.h"

// The dialog with its shadow, saved under it while it is open.
constexpr int rectLeft = 5, rectTop = 5, rectRight = 66, rectBottom = 18;
constexpr size_t rectBytes = (rectRight - rectLeft + 1) * (rectBottom - rectTop + 1) * 2;

// The list window: columns 8 to 23, rows 7 to 14, eight entries.
constexpr int listTop = 7;
constexpr int listRows = 8;

struct WadDialog {
    int row;
    int index;
    int count;
};

static int visibleRows(int count) { return count < listRows ? count : listRows; }

void scanWadFiles() {
    int n = 0;
    DosFindState found;
    // The list holds 30 names: the search stops once it is full.
    for (bool more = dosFindFirst("*.WAD", 0, &found); more && n < wadListSize; more = dosFindNext(&found)) {
        if (std::strcmp(found.name, "DOOM2.WAD") == 0) continue;
        std::snprintf(wadList[n].name, sizeof wadList[n].name, "%s", found.name);
        ++n;
    }
    wadCount = static_cast<int16_t>(n);
    wadTagDialog(wadCount);
}

// The tag mark and the name, at the cursor's row of the list, in the
// current colours.
static void writeWadRow(int row, int index) {
    consoleMoveTo(9, listTop + row);
    consoleWrite(wadList[index].tagged ? "\xFB " : "  ");
    consolePrintf("%-12.12s", wadList[index].name);
}

void drawWadRow(int row, int index, int highlighted) {
    mouseHide();
    consoleSetForeground(highlighted == 1 ? 0 : 7);
    consoleSetBackground(highlighted == 1 ? 7 : 1);
    writeWadRow(row, index);
    mouseShow();
}

struct MarkupLine {
    int column, row;
    const char* text;
};
static const MarkupLine helpLines[] = {
    {28, 7, "~14~SPACE ~7~tags"},
    {28, 8, "~14~ENTER ~7~accepts"},
    {28, 9, "~14~ESC   ~7~cancels"},
};
static const MarkupLine buttons[] = {
    {28, 11, " ~14~  O~0~K   "},
    {28, 13, " ~14~U~0~NTAG  "},
    {28, 15, " ~14~C~0~ANCEL "},
};

// The cell left of level n's "[ ]" in the three columns of the grid.
static void levelGridCell(int n, int* column, int* row) {
    if (n <= 11) {
        *column = 45;
        *row = n + 5;
    } else if (n <= 22) {
        *column = 52;
        *row = n - 6;
    } else {
        *column = 59;
        *row = n - 17;
    }
}

static void drawScrollBar(int count) {
    consoleSetForeground(count > listRows ? 15 : 8);
    consoleSetBackground(1);
    for (int row = 8; row <= 13; ++row) {
        consoleMoveTo(24, row);
        consoleWriteChar(176);
    }
    consoleMoveTo(24, 7);
    consoleWriteChar(30);
    consoleMoveTo(24, 14);
    consoleWriteChar(31);
}

static void drawWadDialog(int count) {
    drawBox(5, 5, 65, 17, 7, 1);
    drawBox(7, 6, 24, 15, 7, 1);
    drawScrollBar(count);
    for (const MarkupLine& line : helpLines) drawMarkup(line.column, line.row, line.text, 0, 0);
    consoleSetBackground(7);
    for (const MarkupLine& button : buttons) drawMarkup(button.column, button.row, button.text, 0, 0);
    consoleSetForeground(0);
    consoleSetBackground(1);
    for (const MarkupLine& button : buttons) {
        consoleMoveTo(36, button.row);
        consoleWriteChar(220);
        consoleMoveTo(29, button.row + 1);
        for (int i = 0; i < 8; ++i) consoleWriteChar(223);
    }
    for (int n = 1; n <= 32; ++n) {
        char text[16];
        std::snprintf(text, sizeof text, "~8~[ ]~7~%2d", n);
        int column, row;
        levelGridCell(n, &column, &row);
        drawMarkup(column, row, text, 0, 0);
    }
    consoleSetForeground(7);
    consoleSetBackground(1);
    for (int k = 0; k < visibleRows(count); ++k) writeWadRow(k, k);
    drawConflictMarks();
    drawWadRow(0, 0, 1);
}

void scrollList(int direction, int left, int top, int right, int bottom) {
    consoleSetWindow(left, top, right, bottom);
    consoleMoveTo(1, 1);
    if (direction == 0)
        consoleInsertLine();
    else
        consoleDeleteLine();
    consoleWholeScreen();
}

int wadDialogHit(int x, int y, int* row, int* index, int count) {
    int column = x / 8 + 1;
    int r = y / 8 + 1 - listTop;
    int key = 0;
    int code = 1;
    if (column >= 8 && column <= 23 && r >= 0 && r < visibleRows(count)) {
        drawWadRow(*row, *index, 0);
        *index += r - *row;
        *row = r;
        key = ' ';
    } else if (column == 24 && r == 0) {
        code = 72;
    } else if (column == 24 && r == listRows - 1) {
        code = 80;
    } else if (column >= 29 && column <= 35) {
        // The buttons' first column, 28, is not part of them.
        if (r == 4) key = 'O';
        if (r == 6) key = 'U';
        if (r == 8) key = 'C';
    }
    keyPushBack(key);
    return code;
}

static int wadDialogHitMap(int x, int y, void* context) {
    auto* dialog = static_cast<WadDialog*>(context);
    return wadDialogHit(x, y, &dialog->row, &dialog->index, dialog->count);
}

static void toggleTag(WadEntry& wad) {
    if (wad.tagged) {
        --taggedCount;
        wad.tagged = 0;
        // Untagged even when the file cannot be read any more.
        readPwadLevels(wad.name, 0);
    } else if (readPwadLevels(wad.name, 1) == 1) {
        ++taggedCount;
        wad.tagged = 1;
    }
}

static void untagAll(WadDialog& dialog) {
    dialog.row = 0;
    dialog.index = 0;
    for (WadEntry& wad : wadList) wad.tagged = 0;
    std::memset(levelUse, 0, sizeof levelUse);
    for (int k = 0; k < visibleRows(dialog.count); ++k) drawWadRow(k, k, 0);
    drawWadRow(0, 0, 1);
    drawConflictMarks();
    taggedCount = 0;
}

static void moveHighlight(WadDialog& dialog, int scan) {
    if (scan == 72) {
        if (dialog.row > 0) {
            --dialog.row;
            --dialog.index;
        } else if (dialog.index > 0) {
            scrollList(0, 8, 7, 23, 14);
            --dialog.index;
        }
    } else if (scan == 80) {
        if (dialog.index >= dialog.count - 1) return;
        if (dialog.row < listRows - 1) ++dialog.row;
        else scrollList(1, 8, 7, 23, 14);
        ++dialog.index;
    }
}

// Returns true when the key closes the dialog.
static bool wadDialogKey(WadDialog& dialog, int key) {
    WadEntry& wad = wadList[dialog.index];
    switch (keyUpper(key)) {
    case 13:
        if (!wad.tagged && readPwadLevels(wad.name, 1) == 1) {
            ++taggedCount;
            wad.tagged = 1;
        }
        return true;
    case 27:
    case 'C':
    case 'O':
        return true;
    case ' ':
        drawWadRow(dialog.row, dialog.index, 0);
        toggleTag(wad);
        drawWadRow(dialog.row, dialog.index, 1);
        return false;
    case 'U':
        untagAll(dialog);
        return false;
    default:
        return false;
    }
}

void wadTagDialog(int count) {
    mouseHide();
    auto* saved = static_cast<uint8_t*>(heapTake(rectBytes));
    if (saved) consoleSaveRect(rectLeft, rectTop, rectRight, rectBottom, saved);
    drawWadDialog(count);
    WadDialog dialog{0, 0, count};
    mouseShow();

    for (bool closing = false; !closing;) {
        PolledKey key = pollKey(dialogPolling, wadDialogHitMap, &dialog);
        if (key.code != 0) {
            closing = wadDialogKey(dialog, key.code);
            continue;
        }
        drawWadRow(dialog.row, dialog.index, 0);
        moveHighlight(dialog, key.scan);
        drawWadRow(dialog.row, dialog.index, 1);
    }

    mouseHide();
    consoleSetBackground(1);
    if (saved) {
        consoleRestoreRect(rectLeft, rectTop, rectRight, rectBottom, saved);
        heapRelease(saved);
    } else {
        drawMainMenu();
    }
    mouseShow();
}
