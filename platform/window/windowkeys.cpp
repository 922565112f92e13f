// The PC's keyboard from SDL's keys.
#include "platform/window/windowkeys.h"

#include "platform/codepage.h"
#include "platform/keys.h"

namespace {

struct ScanCodes {
    int plain, shift, ctrl, alt;
};

struct ExtendedKey {
    SDL_Keycode key;
    ScanCodes scans;
};

// The keys that read as 0 and a scan code, and their codes with Shift,
// Ctrl and Alt held.
constexpr ExtendedKey extendedKeys[] = {
    {SDLK_UP, {72, 72, 141, 152}},        {SDLK_DOWN, {80, 80, 145, 160}},
    {SDLK_LEFT, {75, 75, 115, 155}},      {SDLK_RIGHT, {77, 77, 116, 157}},
    {SDLK_HOME, {71, 71, 119, 151}},      {SDLK_END, {79, 79, 117, 159}},
    {SDLK_PAGEUP, {73, 73, 132, 153}},    {SDLK_PAGEDOWN, {81, 81, 118, 161}},
    {SDLK_INSERT, {82, 82, 146, 162}},    {SDLK_DELETE, {83, 83, 147, 163}},
    {SDLK_F1, {59, 84, 94, 104}},         {SDLK_F2, {60, 85, 95, 105}},
    {SDLK_F3, {61, 86, 96, 106}},         {SDLK_F4, {62, 87, 97, 107}},
    {SDLK_F5, {63, 88, 98, 108}},         {SDLK_F6, {64, 89, 99, 109}},
    {SDLK_F7, {65, 90, 100, 110}},        {SDLK_F8, {66, 91, 101, 111}},
    {SDLK_F9, {67, 92, 102, 112}},        {SDLK_F10, {68, 93, 103, 113}},
    {SDLK_F11, {133, 135, 137, 139}},     {SDLK_F12, {134, 136, 138, 140}},
};

// The keypad with Num Lock off is the cursor block.
struct KeypadKey {
    SDL_Keycode keypad, key;
};

constexpr KeypadKey keypadKeys[] = {
    {SDLK_KP_8, SDLK_UP},   {SDLK_KP_2, SDLK_DOWN},     {SDLK_KP_4, SDLK_LEFT},  {SDLK_KP_6, SDLK_RIGHT},
    {SDLK_KP_7, SDLK_HOME}, {SDLK_KP_1, SDLK_END},      {SDLK_KP_9, SDLK_PAGEUP}, {SDLK_KP_3, SDLK_PAGEDOWN},
    {SDLK_KP_0, SDLK_INSERT}, {SDLK_KP_PERIOD, SDLK_DELETE},
};

// Alt with a character key reads as that key's scan code, 0 first.
struct AltKey {
    SDL_Keycode key;
    int scan;
};

constexpr AltKey altKeys[] = {
    {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22}, {'i', 23},
    {'o', 24}, {'p', 25}, {'[', 26}, {']', 27}, {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33},
    {'g', 34}, {'h', 35}, {'j', 36}, {'k', 37}, {'l', 38}, {';', 39}, {'\'', 40}, {'`', 41},
    {'\\', 43}, {'z', 44}, {'x', 45}, {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49}, {'m', 50},
    {',', 51}, {'.', 52}, {'/', 53}, {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123},
    {'5', 124}, {'6', 125}, {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130},
    {'=', 131}, {SDLK_BACKSPACE, 14}, {SDLK_RETURN, 28}, {SDLK_KP_ENTER, 28}, {SDLK_TAB, 165},
};

// Ctrl with a key that has a control character of its own.
struct CtrlKey {
    SDL_Keycode key;
    int code;
};

constexpr CtrlKey ctrlKeys[] = {
    {'[', 27}, {'\\', 28}, {']', 29}, {SDLK_RETURN, 10}, {SDLK_KP_ENTER, 10}, {SDLK_BACKSPACE, 127},
};

// The ordinary keys that type no text: their codes with nothing, or
// Shift, held (Ctrl and Alt are in the tables above).
struct PlainKey {
    SDL_Keycode key;
    int code;
};

constexpr PlainKey plainKeys[] = {
    {SDLK_RETURN, keyEnter}, {SDLK_KP_ENTER, keyEnter}, {SDLK_ESCAPE, keyEscape},
    {SDLK_BACKSPACE, keyBackspace}, {SDLK_TAB, keyTab},
};

constexpr int scanShiftTab = 15, scanCtrlTab = 148;

const ScanCodes* extendedScans(SDL_Keycode key) {
    for (const ExtendedKey& k : extendedKeys)
        if (k.key == key) return &k.scans;
    return nullptr;
}

}  // namespace

bool keyDownInput(SDL_Keycode key, Uint16 modifiers, std::vector<InputEvent>& out) {
    // AltGr types characters of the layout: that is text, not Alt.
    bool alt = (modifiers & KMOD_ALT) && !(modifiers & KMOD_MODE);
    bool ctrl = modifiers & KMOD_CTRL;
    bool shift = modifiers & KMOD_SHIFT;

    if (!(modifiers & KMOD_NUM))
        for (const KeypadKey& k : keypadKeys)
            if (k.keypad == key) key = k.key;

    if (const ScanCodes* scans = extendedScans(key)) {
        out.push_back(extendedKeyEvent(alt ? scans->alt : ctrl ? scans->ctrl : shift ? scans->shift : scans->plain));
        return true;
    }
    if (alt) {
        for (const AltKey& k : altKeys)
            if (k.key == key) out.push_back(extendedKeyEvent(k.scan));
        // Alt with any other key is no key on the PC; its text is not typed.
        return true;
    }
    if (ctrl) {
        if (key == SDLK_TAB) {
            out.push_back(extendedKeyEvent(scanCtrlTab));
            return true;
        }
        if (key >= 'a' && key <= 'z') {
            out.push_back(keyEvent(static_cast<int>(key - 'a' + 1)));
            return true;
        }
        for (const CtrlKey& k : ctrlKeys)
            if (k.key == key) {
                out.push_back(keyEvent(k.code));
                return true;
            }
    }
    if (key == SDLK_TAB && shift) {
        out.push_back(extendedKeyEvent(scanShiftTab));
        return true;
    }
    for (const PlainKey& k : plainKeys)
        if (k.key == key) {
            out.push_back(keyEvent(k.code));
            return true;
        }
    // Ctrl with a key the PC gives nothing for: nothing is typed.
    return ctrl;
}

void textInput(const char* utf8, std::vector<InputEvent>& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t code = *p;
        int length = code < 0x80 ? 1 : (code & 0xE0) == 0xC0 ? 2 : (code & 0xF0) == 0xE0 ? 3 : (code & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0) {  // not the first byte of a character
            p++;
            continue;
        }
        if (length > 1) code &= 0x3F >> (length - 1);
        int i = 1;
        for (; i < length && (p[i] & 0xC0) == 0x80; i++) code = code << 6 | (p[i] & 0x3F);
        p += i;
        if (i < length) continue;  // a broken character types nothing
        int character = unicodeToCp437(code);
        if (character > 0) out.push_back(keyEvent(character));
    }
}
