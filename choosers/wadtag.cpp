#include "choosers/wadtag.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "choosers/pwad.h"
#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "records/selections.h"
#include "ui/listwindow.h"
#include "ui/markup.h"
#include "ui/message.h"
#include "ui/mouse.h"
#include "ui/polling.h"
#include "ui/screenrect.h"

// The list window: columns 8 to 23, rows 7 to 14, eight entries, its
// scroll bar over the list box's right frame line.
constexpr ListGeometry wadListGeometry{{8, 7, 23, 14}, 8, 23, 24};
constexpr int listTop = wadListGeometry.text.top;
constexpr int listRows = listHeight(wadListGeometry);

// A tag goes with the levels it counted, whatever its file holds now (it
// may have been edited, or be gone), so that the tags, taggedCount and
// levelUse all stand for the files tagged now. A tag belongs to the file it
// was given to: when another file, or none, stands at its position after a
// scan (the file was deleted, or another sorts before it, or took over its
// long name's alias), it is dropped.
static void dropTag(WadEntry& wad) {
    wad.tagged = 0;
    --taggedCount;
    for (int i = 0; i < 32; ++i) levelUse[i] = static_cast<int16_t>(std::max(0, levelUse[i] - wad.levelsCounted[i]));
    std::memset(wad.levelsCounted, 0, sizeof wad.levelsCounted);
}

void scanWadFiles() {
    int n = 0;
    DosFindState found;
    // The list holds 30 names: the search stops once it is full.
    for (bool more = dosFindFirst("*.WAD", 0, &found); more && n < wadListSize; more = dosFindNext(&found)) {
        if (std::strcmp(found.name, "DOOM2.WAD") == 0) continue;
        WadEntry& wad = wadList[n];
        bool sameFile = std::strcmp(wad.name, found.name) == 0 && found.hostName == wad.hostName;
        if (wad.tagged && !sameFile) dropTag(wad);
        copyText(wad.name, found.name);
        copyText(wad.hostName, found.hostName);
        ++n;
    }
    for (int i = n; i < wadListSize; ++i)
        if (wadList[i].tagged) dropTag(wadList[i]);
    wadCount = static_cast<int16_t>(n);
    wadTagDialog(wadCount);
}

// The cell between the brackets of each level's grid entry.
struct MarkPosition {
    int firstIndex, lastIndex, column, rowOffset;
};
// clang-format off
static const MarkPosition markColumns[] = {
    {0, 10, 46, 6},    // MAP01-MAP11 on rows 6-16
    {11, 21, 53, -5},  // MAP12-MAP22 on rows 6-16
    {22, 31, 60, -16}, // MAP23-MAP32 on rows 6-15
};
// clang-format on

void drawConflictMarks() {
    static const char usedMark[] = "~14~\xFE";
    static const char conflictMark[] = "~12~\xFE";
    consoleSetForeground(7);
    consoleSetBackground(1);
    for (const MarkPosition& group : markColumns) {
        for (int i = group.firstIndex; i <= group.lastIndex; ++i) {
            const char* mark = " ";
            if (levelUse[i] == 1) mark = usedMark;
            if (levelUse[i] > 1) {
                showMessage("WAD level conflict!");
                mark = conflictMark;
            }
            // A message box returns on background 1, so the marks after it
            // stay on the dialog's blue.
            drawMarkup(group.column, i + group.rowOffset, mark, 0, 0);
        }
    }
}

bool tagPwadLevels(const char* fileName, bool adding) {
    PwadLevels levels;
    if (!readPwadLevels(fileName, &levels)) return false;
    if (!levels.isPwad) {
        showMessage("Not a valid PWAD!");
        return false;
    }
    countLevelUse(levels, adding);
    drawConflictMarks();
    return true;
}

// The tag mark and the name, at the cursor's row of the list, in the
// current colours.
static void writeWadRow(int row, int index) {
    consoleMoveTo(9, listTop + row);
    consoleWrite(wadList[index].tagged ? "\xFB " : "  ");
    consolePrintf("%-12.12s", wadList[index].name);
}

void drawWadRow(int row, int index, bool highlighted) {
    mouseHide();
    setListRowColours(highlighted);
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

static void drawWadDialog(int count) {
    drawBox({7, 6, 24, 15}, 7, 1);
    // Bright when there is more than the window shows; over the list box's
    // right frame line.
    drawScrollBar(wadListGeometry, count > listRows);
    for (const MarkupLine& line : helpLines) drawMarkup(line.column, line.row, line.text, false, 0);
    consoleSetBackground(7);
    for (const MarkupLine& button : buttons) drawMarkup(button.column, button.row, button.text, false, 0);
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
        drawMarkup(column, row, text, false, 0);
    }
    consoleSetForeground(7);
    consoleSetBackground(1);
    for (int k = 0; k < shownRows(count, listRows); ++k) writeWadRow(k, k);
    // A conflict warning comes up before the bar is drawn.
    drawConflictMarks();
    drawWadRow(0, 0, true);
}

int wadDialogHit(int x, int y, ListWindow& list) {
    PointerCell cell = cellUnderPointer(x, y);
    int key = keyExtended;
    int code = noScanCode;
    switch (clickOnList(wadListGeometry, cell, list, drawWadRow)) {
    case ListClick::entry: key = ' '; break;
    case ListClick::scrollUp: code = scanUp; break;
    case ListClick::scrollDown: code = scanDown; break;
    case ListClick::elsewhere:
        // The buttons' first column, 28, is not part of them.
        if (cell.column >= 29 && cell.column <= 35) {
            if (cell.row == 11) key = 'O';
            if (cell.row == 13) key = 'U';
            if (cell.row == 15) key = 'C';
        }
        break;
    }
    keyPushBack(key);
    return code;
}

// Tags the entry when its file is a PWAD, noting what the tag counted.
static void tag(WadEntry& wad) {
    int16_t before[32];
    std::memcpy(before, levelUse, sizeof before);
    if (!tagPwadLevels(wad.name, true)) return;
    ++taggedCount;
    wad.tagged = 1;
    for (int i = 0; i < 32; ++i) wad.levelsCounted[i] = static_cast<int16_t>(levelUse[i] - before[i]);
}

static void toggleTag(WadEntry& wad) {
    if (wad.tagged) {
        // Untagged even when the file cannot be read any more; the marks
        // show what the files still tagged replace.
        dropTag(wad);
        drawConflictMarks();
    } else {
        tag(wad);
    }
}

static void untagAll(ListWindow& dialog) {
    dialog.row = 0;
    dialog.index = 0;
    for (WadEntry& wad : wadList) wad.tagged = 0;
    std::memset(levelUse, 0, sizeof levelUse);
    for (int k = 0; k < shownRows(dialog.count, listRows); ++k) drawWadRow(k, k, false);
    drawWadRow(0, 0, true);
    drawConflictMarks();
    taggedCount = 0;
}

// Returns true when the key closes the dialog.
static bool wadDialogKey(ListWindow& dialog, int key) {
    WadEntry& wad = wadList[dialog.index];
    switch (keyUpper(key)) {
    case keyEnter:
        if (!wad.tagged) tag(wad);
        return true;
    case keyEscape:
    case 'C':
    case 'O': return true;
    case ' ':
        drawWadRow(dialog.row, dialog.index, false);
        toggleTag(wad);
        drawWadRow(dialog.row, dialog.index, true);
        return false;
    case 'U': untagAll(dialog); return false;
    default: return false;
    }
}

void wadTagDialog(int count) {
    mouseHide();
    SavedRect rect = openBox({5, 5, 65, 17}, 7, 1);
    drawWadDialog(count);
    ListWindow dialog{0, 0, count};
    mouseShow();

    for (bool closing = false; !closing;) {
        PolledKey key = pollKey(dialogPolling, [&](int x, int y) { return wadDialogHit(x, y, dialog); });
        if (key.code != keyExtended) {
            closing = wadDialogKey(dialog, key.code);
            continue;
        }
        moveListHighlight(dialog, key.scan, drawWadRow, wadListGeometry);
    }

    closeDialog(&rect, 1);
}
