// The console of a program the window runs (a game, its driver, their
// command interpreter): what it writes, made DOS text for the console's TTY
// output, and what the keys typed meanwhile give it to read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/keyboard.h"

// What is left over between two pieces of output: an escape sequence or a
// UTF-8 character that a piece ended inside.
struct ConsoleTextDecoder {
    enum class State { text, escape, csi, stringBody, stringEscape, charset } state = State::text;
    uint8_t pending[4];  // the start of a UTF-8 character
    int pendingLength = 0;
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
