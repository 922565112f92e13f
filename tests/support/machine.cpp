/*
 * Gives a test its own machine: a temporary directory as the DOS directory, and a scripted backend
 * that plays the steps queued beforehand. A test normally adds files and script steps, then calls
 * run, which passes runProgram through call so that an exit or the end of the script comes back as
 * a result instead of an exception. The screen helpers read the global console, not a TestMachine,
 * so they show what the last run or fill left there. Their rows and columns count from 1, while
 * the cell arrays count from 0.
 */
#include "tests/support/machine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/boot.h"
#include "platform/backend.h"
#include "tests/support/hostfiles.h"

TestMachine::TestMachine() {
    // mkdtemp writes the name it chose over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kelvtest.XXXXXX";
    char* made = mkdtemp(pattern);
    dir = made ? made : "/tmp";
    powerOn(scripted, dir, false);
}

TestMachine::~TestMachine() {
    // The body runs before the members are destroyed, so the global is cleared while scripted
    // still exists.
    backend = nullptr;
    // With an error code remove_all reports failure instead of throwing, which in a destructor
    // would end the test process.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void TestMachine::script(const std::string& text) {
    ScriptParse parsed = parseScript(text);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "bad test script: %s\n", parsed.error.c_str());
        std::abort();
    }
    // Steps are appended, so several calls before a run play one after another.
    scripted.steps.insert(scripted.steps.end(), parsed.steps.begin(), parsed.steps.end());
}

void TestMachine::gameFolder() {
    writeFile("doom2.exe", "MZ game");
    writeFile("doom2.wad", "IWAD");
    writeFile("SERSETUP.EXE", "MZ driver");
}

// The leading :: picks the free function; without it the member would hide it.
void TestMachine::writeFile(const std::string& name, const std::string& bytes) { ::writeFile(dir + "/" + name, bytes); }

std::string TestMachine::readFile(const std::string& name) const { return ::readFile(dir + "/" + name); }

bool TestMachine::fileExists(const std::string& name) const {
    struct stat info;
    return stat((dir + "/" + name).c_str(), &info) == 0;
}

void TestMachine::removeFile(const std::string& name) { unlink((dir + "/" + name).c_str()); }

ProgramRun TestMachine::run(const std::vector<std::string>& args) {
    int code = -1;
    ProgramRun result = call([&] { code = runProgram(args); });
    // When the script ran out, runProgram never returned, so code holds nothing to report.
    if (!result.scriptRanOut) result.exitCode = code;
    return result;
}

// Character and attribute advance at different rates, so shifted content shows: row index 2,
// column index 3 holds 'F' with attribute 17. One row down and one column left has the same
// letter, but attribute 23. The mask keeps attributes within 0 to 127.
void TestMachine::fillScreenWithPattern() {
    for (int r = 0; r < screenRows; ++r)
        for (int c = 0; c < screenColumns; ++c) {
            console.cells[r][c][0] = static_cast<uint8_t>('A' + (r + c) % 26);
            console.cells[r][c][1] = static_cast<uint8_t>((r * 7 + c) & 0x7F);
        }
}

std::string screenRow(int row) { return screenRowText(console.cells, row); }

std::string screenCells(int column, int row, int count) {
    std::string text;
    // The run is cut at the right edge: starting at screenColumns - 1, a count of 5 gives two
    // characters.
    for (int c = column; c < column + count && c <= screenColumns; ++c) text += cp437ToUtf8(consoleCharAt(c, row));
    return text;
}

uint8_t attrAt(int column, int row) { return consoleAttrAt(column, row); }
uint8_t charAt(int column, int row) { return consoleCharAt(column, row); }

// Splits a UTF-8 row into its characters.
static std::vector<std::string> utf8Chars(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        // Unsigned, because a negative char would pass the test for one byte below.
        unsigned char c = s[i];
        // The lead byte gives the length: 0x41 is one byte, 0xC3 starts two, 0xE2 three. The text
        // is taken to be valid UTF-8.
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string compareScreenText(const std::vector<std::string>& expected) {
    std::ostringstream report;
    int differences = 0;
    for (int r = 1; r <= screenRows; ++r) {
        std::vector<std::string> want =
            r <= static_cast<int>(expected.size()) ? utf8Chars(expected[r - 1]) : std::vector<std::string>{};
        for (int c = 1; c <= screenColumns; ++c) {
            std::string have = cp437ToUtf8(consoleCharAt(c, r));
            std::string w = c <= static_cast<int>(want.size()) ? want[c - 1] : " ";
            // Eight cells are described at most, but the increment still counts the later
            // differences for the total.
            if (have != w && differences++ < 8)
                report << "cell (" << c << ", " << r << "): have '" << have << "', want '" << w << "'\n";
        }
    }
    if (differences) report << differences << " cells differ\n";
    return report.str();
}

std::string compareCells(const uint8_t a[screenRows][screenColumns][2], const uint8_t b[screenRows][screenColumns][2]) {
    std::ostringstream report;
    int differences = 0;
    for (int r = 0; r < screenRows; ++r)
        for (int c = 0; c < screenColumns; ++c)
            if (std::memcmp(a[r][c], b[r][c], 2) != 0 && differences++ < 8)
                report << "cell (" << c + 1 << ", " << r + 1 << "): char " << int(a[r][c][0]) << " attr "
                       << int(a[r][c][1]) << " vs char " << int(b[r][c][0]) << " attr " << int(b[r][c][1]) << "\n";
    if (differences) report << differences << " cells differ\n";
    return report.str();
}

ScreenShot takeScreenShot() {
    ScreenShot shot;
    std::memcpy(shot.cells, console.cells, sizeof shot.cells);
    return shot;
}

std::string checkpointText(const ScreenCheckpoint* shot, int column, int row, int count) {
    std::string text;
    if (!shot) return text;
    // Unlike screenCells this does not stop at the edge, so the run must lie within the row.
    for (int c = column; c < column + count; ++c) text += cp437ToUtf8(shot->cells[row - 1][c - 1][0]);
    return text;
}

void showOnConsole(const ScreenCheckpoint& shot) { std::memcpy(console.cells, shot.cells, sizeof console.cells); }

std::vector<int> speakerHertzSequence(const ScriptedBackend& scripted) {
    std::vector<int> out;
    for (const auto& change : scripted.speakerChanges) out.push_back(change.requested);
    return out;
}
