// The console of a program the window runs (a game, its driver, their
// command interpreter): what it writes, made DOS text for the console's TTY
// output, and what the keys typed meanwhile give it to read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/display/pckeys.h"
#include "platform/keyboard.h"

// What is left over between two pieces of output: an escape sequence or a
// UTF-8 character that a piece ended inside.
struct ConsoleTextDecoder {
    enum class State { text, escape, csi, stringBody, stringEscape, charset } state = State::text;
    uint8_t pending[4];  // the start of a UTF-8 character
    int pendingLength = 0;
    char parameters[16];  // of the control sequence being read, to follow the key modes
    int parameterLength = 0;
    // Set by ESC [ ? 1 h (full-screen programs ask for it), cleared by
    // ESC [ ? 1 l and ESC c: the cursor keys are then sent as ESC O A.
    bool applicationCursorKeys = false;
};

// The output bytes as code page 437 text for consoleTtyWrite: LF, CR, TAB
// and BS as controls, escape sequences (CSI, OSC and the other strings,
// charset and two-byte ones) and other control characters left out, UTF-8
// characters as their code page 437 glyphs ('?' where it has none), and any
// byte that is not part of a UTF-8 character taken as code page 437 itself.
std::string consoleTextOf(ConsoleTextDecoder& decoder, const char* bytes, size_t length);

// The end of the output: the start of a UTF-8 character it ended inside,
// as code page 437 bytes.
std::string consoleTextEnd(ConsoleTextDecoder& decoder);

// What a key typed into the console gives the program that reads it, as a
// terminal sends it: ENTER a carriage return, BACKSPACE DEL, a character
// above 127 its glyph in UTF-8; "" for an extended key.
std::string consoleInputOf(const InputEvent& key);

// What an extended key with modifiers held (pckeys.h's bits) sends, as
// xterm sends it: ESC [ A or, in the application mode, ESC O A for the
// cursor keys, Home and End; ESC [ 2 ~ to ESC [ 6 ~ for the block above
// them; ESC O P to ESC O S for F1 to F4 and ESC [ 15 ~ to ESC [ 24 ~ for F5
// to F12. With modifiers the parameter is 1 + their bits (ESC [ 1 ; 5 D is
// Ctrl+Left), in either mode.
std::string consoleKeySequence(PcKey key, int modifiers, bool applicationCursorKeys);
