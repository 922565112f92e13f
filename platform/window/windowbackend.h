// The window backend: the virtual PC shown as the VGA's text screen in a
// window of its own (SDL2), for users who start the program from a desktop.
#pragma once
#include <string>

// Reads the console font (KELV_FONT, else the VGA font of console-data),
// opens the window and makes this the backend in use. False, with one line
// for the user, when it cannot; no window is left open then.
bool windowBackendStart(std::string& error);

// Closes the window (also done when the program ends); safe to call more
// than once.
void windowBackendFinish();
