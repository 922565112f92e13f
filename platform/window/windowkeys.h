// SDL's key events as the PC's keyboard delivers them: an ordinary key as
// its character code, an extended key as 0 and its scan code, with Shift,
// Ctrl and Alt as the PC's BIOS reports them.
#pragma once
#include <SDL_keyboard.h>
#include <vector>

#include "platform/display/pckeys.h"
#include "platform/keyboard.h"

// A key going down (or repeating). Keys that type a character are left to
// the text that follows (the desktop's layout decides it), except with
// Ctrl or Alt held. Returns true when the key made input of its own, so
// that text the desktop sends for the same key press is not typed twice.
bool keyDownInput(SDL_Keycode key, Uint16 modifiers, std::vector<InputEvent>& out);

// The extended key (arrows, the block above them, the keypad's cursor keys
// with Num Lock off, F1 to F12) a key going down is, with the modifiers
// held (pckeys.h's bits); false for any other key.
bool extendedKeyPress(SDL_Keycode key, Uint16 modifiers, PcKey* pcKey, int* held);

// Typed text (UTF-8): each character that code page 437 has, as its code.
void textInput(const char* utf8, std::vector<InputEvent>& out);
