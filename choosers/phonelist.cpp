#include "choosers/phonelist.h"

#include <cstdio>
#include <cstring>

#include "app/selections.h"
#include "choosers/wadtag.h"
#include "menu/layout.h"
#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "ui/markup.h"
#include "ui/message.h"
#include "ui/mouse.h"

PhoneEntry phoneList[30];

constexpr int phoneListSize = 30;

// The chooser with its shadow, saved under it while it is open.
constexpr int rectLeft = 5, rectTop = 5, rectRight = 54, rectBottom = 16;
constexpr size_t rectBytes = (rectRight - rectLeft + 1) * (rectBottom - rectTop + 1) * 2;

// The list window: rows 6 to 14, nine entries.
constexpr int listTop = 6;
constexpr int listRows = 9;

struct PhoneChooser {
    int row;
    int index;
    int count;
};

static int shownRows(int count) { return count < listRows ? count : listRows; }

// Reads one line of the file into a 19-character field; false (and the
// field untouched) when the file has ended. A NUL in the line ends it.
static bool readField(DosFile* file, char field[20]) {
    char line[80];
    if (!dosReadLine(file, line, sizeof line)) return false;
    size_t length = std::strcspn(line, "\n");
    if (length > 19) length = 19;
    std::memcpy(field, line, length);
    field[length] = 0;
    return true;
}

void readPhoneList() {
    DosFile* file = dosOpen("modem.num", "rt");
    if (!file) {
        showMessage("Can't open modem.num!");
        return;
    }
    int count = 0;
    while (count < phoneListSize) {
        PhoneEntry& entry = phoneList[count];
        if (!readField(file, entry.name)) break;
        if (!readField(file, entry.number)) entry.number[0] = 0;
        char spare[80];
        dosReadLine(file, spare, sizeof spare);
        ++count;
        if (dosEof(file)) break;
    }
    dosClose(file);
    phoneChooser(count);
}

// One entry as a 45-cell list row at the cursor, in the current colours.
static void writePhoneRow(int row, int index) {
    consoleMoveTo(7, listTop + row);
    consolePrintf(" %-20.19s - %-20.19s ", phoneList[index].name, phoneList[index].number);
}

void drawPhoneRow(int row, int index, int highlighted) {
    mouseHide();
    consoleSetForeground(highlighted ? 0 : 7);
    consoleSetBackground(highlighted ? 7 : 1);
    writePhoneRow(row, index);
    mouseShow();
}

static void drawScrollBar(int count) {
    consoleSetForeground(count >= listRows ? 15 : 8);
    consoleSetBackground(1);
    for (int row = 7; row <= 13; ++row) {
        consoleMoveTo(53, row);
        consoleWriteChar(176);
    }
    consoleMoveTo(53, 6);
    consoleWriteChar(30);
    consoleMoveTo(53, 14);
    consoleWriteChar(31);
}

int phoneChooserHit(int x, int y, int* row, int* index, int count) {
    int column = x / 8 + 1;
    int r = y / 8 + 1 - listTop;
    int key = 0;
    int code = 1;
    if (column >= 7 && column <= 51 && r >= 0 && r < shownRows(count)) {
        drawPhoneRow(*row, *index, 0);
        *index += r - *row;
        *row = r;
        key = 13;
    } else if (column == 53 && r == 0) {
        code = 72;
    } else if (column == 53 && r == listRows - 1) {
        code = 80;
    }
    keyPushBack(key);
    return code;
}

static int phoneChooserHitMap(int x, int y, void* context) {
    auto* chooser = static_cast<PhoneChooser*>(context);
    return phoneChooserHit(x, y, &chooser->row, &chooser->index, chooser->count);
}

static void moveHighlight(PhoneChooser& chooser, int scan) {
    if (scan == 72) {
        if (chooser.row > 0) {
            --chooser.row;
            --chooser.index;
        } else if (chooser.index > 0) {
            scrollList(0, 6, 6, 52, 14);
            --chooser.index;
        }
    } else if (scan == 80) {
        if (chooser.index >= chooser.count - 1) return;
        if (chooser.row < listRows - 1) ++chooser.row;
        else scrollList(1, 6, 6, 52, 14);
        ++chooser.index;
    }
}

void phoneChooser(int count) {
    mouseHide();
    auto* saved = static_cast<uint8_t*>(heapTake(rectBytes));
    if (saved) consoleSaveRect(rectLeft, rectTop, rectRight, rectBottom, saved);
    drawBox(5, 5, 53, 15, 7, 1);
    drawScrollBar(count);
    consoleSetForeground(7);
    consoleSetBackground(1);
    for (int r = 0; r < shownRows(count); ++r) writePhoneRow(r, r);
    PhoneChooser chooser{0, 0, count};
    drawPhoneRow(0, 0, 1);
    mouseShow();

    for (bool closing = false; !closing;) {
        PolledKey key = pollKey(dialogPolling, phoneChooserHitMap, &chooser);
        if (key.code != 0) {
            int code = keyUpper(key.code);
            if (code == 13) std::snprintf(dialNumber, sizeof dialNumber, "%.19s", phoneList[chooser.index].number);
            closing = code == 13 || code == 27;
            continue;
        }
        drawPhoneRow(chooser.row, chooser.index, 0);
        moveHighlight(chooser, key.scan);
        drawPhoneRow(chooser.row, chooser.index, 1);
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
