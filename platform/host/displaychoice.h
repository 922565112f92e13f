// Which backend shows the virtual PC: KELV_DISPLAY "terminal" or "window";
// unset (or empty), the terminal when the program has one, else the window
// when there is a graphical display (started from a desktop menu), else
// the terminal, which then says that it has none.
#pragma once
#include <string>

enum class DisplayKind { terminal, window };

struct DisplayChoice {
    DisplayKind kind;
    std::string error;  // a line for the user when the setting is not known
};

// Null arguments count as unset.
DisplayChoice chooseDisplay(const char* setting, bool haveTerminal, const char* display, const char* waylandDisplay);

// True when the process has a controlling terminal it can use.
bool haveTerminal();
