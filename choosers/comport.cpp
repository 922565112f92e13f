#include "choosers/comport.h"

#include <cstdint>

#include "app/settings.h"
#include "choosers/dialogrect.h"
#include "menu/fields.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "ui/markup.h"
#include "ui/mouse.h"

// COM1 to COM4, one row each from row 6, inside the box (5, 5)-(12, 10).
constexpr int portCount = 4;
constexpr int firstRow = 6;

void drawComLabel(int index, int highlighted) {
    if (index < 0 || index >= portCount) return;
    consoleSetBackground(highlighted ? 7 : 1);
    drawMarkup(7, firstRow + index, comPortLabels[index], highlighted, 0);
}

void comChooserHit(int x, int y, int* index) {
    int column = x / 8 + 1;
    int r = y / 8 + 1 - firstRow;
    // The inside of the box: a click on its frame picks nothing.
    if (r < 0 || r >= portCount || column < 6 || column > 11) return;
    *index = r;
    keyPushBack('\r');
}

static int comHitMap(int x, int y, void* context) {
    comChooserHit(x, y, static_cast<int*>(context));
    return 0;
}

void comPortChooser() {
    // Only a damaged kelv.dat gives a port beyond COM4; COM1 is then the
    // row the highlight starts on.
    int current = settings.comPort >= 0 && settings.comPort < portCount ? settings.comPort : 0;

    mouseHide();
    SavedRect rect = saveScreenRect(5, 5, 13, 11);
    drawBox(5, 5, 12, 10, 7, 1);
    for (int i = 0; i < portCount; ++i) drawComLabel(i, 0);
    drawComLabel(current, 1);
    mouseShow();

    bool done = false;
    while (!done) {
        PolledKey key = pollKey(dialogPolling, comHitMap, &current);
        if (key.code == 0) {
            drawComLabel(current, 0);
            if (key.scan == 72) current = (current + portCount - 1) % portCount;
            if (key.scan == 80) current = (current + 1) % portCount;
            drawComLabel(current, 1);
        } else if (key.code == '\r') {
            settings.comPort = static_cast<int8_t>(current);
            done = true;
        } else if (key.code == 27) {
            done = true;
        }
    }

    mouseHide();
    consoleSetBackground(1);
    restoreOrRepaint(&rect, 1);
    redrawField(9);
    mouseShow();
}
