// Signals of the real program: the terminal is given back before the
// program is ended by one, and the few that the main loop must act on
// wake it through a pipe.
#pragma once

// What the main loop was told since it last asked.
enum SignalNotice { noticeResized = 1, noticeContinued = 2 };

// Opens the wake-up pipe and installs every handler.
void signalsInstall();

// Readable while a notice waits; poll it beside the terminal.
int signalWakeFd();

// The notices since the last call (a bit set), and the pipe drained.
int signalsTake();

// While a child runs, Ctrl+C and Ctrl+\ are its own, and a stop and
// continue leaves its terminal settings alone.
void signalsChildRunning(bool running);
