// Shared pieces of the main-menu tests: the example state the layout is
// drawn for, and a cell-by-cell comparison of colours.
#pragma once
#include <string>
#include <vector>

#include "records/settings.h"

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

// What one run of cells must show: its text (UTF-8) and, when given, the
// foreground of its first cells.
struct CellRun {
    int column, row;
    const char* text;
    const char* foreground;
};

// "" when every run shows what it must, else what differs.
std::string checkRuns(const std::vector<CellRun>& runs);

// The settings as readable text, so a failure names the field that differs.
std::string describeSettings(const Settings& s);

// Clears the screen to 7 on 0 and draws the main menu on it.
void drawOnClearedScreen();

// One pass of the main menu from the example state: the input, and what
// the pass must leave behind.
struct KeyCase {
    const char* name = nullptr;
    void (*prepare)() = nullptr;    // changes to the example state before the menu is drawn
    void (*meanwhile)() = nullptr;  // changes after it is drawn, before the input
    const char* script = "";
    void (*change)(Settings& expected) = nullptr;  // how the pass changes the settings
    bool quits = false;
    // A pass that opens a dialog is not checked for its sounds and the
    // input it leaves: those belong to the dialog.
    bool opensDialog = false;
    std::vector<int> sounds = {};  // the speaker frequencies asked for, 0 silence
    int inputLeft = 0;             // input steps the pass must leave untouched
    std::vector<CellRun> cells = {};
    // What the screen shows at the script's checkpoint "open", while the
    // pass's dialog waits for input.
    std::vector<CellRun> whileOpen = {};
};

void runKeyCases(const KeyCase* cases, int count);
