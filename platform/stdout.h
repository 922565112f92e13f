// Standard output of the virtual PC. When it is the console its text is also
// written into the console as TTY output; the backend carries the stream.
#pragma once
#include <string>

void stdoutWrite(const char* text);
void stdoutPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What standard output carried since the console was last cleared; the
// terminal backend shows it again when it hands the terminal to a game.
const std::string& stdoutSinceClear();
void stdoutResetState();
void stdoutNoteClear();
