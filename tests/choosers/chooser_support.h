// Shared pieces of the chooser tests: the shape of the case tables of the
// warp, COM port and saved-game choosers and the checks each case makes,
// and screen checks over a recorded checkpoint.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "menu/fields.h"
#include "platform/console.h"
#include "platform/scripted/scripted_backend.h"
#include "tests/support/machine.h"

// Runs a chooser on a script; *closed, when asked for, tells whether it
// closed before the script ran out.
template <typename F>
void runChooser(TestMachine& pc, const std::string& script, bool* closed, F&& chooser) {
    pc.script(script);
    ProgramRun run = pc.call(chooser);
    if (closed) *closed = !run.scriptRanOut;
}

// A test's way into its chooser: opens it on a start value, feeds it a
// script and gives back the value it leaves, setting *closed as runChooser
// does.
using ChooseFunction = int (*)(TestMachine& pc, int start, const std::string& script, bool* closed);

// The name a case of a table gives its test.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

// Keys for a chooser opened on a start value, and the value it leaves.
struct ChooserKeyCase {
    const char* name;
    int start;
    const char* script;
    int expected;
};

// The chooser closes on the keys, leaving the value expected.
void expectKeysLeave(TestMachine& pc, ChooseFunction choose, const ChooserKeyCase& c);

// A left click at a cell, then ESC: a click on a target closes the chooser
// before ESC is read, with the value expected; any other click leaves the
// start value.
struct ChooserClickCase {
    const char* name;
    int column, row;
    int expected;  // -1: the click does nothing and ESC closes
};

void expectClickLeaves(TestMachine& pc, ChooseFunction choose, int start, const ChooserClickCase& c);

// What a chooser must give back on closing: the screen under it, filled
// with a pattern, the pointer's hide count with the pointer shown, and the
// heap's blocks.
struct ClosingWatch {
    ScreenShot before;
    int hides;
    int blocks;
};

ClosingWatch watchClosing(TestMachine& pc);

// "" when the pointer's hide count and the heap are as the watch found
// them, else what differs.
std::string pointerOrHeapLeft(const ClosingWatch& watch);

// The main menu as a chooser without room for its rectangle leaves it:
// painted on the pattern, with the chooser's field redrawn when there is
// one; the pattern is then put back for the chooser to open on.
ScreenShot menuOnPattern(TestMachine& pc, std::optional<MenuField> field);

// Compares the console with a shot taken before a dialog opened, leaving
// out the one run of cells of the menu field the dialog redraws on closing.
std::string compareOutsideField(const ScreenShot& before, int column, int row, int width);

// How many cells from (column, row) on carry the highlight bar's colours,
// black on light grey.
int barWidthAt(const ScreenCheckpoint& shot, int column, int row);

uint8_t attrIn(const ScreenCheckpoint& shot, int column, int row);

// A list window as a checkpoint shows it: the text of each window row,
// trailing blanks dropped, and the window row of the bar (-1 when none).
struct ListView {
    std::vector<std::string> rows;
    int highlightRow = -1;
};

// The window of the given rows from row top, width cells from column; the
// bar is seen in its first column.
ListView listWindowView(const ScreenCheckpoint* shot, int column, int width, int top, int rows);
