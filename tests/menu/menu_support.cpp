#include "tests/menu/menu_support.h"

#include <cstring>
#include <sstream>

#include "app/selections.h"
#include "app/settings.h"
#include "platform/console.h"

void setExampleState() {
    settings = Settings{};
    settings.twoPlayer = 1;
    settings.monstersOn = 1;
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
    std::strcpy(saveSlotTitles[0], "[none]");
    loadSlot = 0;
    taggedCount = 0;
    dialNumber[0] = 0;
}

static int hexDigit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

std::string compareColours(const std::vector<std::string>& foreground, const std::vector<std::string>& background) {
    std::ostringstream report;
    int differences = 0;
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column) {
            int wantForeground = hexDigit(foreground[row - 1][column - 1]);
            int wantBackground = hexDigit(background[row - 1][column - 1]);
            int attribute = consoleAttrAt(column, row);
            if ((attribute & 0x0F) == wantForeground && ((attribute >> 4) & 0x07) == wantBackground) continue;
            if (differences++ < 8)
                report << "cell (" << column << ", " << row << ") '" << char(consoleCharAt(column, row)) << "': have "
                       << (attribute & 0x0F) << " on " << ((attribute >> 4) & 0x07) << ", want " << wantForeground << " on "
                       << wantBackground << "\n";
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
