// Shared pieces of the main-menu tests: the example state the layout is
// drawn for, and a cell-by-cell comparison of colours.
#pragma once
#include <string>
#include <vector>

// Two-player deathmatch, wait for call on COM2, skill 3, monsters without
// fast, MAP01, no saved game, timer 10, turbo off, no WAD tagged, joystick
// off, music and sound on.
void setExampleState();

// Compares the console's colours with 25 rows of foreground and 25 rows of
// background digits (hexadecimal, one a cell); "" when equal, else the
// first differing cells.
std::string compareColours(const std::vector<std::string>& foreground, const std::vector<std::string>& background);

// The foreground of every cell of a run, as a string of hexadecimal digits.
std::string foregroundRun(int column, int row, int count);
