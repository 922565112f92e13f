// The real program in its window under Xvfb: the screen read back pixel by
// pixel and compared cell by cell with the font's glyphs in the DAC's
// colours; keys and clicks sent as a desktop sends them; the start-up fade;
// resizing, closing and a game run meanwhile.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/support/hostfiles.h"
#include "tests/support/machine.h"
#include "tests/support/netns.h"
#include "tests/window/xsession.h"

namespace {

// The menu palette of the program, as 6-bit DAC values.
// clang-format off
constexpr int menuColours[16][3] = {
    {0, 0, 0},   {0, 0, 20},  {0, 50, 0},  {50, 50, 0},  {50, 0, 0},  {50, 0, 50},  {63, 63, 0},  {40, 40, 40},
    {30, 30, 30}, {0, 0, 63}, {53, 43, 0}, {0, 63, 63}, {63, 0, 0}, {63, 0, 63}, {63, 63, 0}, {63, 63, 63},
};
// clang-format on

uint32_t menuColour(int colour) {
    return dacColour(menuColours[colour][0], menuColours[colour][1], menuColours[colour][2]);
}

struct Cells {
    uint8_t cells[25][80][2];
    int cursorColumn, cursorRow;
};

// The screen the scripted machine shows when it next waits after these
// steps, and the files it left once ESC has closed whatever is open and
// ended the program.
struct Scripted {
    Cells screen;
    std::string settingsFile;  // kelv.dat, "" when none was written
};

Scripted scriptedRun(const std::string& steps) {
    TestMachine machine;
    machine.gameFolder();
    machine.script(steps + "\ncheckpoint shown\nkey ESC ESC ESC ESC\n");
    machine.run();
    Scripted result{};
    const ScreenCheckpoint* checkpoint = machine.scripted.checkpoint("shown");
    if (checkpoint) std::memcpy(result.screen.cells, checkpoint->cells, sizeof result.screen.cells);
    else std::memcpy(result.screen.cells, console.cells, sizeof result.screen.cells);
    result.screen.cursorColumn = console.cursorColumn;
    result.screen.cursorRow = console.cursorRow;
    if (machine.fileExists("kelv.dat")) result.settingsFile = machine.readFile("kelv.dat");
    return result;
}

Cells scriptedScreen(const std::string& steps) { return scriptedRun(steps).screen; }

// "" when every cell of the window shows the expected cells under the menu
// palette, with the pointer (its cell's colours inverted) at a cell; else
// the first cells that differ.
std::string compareScreen(const ScreenOracle& oracle, const WindowPicture& picture, const Cells& expected,
                          int pointerColumn, int pointerRow) {
    std::string differences;
    int count = 0;
    for (int row = 1; row <= 25; row++)
        for (int column = 1; column <= 80; column++) {
            uint8_t character = expected.cells[row - 1][column - 1][0];
            uint8_t attribute = expected.cells[row - 1][column - 1][1];
            if (column == pointerColumn && row == pointerRow) attribute ^= 0x77;
            std::string difference = oracle.compareCell(picture, column, row, character, menuColour(attribute & 15),
                                                        menuColour((attribute >> 4) & 7));
            if (!difference.empty() && count++ < 5) differences += difference + "\n";
        }
    return differences;
}

// The menu is up and waits: its title drawn, the pointer shown at the top
// left (grey, the inverse of the box's blue).
bool menuWaiting(const ScreenOracle& oracle, const WindowPicture& picture) {
    return oracle.textAt(picture, 27, 3, 27) == "Morvane 2 for DOOM 2 v1.666" &&
           oracle.cellPixel(picture, 1, 1, 8, 0) == menuColour(7);
}

// Every window pixel outside the screen is black.
std::string borderNotBlack(const ScreenOracle& oracle, const WindowPicture& picture) {
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++) {
            bool inside = x >= oracle.left && y >= oracle.top && x < oracle.left + 720 * oracle.scale &&
                          y < oracle.top + 400 * oracle.scale;
            if (!inside && picture.at(x, y) != 0)
                return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is not black";
        }
    return "";
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!windowToolsInstalled()) GTEST_SKIP() << "Xvfb or xdotool is not installed: the window tests are skipped";
        if (!oracle.fontRead) GTEST_SKIP() << "console-data is not installed";
        // The X server's sockets are the test's own.
        if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
        server = std::make_unique<XServer>(desktopWidth, desktopHeight);
        ASSERT_TRUE(server->running()) << "Xvfb did not start";
        program = std::make_unique<WindowProgram>(*server);
    }

    // Starts the program in its folder and waits for its window.
    void startWindow(const std::vector<std::string>& environment = {}, const std::vector<std::string>& arguments = {}) {
        program->start(environment, arguments);
        ASSERT_TRUE(program->waitForWindow()) << program->readFile("stderr.txt");
    }

    // The program in a game folder at its menu, with a stand-in game that
    // tells the test it runs ("started", a FIFO) and ends when the test
    // writes a line to "go".
    void startToMenuWithAWaitingGame() {
        program->gameFolder();
        ASSERT_EQ(mkfifo((program->dir + "/go").c_str(), 0600), 0);
        ASSERT_EQ(mkfifo((program->dir + "/started").c_str(), 0600), 0);
        program->writeFile("game.sh", "#!/bin/sh\necho > started\nread line < go\n");
        chmod((program->dir + "/game.sh").c_str(), 0755);
        startWindow({"COMSPEC=" + program->dir + "/game.sh"});
        ASSERT_TRUE(waitForScreen([&](const WindowPicture& p) { return menuWaiting(oracle, p); }));
    }

    // Blocks until the stand-in game has started, for at most 30 s (a loaded
    // machine can take seconds to start the window's console and the game).
    bool gameStarted() {
        const int fifo = open((program->dir + "/started").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fifo < 0) return false;
        pollfd waiting{fifo, POLLIN, 0};
        const bool started = poll(&waiting, 1, 30000) == 1 && (waiting.revents & POLLIN);
        close(fifo);
        return started;
    }

    // The program in a game folder, waiting for its menu.
    void startToMenu(const std::vector<std::string>& environment = {}) {
        program->gameFolder();
        startWindow(environment);
        ASSERT_TRUE(waitForScreen([&](const WindowPicture& p) { return menuWaiting(oracle, p); }));
    }

    // The window opened at this size, showing the menu at the oracle's
    // scale and place.
    void expectMenuWindowOf(int width, int height) {
        int x, y, shownWidth, shownHeight;
        ASSERT_TRUE(program->geometry(x, y, shownWidth, shownHeight));
        EXPECT_EQ(shownWidth, width);
        EXPECT_EQ(shownHeight, height);
        EXPECT_EQ(compareScreen(oracle, program->capture(), scriptedScreen(""), 1, 1), "");
    }

    bool waitForScreen(const std::function<bool(const WindowPicture&)>& condition) {
        if (program->waitFor(condition)) return true;
        WindowPicture picture = program->capture();
        std::string text;
        for (int row = 1; row <= 25; row++) text += oracle.textAt(picture, 1, row, 80) + "\n";
        ADD_FAILURE() << "the window (" << picture.width << "x" << picture.height << ") shows:\n"
                      << text << "its errors: " << program->readFile("stderr.txt");
        return false;
    }

    // Waits until some row of the window holds the text.
    bool waitForTextAnywhere(const std::string& text) {
        return waitForScreen([&](const WindowPicture& p) { return screenRows(p).find(text) != std::string::npos; });
    }

    // The window's rows as text, one line each.
    std::string screenRows(const WindowPicture& picture) const {
        std::string text;
        for (int row = 1; row <= 25; row++) text += oracle.textAt(picture, 1, row, 80) + "\n";
        return text;
    }

    // The program in a game folder at its menu, with this script as the
    // command interpreter that runs the game.
    void startToMenuWithGame(const std::string& script, const std::vector<std::string>& environment = {}) {
        program->gameFolder();
        program->writeFile("game.sh", script);
        chmod((program->dir + "/game.sh").c_str(), 0755);
        std::vector<std::string> settings = {"COMSPEC=" + program->dir + "/game.sh"};
        settings.insert(settings.end(), environment.begin(), environment.end());
        startWindow(settings);
        ASSERT_TRUE(waitForScreen([&](const WindowPicture& p) { return menuWaiting(oracle, p); }));
    }

    // The same, without reporting a failure: false after the seconds allowed.
    bool waitForTextAnywhereQuietly(const std::string& text, int seconds) {
        return program->waitFor([&](const WindowPicture& p) { return screenRows(p).find(text) != std::string::npos; },
                                seconds);
    }

    bool waitForText(int column, int row, const std::string& text) {
        return waitForScreen([&](const WindowPicture& p) {
            return oracle.textAt(p, column, row, static_cast<int>(text.size())) == text;
        });
    }

    // Waits until the window shows the cells (pointer at a cell); "" then,
    // else what differs at the end of the time allowed.
    std::string waitForCells(const Cells& expected, int pointerColumn, int pointerRow) {
        std::string differences = "the window could not be read";
        program->waitFor([&](const WindowPicture& p) {
            differences = compareScreen(oracle, p, expected, pointerColumn, pointerRow);
            return differences.empty();
        });
        return differences;
    }

    // Too small a desktop for the doubled screen.
    int desktopWidth = 1280, desktopHeight = 1024;
    ScreenOracle oracle;
    std::unique_ptr<XServer> server;
    std::unique_ptr<WindowProgram> program;
};

TEST_F(RealWindow, MenuIsTheFontsGlyphsInTheMenuPalette) {
    startToMenu();
    // The desktop of 1280x1024 leaves no room for the doubled screen.
    expectMenuWindowOf(720, 400);
}

TEST_F(RealWindow, DialogDrawnOverTheMenu) {
    startToMenu();
    program->keys("w");
    EXPECT_EQ(waitForCells(scriptedScreen("key W"), 1, 1), "");
}

// Keys with Shift, Ctrl and Alt, typed text and clicks reach the program as
// the same keys typed on the PC: the window ends as the scripted machine
// does after the same input.
TEST_F(RealWindow, KeysAndClicksReachTheProgram) {
    startToMenu();
    program->keys("F9 shift+t");                            // music off, two player
    program->click(oracle.centreX(27), oracle.centreY(8));  // skill 2
    EXPECT_EQ(waitForCells(scriptedScreen("key F9 T\nclick 27 8"), 27, 8), "");

    // The turbo box takes typed digits, and its edit ends on ENTER.
    program->keys("F7");
    program->type("150");
    program->keys("Return ctrl+c");
    EXPECT_EQ(waitForCells(scriptedScreen("key F9 T\nclick 27 8\nkey F7\ntext 150\nkey ENTER CODE:3"), 27, 8), "");

    // A right click quits to the exit screen; its key ends the program.
    program->click(oracle.centreX(40), oracle.centreY(12), 3);
    ASSERT_TRUE(waitForText(34, 20, "(key for DOS)"));
    program->keys("space");
    ASSERT_TRUE(program->waitForExit());
    EXPECT_EQ(program->exitStatus, 0) << program->readFile("stderr.txt");
    EXPECT_EQ(program->readFile("kelv.dat"),
              scriptedRun("key F9 T\nclick 27 8\nkey F7\ntext 150\nkey ENTER CODE:3\nclick 40 12 right\nkey SPACE")
                  .settingsFile);
}

// A key held down repeats, as the PC's typematic does: the level list's
// highlight moves on while Down is held.
TEST_F(RealWindow, HeldKeyRepeats) {
    startToMenu();
    program->keys("w");
    ASSERT_EQ(waitForCells(scriptedScreen("key W"), 1, 1), "");
    program->xdotool("keydown Down");
    usleep(1200000);
    program->xdotool("keyup Down");
    usleep(200000);
    WindowPicture picture = program->capture();
    int moves = 0;
    std::string downs = "key W";
    for (int n = 1; n <= 40 && !moves; n++) {
        downs += " DOWN";
        if (compareScreen(oracle, picture, scriptedScreen(downs), 1, 1).empty()) moves = n;
    }
    EXPECT_GE(moves, 2) << "one press moved the highlight " << moves << " times";
}

// A desktop with room for the doubled screen.
class LargeDesktop : public RealWindow {
protected:
    void SetUp() override {
        desktopWidth = 1600;
        desktopHeight = 1000;
        oracle.scale = 2;
        RealWindow::SetUp();
    }
};

// The window opens at the largest whole scale the desktop has room for; a
// larger window shows the screen at a whole scale, centred, with black
// around it, and a click lands on the cell under it.
TEST_F(LargeDesktop, WindowScalesWithBlackAround) {
    startToMenu();
    expectMenuWindowOf(1440, 800);

    program->resize(1500, 900);
    oracle.left = 30;
    oracle.top = 50;
    EXPECT_EQ(waitForCells(scriptedScreen(""), 1, 1), "");
    EXPECT_EQ(borderNotBlack(oracle, program->capture()), "");

    program->click(oracle.centreX(5), oracle.centreY(8));  // two player
    EXPECT_EQ(waitForCells(scriptedScreen("click 5 8"), 5, 8), "");
}

// A window made larger than any desktop (where no window manager holds it
// to its largest size) is taken back to twelve times the screen, and goes on
// showing the screen once it is smaller again.
TEST_F(LargeDesktop, OversizedWindowIsTakenBack) {
    startToMenu();
    program->resize(32767, 32767);
    int x, y, width = 0, height = 0;
    for (int i = 0; i < 200 && program->geometry(x, y, width, height) && width > 720 * 12; i++) usleep(50000);
    EXPECT_EQ(width, 720 * 12);
    EXPECT_EQ(height, 400 * 12);

    program->resize(1500, 900);
    oracle.left = 30;
    oracle.top = 50;
    EXPECT_EQ(waitForCells(scriptedScreen(""), 1, 1), "");
    program->closeWindow();
    ASSERT_TRUE(program->waitForExit());
    EXPECT_EQ(program->exitStatus, 0) << program->readFile("stderr.txt");
}

// The start-up lines fade to black through the DAC's steps before the menu.
TEST_F(RealWindow, StartUpFadeSeenInPixels) {
    program->gameFolder();
    startWindow();
    // The letter I of "Initializing" in the top-left cell, in colour 7 as
    // the VGA starts (42, 42, 42) until the fade lowers it step by step.
    int litX = -1, litY = -1;
    for (int y = 0; y < 16 && litX < 0; y++)
        for (int x = 0; x < 8; x++)
            if (oracle.glyphs[int{'I'}][y] & (0x80 >> x)) {
                litX = x;
                litY = y;
                break;
            }
    std::vector<uint32_t> seen;
    for (int i = 0; i < 3000; i++) {
        WindowPicture p = program->capture();
        if (p.width == 0) break;
        if (menuWaiting(oracle, p)) break;
        if (oracle.textAt(p, 1, 1, 12) == "Initializing") {
            uint32_t colour = oracle.cellPixel(p, 1, 1, litX, litY);
            if (seen.empty() || seen.back() != colour) seen.push_back(colour);
        }
        usleep(2000);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), dacColour(42, 42, 42));
    int between = 0, lastLevel = 43;
    for (uint32_t colour : seen) {
        int level = -1;
        for (int v = 0; v <= 42; v++)
            if (colour == dacColour(v, v, v)) level = v;
        EXPECT_GE(level, 0) << std::hex << colour << " is no grey of the fade";
        EXPECT_LT(level, lastLevel) << "the fade went back up";
        lastLevel = level;
        if (level > 0 && level < 42) between++;
    }
    EXPECT_GT(between, 0) << "no step of the fade was drawn";
    EXPECT_TRUE(waitForScreen([&](const WindowPicture& p) { return menuWaiting(oracle, p); }));
}

// The line editor's cursor, an underline and after Ins a block, in its
// cell's colour, lit and dark in turn; it is the only thing that changes on
// the waiting screen.
TEST_F(RealWindow, CursorBlinksInBothShapes) {
    startToMenu();
    program->keys("F7");
    Cells box = scriptedScreen("key F7");
    // The box hides the pointer while it is open.
    ASSERT_EQ(waitForCells(box, 0, 0), "");
    auto cellOf = [&](const WindowPicture& p, int column, int row) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 9; x++) pixels.push_back(oracle.cellPixel(p, column, row, x, y));
        return pixels;
    };
    struct Shape {
        const char* name;
        const char* key;  // what gives the shape, "" for the box's own
        int first, last;  // its lit rows
    } shapes[] = {{"underline", "", 13, 14}, {"block", "Insert", 0, 15}};
    for (const Shape& shape : shapes) {
        if (*shape.key) program->keys(shape.key);
        usleep(100000);
        std::vector<WindowPicture> frames;
        for (int i = 0; i < 60; i++) {
            frames.push_back(program->capture());
            usleep(10000);
        }
        int changing = 0, cursorColumn = 0, cursorRow = 0;
        for (int row = 1; row <= 25; row++)
            for (int column = 1; column <= 80; column++) {
                auto first = cellOf(frames[0], column, row);
                for (const WindowPicture& frame : frames)
                    if (cellOf(frame, column, row) != first) {
                        changing++;
                        cursorColumn = column;
                        cursorRow = row;
                        break;
                    }
            }
        ASSERT_EQ(changing, 1) << shape.name << ": one cell, the cursor's, blinks";
        uint8_t attribute = box.cells[cursorRow - 1][cursorColumn - 1][1];
        uint32_t foreground = menuColour(attribute & 15);
        bool lit = false, dark = false;
        for (const WindowPicture& frame : frames) {
            if (compareScreen(oracle, frame, box, 0, 0).empty()) {
                dark = true;
                continue;
            }
            lit = true;
            std::string wrong;
            for (int y = shape.first; y <= shape.last; y++)
                for (int x = 0; x < 9; x++)
                    if (oracle.cellPixel(frame, cursorColumn, cursorRow, x, y) != foreground)
                        wrong = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
            EXPECT_EQ(wrong, "") << shape.name << ": the lit cursor is rows " << shape.first << " to " << shape.last
                                 << " in the cell's foreground";
        }
        EXPECT_TRUE(lit) << shape.name << " never showed";
        EXPECT_TRUE(dark) << shape.name << " never went";
    }
}

// Closing the window ends the program as the normal end does: the settings
// saved, exit code 0.
TEST_F(RealWindow, ClosingSavesAndEnds) {
    startToMenu();
    program->keys("F9 F10 3");
    ASSERT_EQ(waitForCells(scriptedScreen("key F9 F10 3"), 1, 1), "");
    program->closeWindow();
    ASSERT_TRUE(program->waitForExit());
    EXPECT_EQ(program->exitStatus, 0) << program->readFile("stderr.txt");
    std::string expected = scriptedRun("key F9 F10 3 ESC SPACE").settingsFile;
    EXPECT_EQ(expected.size(), 20u);
    EXPECT_EQ(program->readFile("kelv.dat"), expected);
}

// With no game in the folder the window keeps the start-up lines that say
// so until a key; the program then ends with code 1.
TEST_F(RealWindow, FailedStartShowsWhyUntilAKey) {
    startWindow({"KELV_ENGINE=dosbox"});
    ASSERT_TRUE(waitForText(1, 2, "Checking out DOOM2.EXE... [failed!]"));
    EXPECT_FALSE(program->waitForExit(1));
    program->keys("Return");
    ASSERT_TRUE(program->waitForExit());
    EXPECT_EQ(program->exitStatus, 1);
}

// A bad setting from the settings file is said in the window, which keeps
// it until a key, and the program ends with 1.
TEST_F(RealWindow, BadSettingIsShownUntilAKey) {
    program->gameFolder();
    std::filesystem::create_directories(program->dir + "/config/morvane2");
    program->writeFile("config/morvane2/morvane2.conf", "port = none\n");
    startWindow({"XDG_CONFIG_HOME=" + program->dir + "/config", "KELV_PORT="});
    ASSERT_TRUE(waitForTextAnywhere("/config/morvane2/morvane2.conf:1: port = none is"));
    EXPECT_FALSE(program->waitForExit(1));
    program->keys("Return");
    ASSERT_TRUE(program->waitForExit());
    EXPECT_EQ(program->exitStatus, 1);
}

// A game's run: the launch lines stay in the window, which is redrawn when
// resized while the game runs; after the game the prompt's ESC ends.
TEST_F(LargeDesktop, LaunchShowsItsLinesAndStaysResponsive) {
    startToMenuWithAWaitingGame();
    program->keys("F1");
    ASSERT_TRUE(waitForText(1, 1, "Saving configuration..."));
    EXPECT_TRUE(waitForText(1, 2, "Building response file..."));
    ASSERT_TRUE(gameStarted());

    program->resize(1500, 900);
    oracle.left = 30;
    oracle.top = 50;
    EXPECT_TRUE(waitForText(1, 1, "Saving configuration..."));

    program->writeFile("go", "\n");
    ASSERT_TRUE(waitForText(1, 4, "ESC for DOS, any other key to return to Morvane..."));
    EXPECT_FALSE(program->fileExists("~kelv~.bat"));
    program->keys("Escape");
    ASSERT_TRUE(program->waitForExit());
    EXPECT_EQ(program->exitStatus, 0) << program->readFile("stderr.txt");
}

// Closed while the game runs, the window stays and says that the program
// ends when the game does; it then ends as the normal end does.
TEST_F(RealWindow, ClosedDuringAGameEndsAfterIt) {
    startToMenuWithAWaitingGame();
    program->keys("F9 F1");
    ASSERT_TRUE(gameStarted());
    std::string savedForGame = program->readFile("kelv.dat");
    EXPECT_EQ(savedForGame.size(), 20u);

    program->closeWindow();
    EXPECT_TRUE(waitForTextAnywhere("Morvane II ends when the game does."));
    EXPECT_FALSE(program->waitForExit(1));
    program->writeFile("go", "\n");
    ASSERT_TRUE(program->waitForExit());
    EXPECT_EQ(program->exitStatus, 0) << program->readFile("stderr.txt");
    EXPECT_EQ(program->readFile("kelv.dat"), savedForGame);
    EXPECT_FALSE(program->fileExists("~kelv~.bat"));
}

// The game's console is the window: what it writes is shown as DOS text
// (tabs, carriage returns, line ends and scrolling; escape sequences left
// out; UTF-8 where it is, else code page 437), what is typed in the window
// meanwhile is its input, with the line edited and echoed.
TEST_F(LargeDesktop, GameOutputIsShownAndKeysReachIt) {
    startToMenuWithGame(
        "#!/bin/sh\n"
        "i=1; while [ $i -le 30 ]; do echo \"line $i\"; i=$((i+1)); done\n"
        "printf 'tab\\there\\n'\n"
        "printf 'wrong\\rright\\n'\n"
        "printf 'plain \\033[1;31mred\\033[0m \\033]0;title\\007caf\\303\\251 \\351t\\351\\n' >&2\n"
        "printf 'Type a word: '\n"
        "read word\n"
        "echo \"the game read: $word\"\n");
    program->keys("F1");
    ASSERT_TRUE(waitForTextAnywhere("Type a word: "));
    program->type("doomx");
    program->keys("BackSpace Return");
    ASSERT_TRUE(waitForTextAnywhere("ESC for DOS, any other key to return to Morvane..."));
    std::string rows = screenRows(program->capture());
    for (const char* shown : {"line 30 ", "tab     here ", "right ", "plain red caf\u00e9 \u0398t\u0398 ",
                              "Type a word: doom ", "the game read: doom "})
        EXPECT_NE(rows.find(std::string("\n") + shown), std::string::npos) << shown << " is not a row of:\n" << rows;
    // Scrolled out at the top.
    EXPECT_EQ(rows.find("Saving configuration"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("line 1 "), std::string::npos) << rows;
    program->keys("Escape");
    ASSERT_TRUE(program->waitForExit());
    EXPECT_EQ(program->exitStatus, 0) << program->readFile("stderr.txt");
}

// Extended keys typed in the window reach the game as a terminal sends
// them: the cursor keys as ESC [ A until the game asks for the application
// mode, then as ESC O A. The stand-in reads its terminal raw and shows the
// bytes it got in hex.
TEST_F(LargeDesktop, ExtendedKeysReachTheGameAsATerminalSendsThem) {
    startToMenuWithGame(
        "#!/bin/sh\n"
        "stty raw -echo\n"
        "printf 'normal:\\r\\n'\n"
        "echo \"got $(dd bs=1 count=24 2>/dev/null | od -An -tx1 | tr -d ' \\n')\"\n"
        "printf '\\033[?1happlication:\\r\\n'\n"
        "echo \"got $(dd bs=1 count=6 2>/dev/null | od -An -tx1 | tr -d ' \\n')\"\n"
        "stty sane\n");
    program->keys("F1");
    ASSERT_TRUE(waitForTextAnywhere("normal:"));
    program->keys("Up Home F1 F12 Delete ctrl+Left");
    ASSERT_TRUE(waitForTextAnywhere("application:"));
    program->keys("Up End");
    ASSERT_TRUE(waitForTextAnywhere("ESC for DOS, any other key to return to Morvane..."));
    const std::string rows = screenRows(program->capture());
    // ESC [ A, ESC [ H, ESC O P, ESC [ 2 4 ~, ESC [ 3 ~, ESC [ 1 ; 5 D
    EXPECT_NE(rows.find("got 1b5b41"
                        "1b5b48"
                        "1b4f50"
                        "1b5b32347e"
                        "1b5b337e"
                        "1b5b313b3544"),
              std::string::npos)
        << rows;
    // ESC O A, ESC O F
    EXPECT_NE(rows.find("got 1b4f41"
                        "1b4f46"),
              std::string::npos)
        << rows;
    program->keys("Escape");
    ASSERT_TRUE(program->waitForExit());
    EXPECT_EQ(program->exitStatus, 0) << program->readFile("stderr.txt");
}

// The demo's interpreter waits for ENTER on its terminal: a key in the
// window answers it.
TEST_F(RealWindow, DemoPromptAnsweredInTheWindow) {
    program->gameFolder();
    startWindow({"COMSPEC=" + std::string(KELV_BUILD_DIR) + "/demo-interpreter"});
    ASSERT_TRUE(waitForScreen([&](const WindowPicture& p) { return menuWaiting(oracle, p); }));
    program->keys("F1");
    ASSERT_TRUE(waitForTextAnywhere("Press ENTER to return to the menu..."));
    EXPECT_FALSE(waitForTextAnywhereQuietly("ESC for DOS", 1));
    program->keys("Return");
    ASSERT_TRUE(waitForTextAnywhere("ESC for DOS, any other key to return to Morvane..."));
    program->keys("Escape");
    ASSERT_TRUE(program->waitForExit());
    EXPECT_EQ(program->exitStatus, 0) << program->readFile("stderr.txt");
}

// Closed while the demo waits for ENTER, the window still takes the key
// that ends it, and the program ends after it.
TEST_F(RealWindow, ClosedAtTheDemoPromptItsKeyStillEndsIt) {
    program->gameFolder();
    startWindow({"COMSPEC=" + std::string(KELV_BUILD_DIR) + "/demo-interpreter"});
    ASSERT_TRUE(waitForScreen([&](const WindowPicture& p) { return menuWaiting(oracle, p); }));
    program->keys("F1");
    ASSERT_TRUE(waitForTextAnywhere("Press ENTER to return to the menu..."));
    program->closeWindow();
    ASSERT_TRUE(waitForTextAnywhere("Morvane II ends when the game does."));
    program->keys("Return");
    ASSERT_TRUE(program->waitForExit());
    EXPECT_EQ(program->exitStatus, 0) << program->readFile("stderr.txt");
}

// The command interpreter's own lines show in the window: a native engine
// that is not there is named.
TEST_F(RealWindow, EngineThatCannotStartIsNamedInTheWindow) {
    program->gameFolder();
    startWindow({"KELV_ENGINE=/no/such/engine"});
    ASSERT_TRUE(waitForScreen([&](const WindowPicture& p) { return menuWaiting(oracle, p); }));
    program->keys("F1");
    EXPECT_TRUE(waitForTextAnywhere("no engine at /no/such/engine"));
    EXPECT_TRUE(waitForTextAnywhere("ESC for DOS, any other key to return to Morvane..."));
}

// Started from a desktop (no terminal, a display), the program opens its
// window without being told.
TEST_F(RealWindow, WithoutTerminalTheWindowIsChosen) {
    program->gameFolder();
    startWindow({"KELV_DISPLAY="});
    EXPECT_TRUE(waitForScreen([&](const WindowPicture& p) { return menuWaiting(oracle, p); }));
}

// A display that no X server serves: no socket and no lock of it on the
// machine (and the test's network namespace reaches no other).
std::string freeDisplay() {
    for (int n = 900;; n++) {
        std::string number = std::to_string(n);
        if (access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) != 0 &&
            access(("/tmp/.X" + number + "-lock").c_str(), F_OK) != 0)
            return ":" + number;
    }
}

// What stops the window from opening is one line and exit code 1, before
// anything is drawn: a font that is missing or is no font, no display to
// open the window on, a KELV_DISPLAY the program does not know, a kelv
// without the window program it hands over to.
TEST(WindowStart, RefusalsAreOneLine) {
    if (!windowToolsInstalled()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (const std::string refused = enterOwnNetworkNamespace(); !refused.empty()) GTEST_SKIP() << refused;
    XServer server;
    ASSERT_TRUE(server.running());
    struct Case {
        const char* name;
        std::vector<std::string> environment;  // "@" stands for the game folder
        std::string line;                      // the start of the one line
        bool alone = false;                    // kelv copied into the folder, without its tools
        std::function<void(const std::string& folder)> make = nullptr;  // files the case needs
        // clang-format off
    } cases[] = {
        {"missingFont", {"KELV_FONT=@/none.psf.gz"},
         "kelv: cannot use the console font @/none.psf.gz: No such file or directory\n"},
        {"notAFont", {"KELV_FONT=@/doom2.wad"}, "kelv: cannot use the console font @/doom2.wad: not a PSF font\n"},
        // A file named by a setting is read only when it is a regular file,
        // and only so far: nothing hangs, nothing grows without end.
        {"fontDevice", {"KELV_FONT=/dev/zero"}, "kelv: KELV_FONT=/dev/zero is a device, not a regular file\n"},
        {"fontFifo", {"KELV_FONT=@/font.fifo"}, "kelv: KELV_FONT=@/font.fifo is a FIFO, not a regular file\n", false,
         [](const std::string& folder) { mkfifo((folder + "/font.fifo").c_str(), 0600); }},
        {"fontFolder", {"KELV_FONT=@"}, "kelv: KELV_FONT=@ is a directory\n"},
        {"fontGzipBomb", {"KELV_FONT=@/bomb.psf.gz"},
         "kelv: cannot use the console font @/bomb.psf.gz: it unpacks to more than 4194304 bytes, more than any font\n", false,
         [](const std::string& folder) {
             gzFile bomb = gzopen((folder + "/bomb.psf.gz").c_str(), "wb9");
             const std::string zeros(1 << 20, '\0');
             for (int i = 0; i < 64; ++i) gzwrite(bomb, zeros.data(), static_cast<unsigned>(zeros.size()));
             gzclose(bomb);
         }},
        {"speakerWavFifo", {"KELV_SPEAKER_WAV=@/sound.fifo"},
         "kelv: KELV_SPEAKER_WAV=@/sound.fifo is a FIFO, not a regular file\n", false,
         [](const std::string& folder) { mkfifo((folder + "/sound.fifo").c_str(), 0600); }},
        {"displayUnset", {"DISPLAY="},
         "kelv: cannot open a window: there is no graphical display (DISPLAY and WAYLAND_DISPLAY are unset)\n"},
        {"displayNobodyServes", {"DISPLAY=" + freeDisplay()}, "kelv: cannot open a window: "},
        {"unknownDisplaySetting", {"KELV_DISPLAY=windows"},
         "kelv: KELV_DISPLAY=windows is not terminal or window\n"},
        {"noWindowProgram", {}, "kelv: cannot open a window: @/kelv-window: No such file or directory\n", true},
    };
    // clang-format on
    for (const Case& c : cases) {
        WindowProgram program(server);
        program.gameFolder();
        if (c.make) c.make(program.dir);
        auto inFolder = [&](std::string text) {
            for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, program.dir);
            return text;
        };
        std::vector<std::string> environment;
        for (const std::string& entry : c.environment) environment.push_back(inFolder(entry));
        if (c.alone) {
            program.writeFile("kelv", readFile(program.program));
            chmod((program.dir + "/kelv").c_str(), 0755);
            program.program = program.dir + "/kelv";
        }
        program.start(environment);
        ASSERT_TRUE(program.waitForExit()) << c.name;
        EXPECT_EQ(program.exitStatus, 1) << c.name;
        std::string errors = program.readFile("stderr.txt");
        EXPECT_EQ(errors.substr(0, inFolder(c.line).size()), inFolder(c.line)) << c.name;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.name << ": " << errors;
        EXPECT_EQ(program.readFile("stdout.txt"), "") << c.name;
        EXPECT_FALSE(program.fileExists("kelv.dat")) << c.name;
    }
}

}  // namespace
