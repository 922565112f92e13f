/*
 * Puts the program's globals into a known state, draws the menu and compares the console with what
 * a test expects. The comparing functions return text that is empty on a match, so callers test
 * against "" and a failure explains itself. runKeyCases joins the pieces: for each case it sets
 * the state, draws, runs one mainMenuStep on scripted input, then checks settings, sounds,
 * leftover input, pointer and cells. The order matters, as state, console and mouse are shared
 * globals that later steps overwrite.
 */
#include "tests/menu/menu_support.h"

#include <cstring>
#include <sstream>

#include <gtest/gtest.h>

#include "menu/commands.h"
#include "menu/layout.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "records/selections.h"
#include "records/settings.h"
#include "tests/support/machine.h"

void setExampleState() {
    // Resets the fields not named below too, such as playerNumber, so nothing survives from an
    // earlier test.
    settings = Settings{};
    settings.twoPlayer = 1;
    settings.monstersOn = 1;
    // Several values count from 0 while the menu counts from 1: skill 2 shows as 3, comPort 1 as
    // COM2 and warpLevel 0 as level 01.
    settings.skill = 2;
    settings.gameType = 1;
    settings.monsterMode = 0;
    settings.warpLevel = 0;
    settings.comPort = 1;
    settings.fast = 0;
    settings.modemMode = 0;
    settings.timer = 10;
    settings.turbo = 0;
    settings.joystick = 0;
    settings.music = 1;
    settings.sound = 1;
    // These globals lie outside settings, so the reset above does not reach them.
    std::strcpy(saveSlotTitles[0], "[none]");
    loadSlot = 0;
    taggedCount = 0;
    dialNumber[0] = 0;
}

// Takes 0 to 9 and upper-case A to F only: 'F' gives 70 - 65 + 10 = 15.
static int hexDigit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

std::string compareColours(const std::vector<std::string>& foreground, const std::vector<std::string>& background) {
    std::ostringstream report;
    int differences = 0;
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column) {
            int wantForeground = hexDigit(foreground[row - 1][column - 1]);
            int wantBackground = hexDigit(background[row - 1][column - 1]);
            int attribute = consoleAttrAt(column, row);
            // The low four bits are the foreground and bits 4 to 6 the background, so 0x1E reads
            // as 14 on 1. Bit 7 is left out of the comparison.
            if ((attribute & 0x0F) == wantForeground && ((attribute >> 4) & 0x07) == wantBackground) continue;
            // Counts every difference but describes only the first eight; ten wrong cells give
            // eight lines and the total 10.
            if (differences++ < 8)
                report << "cell (" << column << ", " << row << ") '" << char(consoleCharAt(column, row)) << "': have "
                       << (attribute & 0x0F) << " on " << ((attribute >> 4) & 0x07) << ", want " << wantForeground
                       << " on " << wantBackground << "\n";
        }
    if (differences) report << differences << " cells differ\n";
    return report.str();
}

std::string foregroundRun(int column, int row, int count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string run;
    for (int c = column; c < column + count; ++c) run += digits[consoleAttrAt(c, row) & 0x0F];
    return run;
}

std::string checkRuns(const std::vector<CellRun>& runs) {
    std::ostringstream report;
    for (const CellRun& run : runs) {
        std::string text = run.text;
        int cells = 0;
        // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). "(■)" is
        // five bytes but three cells.
        for (unsigned char c : text) cells += (c & 0xC0) != 0x80;
        std::string have = screenCells(run.column, run.row, cells);
        if (have != text)
            report << "at (" << run.column << ", " << run.row << "): have '" << have << "', want '" << text << "'\n";
        if (!run.foreground) continue;
        std::string want = run.foreground;
        std::string colours = foregroundRun(run.column, run.row, static_cast<int>(want.size()));
        if (colours != want)
            report << "colours at (" << run.column << ", " << run.row << "): have " << colours << ", want " << want
                   << "\n";
    }
    return report.str();
}

// runKeyCases compares settings only through this text, so a field missing here could change
// unnoticed. The int casts make narrow fields print as numbers, not characters.
std::string describeSettings(const Settings& s) {
    std::ostringstream text;
    text << "twoPlayer " << s.twoPlayer << ", monstersOn " << s.monstersOn << ", playerNumber " << s.playerNumber
         << ", skill " << int(s.skill) << ", gameType " << int(s.gameType) << ", monsterMode " << int(s.monsterMode)
         << ", warpLevel " << int(s.warpLevel) << ", comPort " << int(s.comPort) << ", fast " << int(s.fast)
         << ", modemMode " << int(s.modemMode) << ", timer " << s.timer << ", turbo " << s.turbo << ", joystick "
         << int(s.joystick) << ", music " << int(s.music) << ", sound " << int(s.sound);
    return text.str();
}

void drawOnClearedScreen() {
    consoleSetForeground(7);
    consoleSetBackground(0);
    consoleClear();
    drawMainMenu();
}

void runKeyCases(const KeyCase* cases, int count) {
    for (int i = 0; i < count; ++i) {
        const KeyCase& c = cases[i];
        TestMachine pc;
        pc.gameFolder();
        setExampleState();
        if (c.prepare) c.prepare();
        drawOnClearedScreen();
        // The pointer is shown, as it is once the menu is up.
        mouse.hideCounter = 0;
        if (c.meanwhile) c.meanwhile();
        // Copied after prepare and meanwhile, so their changes count as given. Without a change
        // function, the pass must leave every listed setting alone.
        Settings expected = settings;
        if (c.change) c.change(expected);
        pc.script(c.script);
        // Starts as the wrong answer, so the check below fails if mainMenuStep never returns a
        // value.
        bool quits = !c.quits;
        ProgramRun run = pc.call([&] { quits = mainMenuStep(); });
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        EXPECT_EQ(quits, c.quits) << c.name;
        EXPECT_EQ(describeSettings(settings), describeSettings(expected)) << c.name;
        if (!c.opensDialog) {
            EXPECT_EQ(speakerHertzSequence(pc.scripted), c.sounds) << c.name;
            // Adds input already queued to script steps not yet reached: an empty queue with two
            // of three steps taken leaves 1.
            int left = static_cast<int>(input.queue.size() + pc.scripted.steps.size() - pc.scripted.nextStep);
            EXPECT_EQ(left, c.inputLeft) << c.name;
        }
        EXPECT_EQ(mouse.hideCounter, 0) << c.name << ": the pointer is shown again";
        EXPECT_EQ(checkRuns(c.cells), "") << c.name;
        if (c.whileOpen.empty()) continue;
        const ScreenCheckpoint* open = pc.scripted.checkpoint("open");
        if (!open) {
            ADD_FAILURE() << c.name << ": no checkpoint \"open\"";
            continue;
        }
        // Replaces the console's contents with the checkpoint, so the check of c.cells has to come
        // first.
        showOnConsole(*open);
        EXPECT_EQ(checkRuns(c.whileOpen), "") << c.name << ", while the dialog is open";
    }
}
