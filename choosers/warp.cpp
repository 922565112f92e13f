#include "choosers/warp.h"

#include <cstdint>

#include "app/settings.h"
#include "choosers/dialogrect.h"
#include "menu/fields.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "ui/markup.h"
#include "ui/mouse.h"

// The 32 levels stand in two columns of 16 rows; the two random modes
// (warpLevel 32 and 33) have a box of their own beside them.
constexpr int levelCount = 32;
constexpr int columnLength = 16;
constexpr int firstRow = 6;
constexpr int randomMode1 = 32;
constexpr int randomMode2 = 33;

static const char* const randomLabels[2] = {"~7~Random ~14~1", "~7~Random ~14~2"};

// What a left click at a cell picks. A title band covers the whole width
// of its column, also right of a short title; firstIndex -1 leaves the
// highlight where it is.
struct WarpTarget {
    int16_t left, right, top, bottom;
    int16_t firstIndex;  // index of the band's top row
    char key;
};

static const WarpTarget warpTargets[] = {
    {7, 29, 6, 21, 0, '\r'},    // MAP01 to MAP16
    {32, 57, 6, 21, 16, '\r'},  // MAP17 to MAP32
    {63, 74, 6, 6, -1, '1'},    // "Random 1"
    {63, 74, 7, 7, -1, '2'},    // "Random 2"
};

void drawWarpTitle(int index, int highlighted) {
    if (index < 0 || index >= levelCount) return;
    consoleSetBackground(highlighted ? 7 : 1);
    int column = index < columnLength ? 7 : 33;
    // On the bar every colour code gives black, so the bar is exactly as
    // long as the title's visible text.
    drawMarkup(column, firstRow + index % columnLength, levelTitles[index], highlighted, 0);
}

void warpChooserHit(int x, int y, int* index) {
    int column = x / 8 + 1;
    int row = y / 8 + 1;
    for (const WarpTarget& target : warpTargets) {
        if (column < target.left || column > target.right || row < target.top || row > target.bottom) continue;
        if (target.firstIndex >= 0) *index = target.firstIndex + row - target.top;
        keyPushBack(target.key);
        return;
    }
}

static int warpHitMap(int x, int y, void* context) {
    warpChooserHit(x, y, static_cast<int*>(context));
    return 0;
}

// Up and Down run through both columns as one list; Left and Right jump to
// the same row of the other column.
static int movedIndex(int index, int scan) {
    switch (scan) {
        case 72: return (index + levelCount - 1) % levelCount;
        case 80: return (index + 1) % levelCount;
        case 75:
        case 77: return index < columnLength ? index + columnLength : index - columnLength;
        default: return index;
    }
}

void warpChooser() {
    // A random mode has no row in the lists, so the dialog opens on MAP01.
    int current = settings.warpLevel >= 0 && settings.warpLevel < levelCount ? settings.warpLevel : 0;

    mouseHide();
    SavedRect rects[2] = {saveScreenRect(5, 5, 59, 23), saveScreenRect(62, 5, 76, 10)};
    drawBox(5, 5, 58, 22, 7, 1);
    drawBox(62, 5, 75, 8, 11, 1);
    for (int i = 0; i < levelCount; ++i) drawWarpTitle(i, 0);
    for (int i = 0; i < 2; ++i) drawMarkup(64, firstRow + i, randomLabels[i], 0, 0);
    drawWarpTitle(current, 1);
    mouseShow();

    bool done = false;
    while (!done) {
        PolledKey key = pollKey(dialogPolling, warpHitMap, &current);
        if (key.code == 0) {
            drawWarpTitle(current, 0);
            current = movedIndex(current, key.scan);
            drawWarpTitle(current, 1);
            continue;
        }
        switch (key.code) {
            case '\r': settings.warpLevel = static_cast<int8_t>(current); done = true; break;
            case 27: done = true; break;
            case '1': settings.warpLevel = randomMode1; done = true; break;
            case '2': settings.warpLevel = randomMode2; done = true; break;
            default: break;
        }
    }

    mouseHide();
    consoleSetBackground(1);
    restoreOrRepaint(rects, 2);
    redrawField(19);
    mouseShow();
}
