// The real terminal: its device, its modes and how it is given back.
//
// Text mode is the terminal's normal screen with output as the user has it;
// keys are then read one by one without echo. Console mode is the
// alternate screen with raw input and mouse reporting.
#pragma once
#include <cstddef>
#include <string>

// Opens the controlling terminal and keeps its settings as found. False,
// with a line for the user, when there is none.
bool terminalOpen(std::string& error);
int terminalFd();
// The Linux console takes its own sequence for the cursor's shape.
bool terminalIsLinuxConsole();
// Whether console mode turns mouse reporting on (before the first entry).
void terminalUseMouse(bool on);

// The size of the terminal; false when it does not say.
bool terminalSize(int& columns, int& rows);

// Writes all of it, waiting while the terminal is slow.
void terminalWrite(const char* bytes, size_t count);
inline void terminalWrite(const std::string& text) { terminalWrite(text.data(), text.size()); }

// Text mode with keys read one at a time, no echo, output as found.
void terminalTextInput();
// The settings found at start, as a child program expects them.
void terminalCooked();

// What gives the terminal its own palette back, sent first whenever console
// mode is left (for a game, a stop, the end, a signal); empty when the
// program leaves the palette alone.
void terminalSetPaletteGiveBack(const std::string& sequence);

void terminalEnterConsole();
void terminalLeaveConsole();
bool terminalInConsole();

// For a stop of the process: the terminal as found, while remembering the
// mode; terminalReapplyMode puts the mode back after the continue. Both
// are safe in a signal handler.
void terminalSuspend();
void terminalReapplyMode();

// Gives everything back as found: the palette, mouse reporting off, colours reset,
// cursor shown in its own shape, normal screen, settings as found. Safe to
// call from a signal handler, and more than once.
void terminalGiveBack();
