/*
 * Runs choosers through scripted keys and clicks and checks what they leave behind. The two expect
 * functions call the chooser through the caller's function and require both the right value and a
 * close before the script ran out. For the screen, pointer and heap, a caller takes a watch first,
 * runs the chooser, then compares. The remaining helpers read cells by columns and rows that count
 * from 1, while the cell arrays count from 0.
 */
#include "tests/choosers/chooser_support.h"

#include <cstring>

#include "menu/fields.h"
#include "menu/layout.h"
#include "platform/heap.h"
#include "platform/mouse.h"
#include "ui/mouse.h"

void expectKeysLeave(TestMachine& pc, ChooseFunction choose, const ChooserKeyCase& c) {
    bool closed = false;
    EXPECT_EQ(choose(pc, c.start, c.script, &closed), c.expected);
    EXPECT_TRUE(closed);
}

void expectClickLeaves(TestMachine& pc, ChooseFunction choose, int start, const ChooserClickCase& c) {
    std::string script = "click " + std::to_string(c.column) + " " + std::to_string(c.row) + "\nkey ESC";
    bool closed = false;
    // A case with -1 expects the start value, because the click is ignored and the ESC after it
    // closes the chooser.
    EXPECT_EQ(choose(pc, start, script, &closed), c.expected < 0 ? start : c.expected);
    EXPECT_TRUE(closed);
}

ClosingWatch watchClosing(TestMachine& pc) {
    pc.fillScreenWithPattern();
    ClosingWatch watch{takeScreenShot(), 0, 0};
    // The pointer is shown before its hide count is read, so a chooser that hides it once too
    // often differs from the watch.
    mouseShow();
    watch.hides = mouse.hideCounter;
    watch.blocks = heapBlocksInUse();
    return watch;
}

std::string pointerOrHeapLeft(const ClosingWatch& watch) {
    std::string left;
    if (mouse.hideCounter != watch.hides)
        left +=
            "pointer hide count " + std::to_string(mouse.hideCounter) + ", was " + std::to_string(watch.hides) + "\n";
    if (heapBlocksInUse() != watch.blocks)
        left +=
            "heap blocks in use " + std::to_string(heapBlocksInUse()) + ", were " + std::to_string(watch.blocks) + "\n";
    return left;
}

ScreenShot menuOnPattern(TestMachine& pc, std::optional<MenuField> field) {
    pc.fillScreenWithPattern();
    drawMainMenu();
    if (field) redrawField(*field);
    ScreenShot menu = takeScreenShot();
    pc.fillScreenWithPattern();
    return menu;
}

std::string compareOutsideField(const ScreenShot& before, int column, int row, int width) {
    ScreenShot expected = before;
    // Copying the live cells over the saved ones makes the field compare equal, so any difference
    // left lies outside it.
    for (int c = column; c < column + width; ++c)
        std::memcpy(expected.cells[row - 1][c - 1], console.cells[row - 1][c - 1], 2);
    return compareCells(expected.cells, console.cells);
}

int barWidthAt(const ScreenCheckpoint& shot, int column, int row) {
    // The column limit is tested before the cell is read, so a bar reaching the right edge stops
    // there. A first cell in other colours gives 0.
    int width = 0;
    while (column + width <= screenColumns && shot.cells[row - 1][column + width - 1][1] == 0x70) ++width;
    return width;
}

uint8_t attrIn(const ScreenCheckpoint& shot, int column, int row) { return shot.cells[row - 1][column - 1][1]; }

ListView listWindowView(const ScreenCheckpoint* shot, int column, int width, int top, int rows) {
    ListView view;
    if (!shot) {
        // The failure is recorded without ending the test, and the caller gets a view with no rows
        // and no bar.
        ADD_FAILURE() << "checkpoint missing";
        return view;
    }
    for (int row = top; row < top + rows; ++row) {
        std::string text = checkpointText(shot, column, row, width);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        view.rows.push_back(text);
        // The bar's row is counted from the window's top, starting at 0; if several rows carried
        // its colours, the last would be kept.
        if (attrIn(*shot, column, row) == 0x70) view.highlightRow = row - top;
    }
    return view;
}
