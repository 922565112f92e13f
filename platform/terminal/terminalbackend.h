// The terminal backend: the virtual PC shown in the real terminal.
#pragma once
#include <string>

// Opens the terminal, checks that it holds 80x25, installs the signal
// handlers and makes this the backend in use. False, with a line for the
// user, when it cannot run; the screen is then untouched.
bool terminalBackendStart(std::string& error);

// Gives the terminal back (also done when the program ends); safe to call
// more than once.
void terminalBackendFinish();
