#include "menu/hitmap.h"

#include "platform/keyboard.h"
#include "platform/keys.h"
#include "ui/mouse.h"
#include "ui/polling.h"

// What a click on anything that is no option pushes back: a key that is no
// command, so the menu beeps.
constexpr int noCommandKey = '.';

// One row of a band: the key its option is selected with. A function key is
// pushed back as 0 with its scan code as the result.
struct HitRow {
    int row;
    int key;
    int result;
};

struct HitBand {
    int firstColumn, lastColumn;
    const HitRow* rows;
    int rowCount;
};

static const HitRow leftRows[] = {
    {7, 'S', noScanCode},       // Single Player
    {8, 'T', noScanCode},       // Two Player
    {9, 'C', noScanCode},       // Cooperative
    {10, 'E', noScanCode},      // Deathmatch
    {11, 'A', noScanCode},      // Deathmatch 2.0
    {14, 'I', noScanCode},      // Wait for call
    {15, 'D', noScanCode},      // Dial: and the number
    {16, 'L', noScanCode},      // Already Connected
    {17, 'O', noScanCode},      // COM Port:
    {20, keyExtended, scanF1},  // F1 Run 1 Player Game
    {21, keyExtended, scanF2},  // F2 Run 2 Player Game
    {22, keyExtended, scanF3},  // F3 Run DOOM 2 Alone
};

static const HitRow middleRows[] = {
    {7, '1', noScanCode},         // skill 1
    {8, '2', noScanCode},         // skill 2
    {9, '3', noScanCode},         // skill 3
    {10, '4', noScanCode},        // skill 4
    {11, '5', noScanCode},        // skill 5
    {14, 'M', noScanCode},        // Monsters
    {15, 'R', noScanCode},        // Respawn
    {16, 'F', noScanCode},        // Fast
    {17, 'N', noScanCode},        // No Monsters
    {20, keyExtended, scanF4},    // F4 Load External WAD(s)
    {21, keyExtended, scanF5},    // F5 Phone List
    {22, keyEscape, noScanCode},  // ESC Quit Morvane
};

static const HitRow rightRows[] = {
    {7, 'W', noScanCode},        // Warp to:
    {8, 'W', noScanCode},        // the warp level title
    {10, 'G', noScanCode},       // Load Game:
    {11, 'G', noScanCode},       // the saved-game title
    {14, keyExtended, scanF6},   // F6 Timer:
    {15, keyExtended, scanF7},   // F7 Turbo:
    {20, keyExtended, scanF8},   // F8 Joystick
    {21, keyExtended, scanF9},   // F9 Music
    {22, keyExtended, scanF10},  // F10 Sound
};

template <int N>
constexpr HitBand band(int first, int last, const HitRow (&rows)[N]) {
    return {first, last, rows, N};
}

static const HitBand hitBands[] = {
    band(3, 23, leftRows),
    band(25, 51, middleRows),
    band(53, 77, rightRows),
};

int menuHitTest(int x, int y) {
    PointerCell cell = cellUnderPointer(x, y);
    int key = noCommandKey;
    int result = noScanCode;
    for (const HitBand& hit : hitBands) {
        if (cell.column < hit.firstColumn || cell.column > hit.lastColumn) continue;
        for (int i = 0; i < hit.rowCount; ++i) {
            if (hit.rows[i].row != cell.row) continue;
            key = hit.rows[i].key;
            result = hit.rows[i].result;
            break;
        }
    }
    keyPushBack(key);
    return result;
}
