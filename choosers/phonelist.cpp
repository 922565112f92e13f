#include "choosers/phonelist.h"

#include <cstdio>
#include <cstring>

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

// The list window: rows 6 to 14, nine entries, its scroll bar in the box's
// right frame line.
constexpr ListGeometry phoneListGeometry{{6, 6, 52, 14}, 7, 51, 53};
constexpr int listTop = phoneListGeometry.text.top;
constexpr int listRows = listHeight(phoneListGeometry);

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

void drawPhoneRow(int row, int index, bool highlighted) {
    mouseHide();
    setListRowColours(highlighted);
    writePhoneRow(row, index);
    mouseShow();
}

int phoneChooserHit(int x, int y, ListWindow& list) {
    switch (clickOnList(phoneListGeometry, cellUnderPointer(x, y), list, drawPhoneRow)) {
    case ListClick::entry: keyPushBack(keyEnter); return noScanCode;
    case ListClick::scrollUp: keyPushBack(keyExtended); return scanUp;
    case ListClick::scrollDown: keyPushBack(keyExtended); return scanDown;
    case ListClick::elsewhere: break;
    }
    keyPushBack(keyExtended);
    return noScanCode;
}

void phoneChooser(int count) {
    mouseHide();
    SavedRect rect = openBox({5, 5, 53, 15}, 7, 1);
    // Bright once the list fills the window, although nine entries never scroll.
    drawScrollBar(phoneListGeometry, count >= listRows);
    consoleSetForeground(7);
    consoleSetBackground(1);
    for (int r = 0; r < shownRows(count, listRows); ++r) writePhoneRow(r, r);
    ListWindow chooser{0, 0, count};
    drawPhoneRow(0, 0, true);
    mouseShow();

    for (bool closing = false; !closing;) {
        PolledKey key = pollKey(dialogPolling, [&](int x, int y) { return phoneChooserHit(x, y, chooser); });
        if (key.code != keyExtended) {
            int code = keyUpper(key.code);
            if (code == keyEnter) copyText(dialNumber, phoneList[chooser.index].number);
            closing = code == keyEnter || code == keyEscape;
            continue;
        }
        moveListHighlight(chooser, key.scan, drawPhoneRow, phoneListGeometry);
    }

    closeDialog(&rect, 1);
}
