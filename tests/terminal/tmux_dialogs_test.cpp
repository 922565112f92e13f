// The dialogs of the real program in a real terminal (tmux): the WAD
// dialog with its conflict warnings, the phone list scrolled and picked by
// clicks, and a value box edited with the terminal's editing keys.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "tests/support/hostfiles.h"
#include "tmuxsession.h"

namespace {

constexpr const char* grey = "162,162,162";  // 7
constexpr const char* red = "255,0,0";       // 12
constexpr const char* yellow = "255,255,0";  // 14
constexpr const char* mark = "\u25A0";

class RealTerminalDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed: the real-terminal tests are skipped";
    }
};

std::string littleEndian(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A PWAD of empty lumps with these names, its directory right after the
// header.
std::string pwad(std::initializer_list<const char*> lumps) {
    std::string file = "PWAD" + littleEndian(static_cast<uint32_t>(lumps.size())) + littleEndian(12);
    for (const char* lump : lumps) {
        std::string name = lump;
        name.resize(8, '\0');
        file += littleEndian(0) + littleEndian(0) + name;
    }
    return file;
}

bool rowHas(const PaneScreen& s, int row, const std::string& text) {
    return s.text(1, row, 80).find(text) != std::string::npos;
}

// Waits until the cursor as tmux reports it ("column,row,shown", 0-based
// and 1 when shown) holds the condition.
bool waitForCursor(TmuxSession& session, bool (*condition)(const std::string& state)) {
    for (int i = 0; i < 600; ++i) {
        std::string state = session.tmux("display -p -t kelv '#{cursor_x},#{cursor_y},#{cursor_flag}'");
        while (!state.empty() && state.back() == '\n') state.pop_back();
        if (condition(state)) return true;
        usleep(50000);
    }
    return false;
}

bool messageShown(const PaneScreen& s) { return s.text(31, 11, 19) == "WAD level conflict!"; }

// Every cell of the rows but those skipped has the glyph and background it
// had before (the foreground of a blank does not show, so it is not compared).
std::string changedCells(const PaneScreen& before, const PaneScreen& after, int firstRow, int lastRow,
                         bool (*skipped)(int column, int row)) {
    std::string changes;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 1; column <= 80; ++column) {
            if (skipped(column, row)) continue;
            const PaneCell& a = before.at(column, row);
            const PaneCell& b = after.at(column, row);
            if (a.glyph != b.glyph || a.background != b.background)
                changes += "(" + std::to_string(column) + "," + std::to_string(row) + ") ";
        }
    return changes;
}

TEST_F(RealTerminalDialogs, WadConflictsWarnInLevelOrderAndTheTagsReachTheResponseFile) {
    TmuxSession session;
    // Both hold MAP02 (column 46, row 7) and MAP23 (column 60, row 6), two
    // marks the message box leaves in sight.
    writeFile(session.dir + "/ALPHA.WAD", pwad({"MAP02", "THINGS", "MAP23"}));
    writeFile(session.dir + "/BETA.WAD", pwad({"MAP23", "MAP02"}));
    writeFile(session.dir + "/NOTES.WAD", "not a WAD at all");
    session.start("KELV_COLOURS=24bit COMSPEC=/bin/true");
    ASSERT_TRUE(session.waitFor(menuWaiting)) << session.capture().all();
    PaneScreen menu = session.capture();

    session.keys("F4");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.text(28, 7, 10) == "SPACE tags"; }))
        << session.capture().all();
    PaneScreen opened = session.capture();
    EXPECT_EQ(opened.text(9, 7, 14), "  ALPHA.WAD   ");
    EXPECT_EQ(opened.at(9, 7).background, grey);
    EXPECT_EQ(opened.text(9, 9, 14), "  NOTES.WAD   ");

    session.keys("Space");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) {
        return s.at(46, 7).glyph == mark && s.at(60, 6).glyph == mark && s.at(9, 7).glyph == "\u221A";
    })) << session.capture().all();
    EXPECT_EQ(session.capture().at(46, 7).foreground, yellow);

    // The second file: one warning per level in conflict, in level order,
    // each mark repainted once its warning has been dismissed.
    session.keys("Down Space");
    ASSERT_TRUE(session.waitFor(messageShown)) << session.capture().all();
    PaneScreen first = session.capture();
    EXPECT_EQ(first.at(46, 7).foreground, yellow);
    EXPECT_EQ(first.at(60, 6).foreground, yellow);
    session.keys("Enter");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return messageShown(s) && s.at(46, 7).foreground == red; }))
        << session.capture().all();
    EXPECT_EQ(session.capture().at(60, 6).foreground, yellow);
    session.keys("Enter");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return !messageShown(s) && s.at(60, 6).foreground == red; }))
        << session.capture().all();
    EXPECT_EQ(session.capture().text(9, 8, 14), "\u221A BETA.WAD    ");

    // A file that is no PWAD is refused and stays untagged.
    session.keys("Down Space");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.text(32, 11, 17) == "Not a valid PWAD!"; }))
        << session.capture().all();
    session.keys("Escape");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.text(32, 11, 17) != "Not a valid PWAD!"; }))
        << session.capture().all();
    EXPECT_EQ(session.capture().text(9, 9, 2), "  ");

    // Closed: the menu is back under the dialog and counts the two tags.
    session.keys("Escape");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return rowHas(s, 17, "WAD(s) tagged:  2"); }))
        << session.capture().all();
    EXPECT_EQ(changedCells(menu, session.capture(), 5, 18, [](int, int row) { return row == 17; }), "");

    session.keys("F1");
    ASSERT_TRUE(session.waitForText("ESC for DOS, any other key to return to Morvane...")) << session.capture().all();
    EXPECT_NE(session.record("kelv.drf").find("-FILE ALPHA.WAD BETA.WAD \r\n"), std::string::npos)
        << session.record("kelv.drf");
    session.keys("Escape");
    ASSERT_TRUE(session.waitForExit());
}

TEST_F(RealTerminalDialogs, PhoneListScrollsByClicksAndAClickPicksTheNumber) {
    TmuxSession session;
    std::string list;
    // Name1 555-0111 to Name12 555-0122.
    for (int i = 1; i <= 12; ++i)
        list += "Name" + std::to_string(i) + "\r\n555-01" + std::to_string(10 + i) + "\r\n\r\n";
    writeFile(session.dir + "/modem.num", list);
    session.start("KELV_COLOURS=24bit");
    ASSERT_TRUE(session.waitFor(menuWaiting)) << session.capture().all();
    PaneScreen menu = session.capture();

    session.keys("F5");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.text(7, 6, 10) == " Name1    "; }))
        << session.capture().all();
    // Nine clicks on the down arrow: eight take the bar to the last row, the
    // ninth scrolls the list up one line.
    for (int i = 0; i < 9; ++i) session.bytes("\x1b[<0;53;14M\x1b[<0;53;14m");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) {
        return s.text(7, 14, 10) == " Name10   " && s.at(8, 14).background == grey;
    })) << session.capture().all();
    PaneScreen scrolled = session.capture();
    EXPECT_EQ(scrolled.text(7, 6, 10), " Name2    ");
    // Columns 5 to 53: the frame, a blank, the row " %-20s - %-20s ", a
    // blank and the up arrow.
    EXPECT_EQ(scrolled.text(5, 6, 49),
              "\u2551  Name2" + std::string(15, ' ') + " - 555-0112" + std::string(14, ' ') + "\u25B2");
    EXPECT_EQ(scrolled.at(8, 13).background, "0,0,81");

    // A click on the fifth row picks its entry and closes the list.
    session.bytes("\x1b[<0;20;10M\x1b[<0;20;10m");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return rowHas(s, 15, "Dial: 555-0116"); }))
        << session.capture().all();
    EXPECT_EQ(changedCells(menu, session.capture(), 5, 16,
                           [](int column, int row) { return row == 15 || (column == 20 && row == 10); }),
              "");
    session.literal("q");
    ASSERT_TRUE(session.waitForText("(key for DOS)")) << session.capture().all();
    session.keys("Enter");
    ASSERT_TRUE(session.waitForExit());
}

TEST_F(RealTerminalDialogs, ValueBoxEditsWithTheTerminalsEditingKeys) {
    struct Step {
        const char* keys;   // tmux key names
        const char* field;  // the menu's turbo field afterwards
    } steps[] = {
        {"F7 3 0 0 Enter", "Turbo: 250"},
        {"F7 End BSpace Enter", "Turbo:  20"},
        {"F7 Home IC 1 Enter", "Turbo: 120"},
        {"F7 Right DC Escape", "Turbo:  10"},
    };
    TmuxSession session;
    session.start("KELV_COLOURS=24bit");
    ASSERT_TRUE(session.waitFor(menuWaiting)) << session.capture().all();
    for (const Step& step : steps) {
        session.keys(step.keys);
        EXPECT_TRUE(session.waitFor([&](const PaneScreen& s) { return rowHas(s, 15, step.field); }))
            << step.keys << "\n"
            << session.capture().all();
    }
    // While a value is edited the cursor stands in the field; afterwards it
    // is hidden again.
    session.keys("F7 End");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.text(7, 6, 18) == "Enter TURBO value:"; }))
        << session.capture().all();
    // End on the text "10" puts the cursor just past it, in column 9.
    EXPECT_TRUE(waitForCursor(session, [](const std::string& state) { return state == "8,6,1"; }));
    session.keys("Enter");
    ASSERT_TRUE(session.waitFor([](const PaneScreen& s) { return s.text(7, 6, 18) != "Enter TURBO value:"; }))
        << session.capture().all();
    EXPECT_TRUE(waitForCursor(session, [](const std::string& state) { return !state.empty() && state.back() == '0'; }));
    session.literal("q");
    ASSERT_TRUE(session.waitForText("(key for DOS)")) << session.capture().all();
    session.keys("Enter");
    ASSERT_TRUE(session.waitForExit());
}

}  // namespace
