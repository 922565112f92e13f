// Whole runs of the program that open the phone list from the main menu.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/selections.h"
#include "tests/support/checks.h"
#include "tests/support/machine.h"

// A "~" from the user's file reaches the menu's markup through the dial
// number field: a marker it happens to close takes effect, any other "~" is
// drawn as it stands.
TEST(PhoneListScenario, PickedNumberShowsInTheDialField) {
    struct Case {
        const char* number;
        const char* shown;  // the start of the dial field on row 15
        // clang-format off
    } cases[] = {
        {"555-0199", "555-0199 "},
        {"555~0199", "555~0199 "},
        {"0199~", "0199~ "},
        {"~12~9", "9 "},
        {"~~~~~~~~~~~~~~~~~~~", "~ "},
    };
    // clang-format on
    for (const auto& c : cases) {
        TestMachine pc;
        pc.gameFolder();
        pc.writeFile("modem.num", std::string("~Shop~\r\n") + c.number + "\r\n\r\n");
        pc.script("key F5\nkey ENTER\ncheckpoint picked\nkey ESC\nkey ENTER\n");
        EXPECT_TRUE(endedNormally(pc.run())) << c.number;
        EXPECT_STREQ(dialNumber, c.number);
        const ScreenCheckpoint* picked = pc.scripted.checkpoint("picked");
        ASSERT_NE(picked, nullptr) << c.number;
        std::string row = screenRowText(picked->cells, 15);
        EXPECT_NE(row.find(std::string("Dial: ") + c.shown), std::string::npos) << c.number << ": " << row;
    }
}

TEST(PhoneListScenario, MissingListLeavesTheMenuAsItWas) {
    TestMachine pc;
    pc.gameFolder();
    pc.script("checkpoint menu\nkey F5\ncheckpoint box\nkey ENTER\ncheckpoint back\nkey ESC\nkey ENTER\n");
    EXPECT_TRUE(endedNormally(pc.run()));
    const ScreenCheckpoint* menu = pc.scripted.checkpoint("menu");
    const ScreenCheckpoint* box = pc.scripted.checkpoint("box");
    const ScreenCheckpoint* back = pc.scripted.checkpoint("back");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(screenRowText(box->cells, 11).find("Can't open modem.num!"), std::string::npos);
    EXPECT_EQ(compareCells(menu->cells, back->cells), "");
}
