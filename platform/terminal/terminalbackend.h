// The terminal backend: the virtual PC shown in the real terminal.
//
// Its start opens the terminal, checks that it holds 80x25 (else the line
// for the user says what it is), installs the signal handlers and opens the
// audio output; the terminal is given back when the program ends, on the
// signals that end it, and while a game runs.
#pragma once
#include "platform/backend.h"

Backend& terminalBackend();
