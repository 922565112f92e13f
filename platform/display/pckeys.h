// The PC keyboard as DOS reads it: the codes its keys give with Shift, Ctrl
// and Alt held. Every backend turns what its own device reports (terminal
// sequences, window key events, script names) into these, so that a key
// reads the same whatever shows the PC.
#pragma once
#include "platform/keyboard.h"

// The keys that read as extended keys: 0, then a scan code.
enum class PcKey {
    up,
    down,
    left,
    right,
    home,
    end,
    pageUp,
    pageDown,
    insert,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
};

// Modifier bits, as xterm counts them (its parameter is 1 + these).
constexpr int modifierShift = 1, modifierAlt = 2, modifierCtrl = 4;

// Fn for n from 1 to 12.
PcKey functionKey(int n);

// The scan code of an extended key with modifiers held. Alt wins over
// Ctrl, and Ctrl over Shift, as the BIOS reports them; Shift changes only
// the function keys.
int pcScanCode(PcKey key, int modifiers);
inline InputEvent pcKeyEvent(PcKey key, int modifiers) { return extendedKeyEvent(pcScanCode(key, modifiers)); }

// The scan code of Alt with an ordinary key (a letter in either case, a
// digit, - = [ ] ; ' ` \ , . / or Backspace); 0 when the BIOS gives none.
int altScanCode(int character);

// What an ordinary key (its character as typed, Shift already applied;
// Backspace 8, Tab 9, ENTER 13, ESC 27) reads as with modifiers held:
// with Alt its Alt scan code; with Ctrl a letter reads as 1 to 26, [ \ ]
// as 27 to 29, 6 as 30, - as 31, 2 as NUL (an extended 3), ENTER as 10 and
// Backspace as 127; Shift+Tab is the back tab (extended 15); otherwise the
// character itself. False when the PC gives nothing for the combination.
bool pcCharacterEvent(int character, int modifiers, InputEvent* event);
