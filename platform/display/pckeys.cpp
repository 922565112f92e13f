// The BIOS's tables of scan codes for keys with modifiers.
#include "platform/display/pckeys.h"

#include "platform/keys.h"

namespace {

// The PcKey value is the row number in extendedKeys, so a new key must be added at the same place
// in both.
struct ScanCodes {
    int plain, shift, ctrl, alt;
};

// In the order of PcKey.
// clang-format off
constexpr ScanCodes extendedKeys[] = {
    {scanUp, scanUp, 141, 152},          {scanDown, scanDown, 145, 160},
    {scanLeft, scanLeft, 115, 155},      {scanRight, scanRight, 116, 157},
    {scanHome, scanHome, 119, 151},      {scanEnd, scanEnd, 117, 159},
    {scanPageUp, scanPageUp, 132, 153},  {scanPageDown, scanPageDown, 118, 161},
    {scanInsert, scanInsert, 146, 162},  {scanDelete, scanDelete, 147, 163},
    {scanF1, 84, 94, 104},   {scanF2, 85, 95, 105},   {scanF3, 86, 96, 106},   {scanF4, 87, 97, 107},
    {scanF5, 88, 98, 108},   {scanF6, 89, 99, 109},   {scanF7, 90, 100, 110},  {scanF8, 91, 101, 111},
    {scanF9, 92, 102, 112},  {scanF10, 93, 103, 113}, {133, 135, 137, 139},    {134, 136, 138, 140},
};
// clang-format on

struct AltKey {
    char character;
    int scan;
};

// clang-format off
constexpr AltKey altKeys[] = {
    {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22}, {'i', 23},
    {'o', 24}, {'p', 25}, {'[', 26}, {']', 27}, {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33},
    {'g', 34}, {'h', 35}, {'j', 36}, {'k', 37}, {'l', 38}, {';', 39}, {'\'', 40}, {'`', 41},
    {'\\', 43}, {'z', 44}, {'x', 45}, {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49}, {'m', 50},
    {',', 51}, {'.', 52}, {'/', 53}, {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123},
    {'5', 124}, {'6', 125}, {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130},
    {'=', 131}, {keyBackspace, 14},
};
// clang-format on

struct ControlKey {
    int character;
    int code;  // 0: the extended key `scan`
    int scan;
};

// clang-format off
constexpr ControlKey controlKeys[] = {
    {'[', 27, 0}, {'\\', 28, 0}, {']', 29, 0}, {'6', 30, 0}, {'-', 31, 0}, {'2', 0, 3},
    {keyEnter, 10, 0}, {keyBackspace, 127, 0},
};
// clang-format on

constexpr int scanBackTab = 15;

}  // namespace

// Relies on f1 to f12 being consecutive in PcKey: n = 3 gives f1 + 2, which is f3.
PcKey functionKey(int n) { return static_cast<PcKey>(static_cast<int>(PcKey::f1) + n - 1); }

int pcScanCode(PcKey key, int modifiers) {
    const ScanCodes& codes = extendedKeys[static_cast<int>(key)];
    // The order of the tests settles combinations: Ctrl+Shift+F1 gives 94, the Ctrl code, and
    // adding Alt gives 104.
    if (modifiers & modifierAlt) return codes.alt;
    if (modifiers & modifierCtrl) return codes.ctrl;
    if (modifiers & modifierShift) return codes.shift;
    return codes.plain;
}

int altScanCode(int character) {
    if (character >= 'A' && character <= 'Z') character += 'a' - 'A';
    for (const AltKey& k : altKeys)
        if (k.character == character) return k.scan;
    // No entry has scan code 0, so 0 can mean that nothing was found.
    return 0;
}

// Tries Alt, then Ctrl, and the first one held settles the result alone: Ctrl+Alt+Q gives the Alt
// code 16. When this returns false, the event is left as it was.
bool pcCharacterEvent(int character, int modifiers, InputEvent* event) {
    if (modifiers & modifierAlt) {
        int scan = altScanCode(character);
        if (scan) *event = extendedKeyEvent(scan);
        return scan != 0;
    }
    if (modifiers & modifierCtrl) {
        // Either case gives the same code: 'C' becomes 'c', then 'c' - 'a' + 1 = 3.
        int lower = character >= 'A' && character <= 'Z' ? character + 'a' - 'A' : character;
        if (lower >= 'a' && lower <= 'z') {
            *event = keyEvent(lower - 'a' + 1);
            return true;
        }
        // Only characters that are not letters get here; an entry whose code is 0 gives an
        // extended key instead, as Ctrl+2 does.
        for (const ControlKey& k : controlKeys)
            if (k.character == character) {
                *event = k.code ? keyEvent(k.code) : extendedKeyEvent(k.scan);
                return true;
            }
        return false;
    }
    // Must come before the general case, which would return Tab as a plain character and lose the
    // Shift.
    if (character == keyTab && (modifiers & modifierShift)) {
        *event = extendedKeyEvent(scanBackTab);
        return true;
    }
    // A 0 would look like the lead byte of an extended key, and the upper limit keeps the
    // character to one byte.
    if (character <= 0 || character > 255) return false;
    *event = keyEvent(character);
    return true;
}
