// The window backend: the virtual PC shown as the VGA's text screen in a
// window of its own (SDL2), for users who start the program from a desktop.
//
// Its start reads the console font (KELV_FONT, else the VGA font of
// console-data) and opens the window; a font it cannot use, or no window,
// is one line for the user, with no window left open. Closing the window
// ends the program where it next waits, as the normal end does (the
// program's close handler); the window goes when the program ends.
//
// A game the program runs gets a pseudo-terminal as its console: what it
// writes goes into the console as TTY output, the keys typed meanwhile are
// its input, and closing the window then leaves a line in the console that
// the program ends when the game does.
#pragma once
#include "platform/backend.h"

Backend& windowBackend();
