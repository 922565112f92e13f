// The same frames sent through ncurses, for comparison: ncurses writes to
// a file as if it were an xterm-256color terminal of 80x25.
#pragma once
#include <cstddef>

#include "platform/terminal/termframe.h"

// Starts ncurses on a terminal of its own; false when it cannot.
bool cursesStart();
// Puts a frame (of 256-colour cells) on the screen and refreshes; returns
// the bytes ncurses wrote for it when measured.
size_t cursesShow(const Frame& frame, bool measure);
void cursesEnd();
