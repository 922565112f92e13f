// A fresh virtual PC on the scripted backend for one test, in a temporary
// DOS directory, with the program's state cleared.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/process.h"
#include "platform/scripted/scripted_backend.h"

struct ProgramRun {
    int exitCode = -1;  // the code given to exitProgram, -1 when none
    bool scriptRanOut = false;
};

struct TestMachine {
    ScriptedBackend scripted;
    std::string dir;

    TestMachine();
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    // Appends the steps of a script (see platform/scripted/script.h).
    void script(const std::string& text);
    // The files a start needs: doom2.exe, doom2.wad and SERSETUP.EXE.
    void gameFolder();

    void writeFile(const std::string& name, const std::string& bytes);
    std::string readFile(const std::string& name) const;
    bool fileExists(const std::string& name) const;
    void removeFile(const std::string& name);

    // Runs the whole program with these arguments (not counting its name).
    ProgramRun run(const std::vector<std::string>& args = {});
    // Runs any piece of the program until it returns, exits or runs out of
    // script.
    template <typename F>
    ProgramRun call(F&& piece);

    // Fills the screen with a pattern of characters and attributes, so that
    // a test can see whether it comes back.
    void fillScreenWithPattern();
};

template <typename F>
ProgramRun TestMachine::call(F&& piece) {
    ProgramRun result;
    try {
        piece();
    } catch (const ProgramExit& exit) {
        result.exitCode = exit.code;
    } catch (const ScriptEnded&) {
        result.scriptRanOut = true;
    }
    return result;
}

// Screen helpers over the live console.
std::string screenRow(int row);                           // UTF-8 text of one row
std::string screenCells(int column, int row, int count);  // UTF-8 text of a run
uint8_t attrAt(int column, int row);
uint8_t charAt(int column, int row);

// Compares the console with 25 expected UTF-8 rows (missing rows count as
// blank); returns "" when equal, else the first differing cells as text.
std::string compareScreenText(const std::vector<std::string>& expected);
// Compares two whole screens of cells; "" when equal, else the first
// differing cells.
std::string compareCells(const uint8_t a[screenRows][screenColumns][2], const uint8_t b[screenRows][screenColumns][2]);

// A copy of the console cells now.
struct ScreenShot {
    uint8_t cells[screenRows][screenColumns][2];
};
ScreenShot takeScreenShot();

// Screen helpers over a recorded checkpoint.
// The characters of a run of its cells as UTF-8; "" when there is no shot.
std::string checkpointText(const ScreenCheckpoint* shot, int column, int row, int count);
// Puts its cells on the console, for the helpers above to read.
void showOnConsole(const ScreenCheckpoint& shot);

// The speaker changes as a readable list, e.g. "1000 1010 ... 0".
std::vector<int> speakerHertzSequence(const ScriptedBackend& scripted);
