/*
 * Turns a finished run into a test verdict, and compares screen cells before and after the main
 * menu is drawn again.
 */
#include "tests/support/checks.h"

#include "menu/layout.h"

testing::AssertionResult endedNormally(const ProgramRun& run) {
    if (run.exitCode == 0 && !run.scriptRanOut) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "exit code " << run.exitCode
                                       << (run.scriptRanOut ? ", the script ran out" : "");
}

std::string changesOnRepaint() {
    // The shot must come first, because the repaint draws over the cells it is compared with.
    ScreenShot painted = takeScreenShot();
    drawMainMenu();
    return compareCells(painted.cells, console.cells);
}
