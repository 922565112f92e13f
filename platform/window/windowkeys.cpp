// The PC's keyboard from SDL's keys.
#include "platform/window/windowkeys.h"

#include "platform/codepage.h"
#include "platform/display/pckeys.h"
#include "platform/keys.h"

namespace {

struct ExtendedKey {
    SDL_Keycode key;
    PcKey pcKey;
};

// clang-format off
constexpr ExtendedKey extendedKeys[] = {
    {SDLK_UP, PcKey::up},         {SDLK_DOWN, PcKey::down},         {SDLK_LEFT, PcKey::left},
    {SDLK_RIGHT, PcKey::right},   {SDLK_HOME, PcKey::home},         {SDLK_END, PcKey::end},
    {SDLK_PAGEUP, PcKey::pageUp}, {SDLK_PAGEDOWN, PcKey::pageDown}, {SDLK_INSERT, PcKey::insert},
    {SDLK_DELETE, PcKey::del},    {SDLK_F1, PcKey::f1},             {SDLK_F2, PcKey::f2},
    {SDLK_F3, PcKey::f3},         {SDLK_F4, PcKey::f4},             {SDLK_F5, PcKey::f5},
    {SDLK_F6, PcKey::f6},         {SDLK_F7, PcKey::f7},             {SDLK_F8, PcKey::f8},
    {SDLK_F9, PcKey::f9},         {SDLK_F10, PcKey::f10},           {SDLK_F11, PcKey::f11},
    {SDLK_F12, PcKey::f12},
};
// clang-format on

// The keypad with Num Lock off is the cursor block.
struct KeypadKey {
    SDL_Keycode keypad, key;
};

// clang-format off
constexpr KeypadKey keypadKeys[] = {
    {SDLK_KP_8, SDLK_UP},     {SDLK_KP_2, SDLK_DOWN},         {SDLK_KP_4, SDLK_LEFT},   {SDLK_KP_6, SDLK_RIGHT},
    {SDLK_KP_7, SDLK_HOME},   {SDLK_KP_1, SDLK_END},          {SDLK_KP_9, SDLK_PAGEUP}, {SDLK_KP_3, SDLK_PAGEDOWN},
    {SDLK_KP_0, SDLK_INSERT}, {SDLK_KP_PERIOD, SDLK_DELETE},
};
// clang-format on

// The ordinary keys that type no text of their own.
struct ControlKey {
    SDL_Keycode key;
    int character;
};

// clang-format off
constexpr ControlKey controlKeys[] = {
    {SDLK_RETURN, keyEnter}, {SDLK_KP_ENTER, keyEnter}, {SDLK_ESCAPE, keyEscape},
    {SDLK_BACKSPACE, keyBackspace}, {SDLK_TAB, keyTab},
};
// clang-format on

int heldModifiers(Uint16 modifiers) {
    int held = 0;
    if (modifiers & KMOD_SHIFT) held |= modifierShift;
    if (modifiers & KMOD_CTRL) held |= modifierCtrl;
    // AltGr types the layout's third characters: that is text, not Alt.
    if ((modifiers & KMOD_ALT) && !(modifiers & KMOD_MODE)) held |= modifierAlt;
    return held;
}

}  // namespace

bool extendedKeyPress(SDL_Keycode key, Uint16 modifiers, PcKey* pcKey, int* held) {
    if (!(modifiers & KMOD_NUM))
        for (const KeypadKey& k : keypadKeys)
            if (k.keypad == key) key = k.key;
    for (const ExtendedKey& k : extendedKeys)
        if (k.key == key) {
            *pcKey = k.pcKey;
            *held = heldModifiers(modifiers);
            return true;
        }
    return false;
}

bool keyDownInput(SDL_Keycode key, Uint16 modifiers, std::vector<InputEvent>& out) {
    int held = heldModifiers(modifiers);
    bool ctrlOrAlt = held & (modifierCtrl | modifierAlt);

    PcKey pcKey;
    if (extendedKeyPress(key, modifiers, &pcKey, &held)) {
        out.push_back(pcKeyEvent(pcKey, held));
        return true;
    }

    int character = 0;
    for (const ControlKey& k : controlKeys)
        if (k.key == key) character = k.character;
    // A character key with Ctrl or Alt is the key itself (SDL names letters
    // in lower case); without them its text says what it types.
    if (!character && ctrlOrAlt && key > 0 && key < 0x80) character = static_cast<int>(key);
    if (!character) return ctrlOrAlt;

    InputEvent event;
    if (pcCharacterEvent(character, held, &event)) out.push_back(event);
    return true;
}

void textInput(const char* utf8, std::vector<InputEvent>& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t code = *p;
        int length = code < 0x80             ? 1
                     : (code & 0xE0) == 0xC0 ? 2
                     : (code & 0xF0) == 0xE0 ? 3
                     : (code & 0xF8) == 0xF0 ? 4
                                             : 0;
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
