/*
 * Tests the scan that fills wadList from the game folder and the dialog it opens for tagging those
 * files. A test writes WAD files to a TestMachine, queues keys, clicks and checkpoints, and then
 * makes the call, which takes its input from that queue until the dialog closes. Afterwards it
 * checks the state the program keeps between calls (wadCount, wadList, taggedCount and the level
 * counts) and the screens stored at the checkpoints. Because that state outlives a call, a second
 * scan on the same machine shows what happens to earlier tags.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "choosers/pwad.h"
#include "choosers/wadtag.h"
#include "platform/heap.h"
#include "platform/mouse.h"
#include "platform/shortnames.h"
#include "records/selections.h"
#include "tests/choosers/chooser_support.h"
#include "tests/choosers/pwad_checks.h"
#include "tests/choosers/pwad_wadfile.h"
#include "tests/support/checks.h"
#include "tests/support/machine.h"
#include "ui/listwindow.h"
#include "ui/mouse.h"

// Rows read from a checkpoint carry no trailing blanks, so an expected row built from an empty
// name must lose its own before the two are compared.
static std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The list window as a checkpoint shows it: rows 7 to 14, the tag mark and
// the name in columns 9 to 22.
static ListView listView(const ScreenCheckpoint* shot) { return listWindowView(shot, 9, 14, 7, 8); }

static ListView checkpointList(const TestMachine& pc, const char* name) {
    return listView(pc.scripted.checkpoint(name));
}

// Both ends are included: names(0, 7) is one full window of eight rows. The two leading blanks
// stand where the tag mark would be, so a match also proves that none of these rows is tagged.
static std::vector<std::string> names(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "  W%02d.WAD", i);
        out.push_back(name);
    }
    return out;
}

// W00.WAD to W(n-1).WAD, each a PWAD holding no level.
static void writeNumberedWads(TestMachine& pc, int n) {
    for (int i = 0; i < n; ++i) {
        char name[16];
        // Two digits make the sorted order the numeric order, so entry i of the scanned list is
        // the file numbered i.
        std::snprintf(name, sizeof name, "W%02d.WAD", i);
        pc.writeFile(name, wadFile({"THINGS"}));
    }
}

// Reads the list the last scan left, in list order and up to wadCount; an empty list gives an
// empty string.
static std::string listedNames() {
    std::string text;
    for (int i = 0; i < wadCount; ++i) text += std::string(i ? " " : "") + wadList[i].name;
    return text;
}

// The names come back in upper case and sorted as text, not by number: W~10.WAD stands before
// W~2.WAD because '1' sorts before '2', but after W~1.WAD because '.' sorts before '0'. Of the
// game's files only DOOM2.WAD is left out; DOOM1.WAD is listed like any other.
TEST(WadScan, ListsEveryWadButTheGamesOwn) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const char* listed;
        // clang-format off
    } cases[] = {
        {"no WAD at all", {"README.TXT"}, ""},
        {"only the game's WAD", {"DOOM2.WAD"}, ""},
        {"the game's WAD found after others", {"ALPHA.WAD", "BETA.WAD", "CITY.WAD", "DOOM2.WAD"}, "ALPHA.WAD BETA.WAD CITY.WAD"},
        {"between others, in any case", {"doom2.wad", "dark.wad", "Echo.Wad", "DOOM1.WAD"}, "DARK.WAD DOOM1.WAD ECHO.WAD"},
        {"other extensions", {"MAPS.WAD", "MAPS.BAK", "WAD.TXT"}, "MAPS.WAD"},
        // DOSBox gives the tenth alias of a one-letter prefix again.
        {"a name two files get, once",
         {"w.1.wadx", "w.2.wadx", "w.3.wadx", "w.4.wadx", "w.5.wadx", "w.6.wadx", "w.7.wadx", "w.8.wadx", "w.9.wadx",
          "w.10.wadx", "w.11.wadx"},
         "W~1.WAD W~10.WAD W~2.WAD W~3.WAD W~4.WAD W~5.WAD W~6.WAD W~7.WAD W~8.WAD W~9.WAD"},
    };
    // clang-format on
    for (const auto& c : cases) {
        TestMachine pc;
        for (const auto& file : c.files) pc.writeFile(file, wadFile({}));
        // The scan opens the dialog even when it finds nothing, so each case needs a key that
        // closes it, queued before the call.
        pc.script("key ESC\n");
        pc.call([] { scanWadFiles(); });
        EXPECT_EQ(listedNames(), c.listed) << c.name;
    }
}

TEST(WadScan, StopsWhenTheListIsFull) {
    TestMachine pc;
    writeNumberedWads(pc, 35);
    pc.script("key ESC\n");
    pc.call([] { scanWadFiles(); });
    // Of the 35 files the first 30 fill the records; W30.WAD to W34.WAD find no place and are left
    // out.
    EXPECT_EQ(wadCount, 30);
    EXPECT_STREQ(wadList[29].name, "W29.WAD");
}

// Tags stay on their list positions from one scan to the next only while
// the same file stands there: a tag whose file has gone from its place
// (deleted, or moved down by a file sorted before it, or past the end of the
// list) is dropped with the levels it counted, so that the counts, the
// marks and the files loaded are those of the files tagged now.
TEST(WadScan, TagsStayOnlyWithTheirFiles) {
    struct Case {
        const char* name;
        void (*change)(TestMachine& pc);  // between the two scans
        const char* listed;
        const char* tags;  // of entries 0 to 3
        const char* used;
        int warnings;  // when the dialog opens again
        // clang-format off
    } cases[] = {
        {"nothing changed", [](TestMachine&) {}, "A.WAD B.WAD C.WAD", "0110", "MAP01:2 MAP02:1", 1},
        {"an untagged file deleted before the tags", [](TestMachine& pc) { pc.removeFile("A.WAD"); }, "B.WAD C.WAD",
         "0000", "", 0},
        {"a tagged file deleted", [](TestMachine& pc) { pc.removeFile("B.WAD"); }, "A.WAD C.WAD", "0000", "", 0},
        {"a file sorted before the others", [](TestMachine& pc) { pc.writeFile("0.WAD", wadFile({"MAP09"})); },
         "0.WAD A.WAD B.WAD C.WAD", "0000", "", 0},
        {"a file sorted after the others", [](TestMachine& pc) { pc.writeFile("D.WAD", wadFile({"MAP09"})); },
         "A.WAD B.WAD C.WAD D.WAD", "0110", "MAP01:2 MAP02:1", 1},
        {"the same name with other levels", [](TestMachine& pc) { pc.writeFile("C.WAD", wadFile({"MAP30"})); },
         "A.WAD B.WAD C.WAD", "0110", "MAP01:2 MAP02:1", 1},
        {"every file gone", [](TestMachine& pc) {
             for (const char* name : {"A.WAD", "B.WAD", "C.WAD"}) pc.removeFile(name);
         },
         "", "0000", "", 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        TestMachine pc;
        pc.writeFile("A.WAD", wadFile({"MAP05"}));
        pc.writeFile("B.WAD", wadFile({"MAP01", "THINGS"}));
        pc.writeFile("C.WAD", wadFile({"MAP01", "MAP02"}));
        // Tag B.WAD and C.WAD; C's MAP01 warns once.
        pc.script("key DOWN\nkey SPACE\nkey DOWN\nkey SPACE\nkey X\nkey ESC\n");
        pc.call([] { scanWadFiles(); });
        // A.WAD is untagged, so its MAP05 is not counted. B.WAD and C.WAD each add one to MAP01,
        // C.WAD adds MAP02, and THINGS is no level. The cases below rest on this start, so a
        // mismatch ends the test here.
        ASSERT_EQ(usedLevels(), "MAP01:2 MAP02:1") << c.name;
        ASSERT_EQ(taggedCount, 2) << c.name;
        // The list and its tags are still those of the first scan; only the folder changes. With
        // B.WAD deleted, C.WAD moves up from entry 2 to entry 1 and so loses its tag too, which is
        // why the flags are then 0000 and not 0100.
        c.change(pc);
        // The count of message boxes runs on over both scans, so the second scan's share is the
        // difference.
        int warningsBefore = messageBoxesShown(pc);
        // When both tags survive, their shared MAP01 is warned of before the dialog takes input.
        // The X is for that box; without it the box would take the ESC and the dialog would be
        // left with no key to close it.
        pc.script(c.warnings ? "key X\nkey ESC\n" : "key ESC\n");
        ProgramRun run = pc.call([] { scanWadFiles(); });
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        EXPECT_EQ(listedNames(), c.listed) << c.name;
        std::string tags;
        int tagged = 0;
        for (int i = 0; i < 4; ++i) tags += wadList[i].tagged ? '1' : '0';
        // This sum takes in all records, also those past wadCount, so a flag left behind on a
        // record no longer listed would still have to agree with taggedCount.
        for (const WadEntry& wad : wadList) tagged += wad.tagged;
        EXPECT_EQ(tags, c.tags) << c.name;
        EXPECT_EQ(taggedCount, tagged) << c.name;
        EXPECT_EQ(usedLevels(), c.used) << c.name;
        EXPECT_EQ(messageBoxesShown(pc) - warningsBefore, c.warnings) << c.name;
    }
}

// Two long names share their alias prefix: the first the folder lists is
// EVITER~1.WAD, the other EVITER~2.WAD. When the tagged one is deleted the
// other takes its alias, and with it its list position; the tag stays with
// the file it was given to, not with the name.
TEST(WadScan, TagOfALongNameStaysWithItsFileNotItsAlias) {
    TestMachine pc;
    pc.writeFile("eviternity.wad", wadFile({"MAP01"}));
    pc.writeFile("evitermore.wad", wadFile({"MAP02"}));
    std::string firstAliased;
    // Which of the two files gets the first alias depends on the order in which the folder lists
    // them, so the test asks for it and does not assume one.
    for (const ShortName& file : dosShortNames(pc.dir))
        if (file.dosName == "EVITER~1.WAD") firstAliased = file.hostName;
    ASSERT_FALSE(firstAliased.empty());
    // The highlight bar opens on entry 0, so SPACE tags the file behind EVITER~1.WAD.
    pc.script("key SPACE\nkey ESC\n");
    pc.call([] { scanWadFiles(); });
    ASSERT_EQ(listedNames(), "EVITER~1.WAD EVITER~2.WAD");
    ASSERT_EQ(taggedCount, 1);

    pc.removeFile(firstAliased);
    pc.script("key ESC\n");
    ProgramRun run = pc.call([] { scanWadFiles(); });
    EXPECT_FALSE(run.scriptRanOut);
    EXPECT_EQ(listedNames(), "EVITER~1.WAD");
    // Name and list position are both the same as those of the tagged entry before, so comparing
    // DOS names alone would wrongly keep the tag here.
    EXPECT_EQ(wadList[0].tagged, 0);
    EXPECT_EQ(taggedCount, 0);
    EXPECT_EQ(usedLevels(), "");
}

TEST(WadDialog, GoldenScreenAfterTaggingTheFirstEntry) {
    TestMachine pc;
    pc.writeFile("A.WAD", wadFile({"MAP07"}));
    pc.writeFile("B.WAD", wadFile({}));
    pc.writeFile("C.WAD", wadFile({}));
    pc.script("key SPACE\ncheckpoint tagged\nkey ESC\n");
    pc.call([] { scanWadFiles(); });
    const ScreenCheckpoint* shot = pc.scripted.checkpoint("tagged");
    ASSERT_NE(shot, nullptr);
    // The dialog has closed by now and its screen is gone. Putting the checkpoint back on the
    // console lets the text comparison and the colour checks below read it from there.
    showOnConsole(*shot);
    // The comparison returns a description of the differences, empty when there are none. The four
    // empty strings are screen rows 1 to 4, so the dialog's top frame is on row 5 and the first
    // list entry on row 7.
    EXPECT_EQ(compareScreenText({
                  "",
                  "",
                  "",
                  "",
                  "    ╔═══════════════════════════════════════════════════════════╗",
                  "    ║ ╔════════════════╗                    [ ] 1  [ ]12  [ ]23 ║",
                  "    ║ ║ √ A.WAD        ▲   SPACE tags       [ ] 2  [ ]13  [ ]24 ║",
                  "    ║ ║   B.WAD        ░   ENTER accepts    [ ] 3  [ ]14  [ ]25 ║",
                  "    ║ ║   C.WAD        ░   ESC   cancels    [ ] 4  [ ]15  [ ]26 ║",
                  "    ║ ║                ░                    [ ] 5  [ ]16  [ ]27 ║",
                  "    ║ ║                ░      OK   ▄        [ ] 6  [ ]17  [ ]28 ║",
                  "    ║ ║                ░    ▀▀▀▀▀▀▀▀        [■] 7  [ ]18  [ ]29 ║",
                  "    ║ ║                ░    UNTAG  ▄        [ ] 8  [ ]19  [ ]30 ║",
                  "    ║ ║                ▼    ▀▀▀▀▀▀▀▀        [ ] 9  [ ]20  [ ]31 ║",
                  "    ║ ╚════════════════╝    CANCEL ▄        [ ]10  [ ]21  [ ]32 ║",
                  "    ║                       ▀▀▀▀▀▀▀▀        [ ]11  [ ]22        ║",
                  "    ╚═══════════════════════════════════════════════════════════╝",
              }),
              "");
    // Columns and rows count from 1. The attribute is the text-mode colour byte, background in the
    // high four bits and text colour in the low four: 0x17 is light grey on blue, 0x1E yellow on
    // blue and 0x70 black on light grey.
    struct Colour {
        const char* what;
        int column, row;
        int attr;
    } colours[] = {
        {"outer frame", 5, 5, 0x17},
        {"outer shadow", 66, 10, 0x07},
        {"list shadow", 25, 10, 0x07},
        {"highlight bar start", 9, 7, 0x70},
        {"highlight bar end", 22, 7, 0x70},
        {"plain row", 11, 8, 0x17},
        {"scroll bar of three entries", 24, 10, 0x18},
        {"up arrow", 24, 7, 0x18},
        {"help key", 28, 7, 0x1E},
        {"help text", 34, 7, 0x17},
        {"button's first blank", 28, 11, 0x70},
        {"hot letter", 31, 11, 0x7E},
        {"button text", 32, 11, 0x70},
        {"UNTAG hot letter", 29, 13, 0x7E},
        {"button shadow right", 36, 11, 0x10},
        {"button shadow below", 29, 12, 0x10},
        {"grid bracket", 45, 6, 0x18},
        {"grid number", 49, 6, 0x17},
        {"used level mark", 46, 12, 0x1E},
        {"unused level mark", 46, 6, 0x10},
    };
    for (const auto& c : colours) EXPECT_EQ(console.cells[c.row - 1][c.column - 1][1], c.attr) << c.what;
}

// With no file listed the dialog still draws and highlights record 0, whatever name it holds.
// SPACE, ENTER and clicks must then neither tag it nor raise wadCount or taggedCount.
TEST(WadDialog, EmptyListStillHighlightsRecordZero) {
    struct Case {
        const char* name;
        const char* leftover;  // record 0 from an earlier scan
        const char* keys;
        int tagged;
    } cases[] = {
        {"first scan: nothing to tag", "", "key SPACE\nkey DOWN\nkey UP\nclick 12 8\nkey ENTER\n", 0},
        {"name of an earlier scan, file gone", "OLD.WAD", "key SPACE\nkey ENTER\n", 0},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        // The game's own WAD is in the folder but is not listed, so the scan ends with wadCount 0.
        // OLD.BAK has the leftover's base name but another extension, so it must not be taken for
        // OLD.WAD.
        pc.writeFile("DOOM2.WAD", wadFile({}, "IWAD"));
        pc.writeFile("OLD.BAK", wadFile({"MAP01"}));
        // Planted before the scan: a scan that finds nothing leaves the name in record 0, and the
        // dialog shows it in the first row.
        std::strcpy(wadList[0].name, c.leftover);
        pc.script(std::string("checkpoint open\n") + c.keys);
        ProgramRun run = pc.call([] { scanWadFiles(); });
        // In the second case a message box on SPACE would take the ENTER meant for the dialog, and
        // the script would run out.
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        EXPECT_EQ(wadCount, 0) << c.name;
        EXPECT_EQ(wadList[0].tagged, c.tagged) << c.name;
        EXPECT_EQ(taggedCount, c.tagged) << c.name;
        const ScreenCheckpoint* open = pc.scripted.checkpoint("open");
        ASSERT_NE(open, nullptr) << c.name;
        // Cell [9][23] is row 10, column 24, in the middle of the scroll bar. It is dark grey
        // (0x18) while the entries fit in the window and bright white (0x1F) once there are more
        // than eight.
        EXPECT_EQ(open->cells[9][23][1], 0x18) << c.name << ": scroll bar";
        EXPECT_EQ(listView(open).highlightRow, 0) << c.name;
        EXPECT_EQ(listView(open).rows[0], trimmed("  " + std::string(c.leftover))) << c.name;
        EXPECT_EQ(listView(open).rows[1], "") << c.name;
    }
}

TEST(WadDialog, EightEntriesFitWithoutScrolling) {
    TestMachine pc;
    writeNumberedWads(pc, 8);
    pc.script("checkpoint open\n");
    // Seven Downs take the bar from entry 0 to entry 7; the last two must change nothing, neither
    // scrolling nor wrapping to the top.
    for (int i = 0; i < 9; ++i) pc.script("key DOWN\n");
    pc.script("checkpoint bottom\nkey ESC\n");
    pc.call([] { scanWadFiles(); });
    const ScreenCheckpoint* open = pc.scripted.checkpoint("open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->cells[9][23][1], 0x18);
    ListView bottom = checkpointList(pc, "bottom");
    EXPECT_EQ(bottom.rows, names(0, 7));
    EXPECT_EQ(bottom.highlightRow, 7);
}

TEST(WadDialog, MoreThanEightEntriesScrollBothWays) {
    TestMachine pc;
    writeNumberedWads(pc, 12);
    pc.script("checkpoint open\n");
    // The bar first moves inside the window, from row 0 to row 7, before the next Down makes the
    // list scroll by one line.
    for (int i = 0; i < 7; ++i) pc.script("key DOWN\n");
    pc.script("checkpoint lastRow\nkey DOWN\ncheckpoint scrolledOnce\n");
    // Three of these scroll the window from entries 1 to 8 down to entries 4 to 11; the fourth
    // finds the bar on the last entry and does nothing.
    for (int i = 0; i < 4; ++i) pc.script("key DOWN\n");
    pc.script("checkpoint end\n");
    // Going back works the same way: seven Ups lift the bar to row 0 on entry 4 without scrolling,
    // and the eighth brings entry 3 in at the top.
    for (int i = 0; i < 7; ++i) pc.script("key UP\n");
    pc.script("checkpoint firstRow\nkey UP\ncheckpoint scrolledBack\n");
    // Three Ups reach entry 0, and the fourth has no effect.
    for (int i = 0; i < 4; ++i) pc.script("key UP\n");
    pc.script("checkpoint top\nkey ESC\n");
    pc.call([] { scanWadFiles(); });

    const ScreenCheckpoint* open = pc.scripted.checkpoint("open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->cells[9][23][1], 0x1F);
    // Only eight rows are drawn: the list box's bottom frame stays.
    EXPECT_EQ(checkpointText(open, 7, 15, 18), "╚════════════════╝");
    // scrolledIn: the screen row of the line that came in, 0 for none. No
    // row drawing writes the window's edge columns 8 and 23, so they show
    // the colours the line came in with: those of a plain row.
    struct Step {
        const char* checkpoint;
        int first, last, highlightRow;
        int scrolledIn;
    } steps[] = {
        {"open", 0, 7, 0, 0},      {"lastRow", 0, 7, 7, 0},       {"scrolledOnce", 1, 8, 7, 14}, {"end", 4, 11, 7, 14},
        {"firstRow", 4, 11, 0, 0}, {"scrolledBack", 3, 10, 0, 7}, {"top", 0, 7, 0, 7},
    };
    for (const auto& s : steps) {
        ListView view = checkpointList(pc, s.checkpoint);
        EXPECT_EQ(view.rows, names(s.first, s.last)) << s.checkpoint;
        EXPECT_EQ(view.highlightRow, s.highlightRow) << s.checkpoint;
        if (!s.scrolledIn) continue;
        const ScreenCheckpoint* shot = pc.scripted.checkpoint(s.checkpoint);
        EXPECT_EQ(attrIn(*shot, 8, s.scrolledIn), 0x17) << s.checkpoint;
        EXPECT_EQ(attrIn(*shot, 23, s.scrolledIn), 0x17) << s.checkpoint;
    }
}

// Nine Downs over twelve entries: entries 2 to 9 are shown, the bar on
// entry 9 in the last window row.
TEST(WadDialog, AfterScrollingKeysAndClicksActOnTheEntryShown) {
    // The entry acted on is the window row plus the first entry shown, here 2. Screen row 9 is
    // window row 2 and so entry 4; screen row 14 is window row 7 and so entry 9, the same one
    // SPACE and ENTER reach through the bar. ENTER also closes the dialog, so its case has no ESC.
    struct Case {
        const char* name;
        const char* input;
        const char* tags;  // tag flags of entries 0 to 11
    } cases[] = {
        {"SPACE", "key SPACE\nkey ESC\n", "000000000100"},
        {"ENTER", "key ENTER\n", "000000000100"},
        {"click on the third row", "click 15 9\nkey ESC\n", "000010000000"},
        {"click on the bar's row", "click 15 14\nkey ESC\n", "000000000100"},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        writeNumberedWads(pc, 12);
        pc.script(std::string("key DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN\n") + c.input);
        ProgramRun run = pc.call([] { scanWadFiles(); });
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        // With all steps used up, the ESC was read by a dialog still open: SPACE and a click on an
        // entry do not close it.
        EXPECT_EQ(pc.scripted.nextStep, pc.scripted.steps.size()) << c.name;
        std::string tags;
        for (int i = 0; i < 12; ++i) tags += wadList[i].tagged ? '1' : '0';
        EXPECT_EQ(tags, c.tags) << c.name;
    }
}

// Closing neither commits nor undoes anything. CANCEL, C and the right button keep the tags and
// level counts just as OK does, so there is no way to leave the dialog that restores the earlier
// tags.
TEST(WadDialog, TagsStayWhateverClosesTheDialog) {
    struct Case {
        const char* name;
        const char* closing;
        // clang-format off
    } cases[] = {
        {"ESC", "key ESC\n"},       {"C", "key C\n"},           {"lower-case o", "key o\n"},
        {"OK button", "click 29 11\n"}, {"CANCEL button", "click 35 15\n"}, {"right button", "click 40 10 right\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        TestMachine pc;
        pc.writeFile("A.WAD", wadFile({"MAP07"}));
        pc.writeFile("B.WAD", wadFile({"MAP09"}));
        pc.script(std::string("key SPACE\nkey DOWN\nkey SPACE\n") + c.closing);
        ProgramRun run = pc.call([] { scanWadFiles(); });
        // The closing input is the last step, so if it failed to close the dialog the script would
        // run out.
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        EXPECT_EQ(taggedCount, 2) << c.name;
        EXPECT_EQ(wadList[0].tagged + wadList[1].tagged, 2) << c.name;
        EXPECT_EQ(usedLevels(), "MAP07:1 MAP09:1") << c.name;
    }
}

TEST(WadDialog, ReopeningShowsTheTagsAndWarnsAgain) {
    TestMachine pc;
    pc.writeFile("A.WAD", wadFile({"MAP07"}));
    pc.writeFile("B.WAD", wadFile({"MAP07"}));
    pc.script("key SPACE\nkey DOWN\nkey SPACE\nkey X\nkey ESC\n");
    pc.call([] { scanWadFiles(); });
    EXPECT_EQ(messageBoxesShown(pc), 1);
    EXPECT_EQ(taggedCount, 2);

    // The first checkpoint is taken while the warning is still up, the second after X has closed
    // it and the dialog has gone on to draw its bar and take input.
    pc.script("checkpoint warning\nkey X\ncheckpoint open\nkey ESC\n");
    ProgramRun run = pc.call([] { scanWadFiles(); });
    EXPECT_FALSE(run.scriptRanOut);
    EXPECT_EQ(messageBoxesShown(pc), 2);
    const ScreenCheckpoint* warning = pc.scripted.checkpoint("warning");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(checkpointText(warning, 31, 11, 19), "WAD level conflict!");
    // The marks come before the highlight bar.
    EXPECT_EQ(listView(warning).highlightRow, -1);
    ListView open = checkpointList(pc, "open");
    EXPECT_EQ(open.rows[0], "√ A.WAD");
    EXPECT_EQ(open.rows[1], "√ B.WAD");
    const ScreenCheckpoint* shot = pc.scripted.checkpoint("open");
    MarkCell map07 = levelMarkCell(7);
    // Light red on blue marks a level held by more than one tagged file; a level held by one has
    // 0x1E, yellow on blue.
    EXPECT_EQ(shot->cells[map07.row - 1][map07.column - 1][1], 0x1C);
}

// ENTER differs from SPACE in that it does not untag: an entry already tagged stays as it is. A
// file that is refused brings up a message box, and the dialog closes all the same once the box is
// gone.
TEST(WadDialog, EnterTagsAnUntaggedEntryAndCloses) {
    struct Case {
        const char* name;
        std::string bytes;
        bool taggedBefore;
        int taggedAfter;
        int messages;
    } cases[] = {
        {"untagged PWAD is tagged", wadFile({"MAP03"}), false, 1, 0},
        {"tagged entry stays tagged", wadFile({"MAP03"}), true, 1, 0},
        {"no PWAD stays untagged", wadFile({"MAP03"}, "IWAD"), false, 0, 1},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        pc.writeFile("A.WAD", c.bytes);
        if (c.taggedBefore) pc.script("key SPACE\n");
        // The X is queued in all three cases, but only the box that refuses the file takes it;
        // otherwise one step must be left over.
        pc.script("key ENTER\nkey X\n");
        ProgramRun run = pc.call([] { scanWadFiles(); });
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        // The dialog closed on ENTER: the message box's key is left over.
        EXPECT_EQ(pc.scripted.nextStep, pc.scripted.steps.size() - (c.messages ? 0 : 1)) << c.name;
        EXPECT_EQ(wadList[0].tagged, c.taggedAfter) << c.name;
        EXPECT_EQ(taggedCount, c.taggedAfter) << c.name;
        EXPECT_EQ(usedLevels(), c.taggedAfter ? "MAP03:1" : "") << c.name;
        EXPECT_EQ(messageBoxesShown(pc), c.messages) << c.name;
    }
}

TEST(WadDialog, SpaceTogglesAndRefusesWhatIsNoPwad) {
    TestMachine pc;
    pc.writeFile("A.WAD", wadFile({"MAP03"}));
    pc.writeFile("B.WAD", "not a WAD");
    // The second SPACE on A.WAD takes its tag off again. The SPACE on B.WAD brings up the refusal
    // and X closes it, so the last checkpoint shows the dialog itself, with the bar still on
    // B.WAD.
    pc.script(
        "key SPACE\ncheckpoint tagged\nkey SPACE\ncheckpoint untagged\nkey DOWN\nkey SPACE\nkey X\ncheckpoint "
        "refused\nkey ESC\n");
    pc.call([] { scanWadFiles(); });
    EXPECT_EQ(checkpointList(pc, "tagged").rows[0], "√ A.WAD");
    EXPECT_EQ(checkpointList(pc, "untagged").rows[0], "  A.WAD");
    EXPECT_EQ(checkpointList(pc, "refused").rows[1], "  B.WAD");
    EXPECT_EQ(checkpointList(pc, "refused").highlightRow, 1);
    EXPECT_EQ(taggedCount, 0);
    EXPECT_EQ(usedLevels(), "");
    EXPECT_EQ(messageBoxesShown(pc), 1);
}

// A tagged file changed on disk (a map edited between two games) keeps its
// tag and the levels it counted; untagging it takes back those levels, not
// what the file holds now, so no level stays counted for a file that is no
// longer tagged and no conflict is warned of that is not there.
TEST(WadDialog, UntagTakesBackWhatTheTagCounted) {
    struct Case {
        const char* name;
        std::string changedTo;  // A.WAD's new content
    } cases[] = {
        {"other levels", wadFile({"MAP02"})},
        {"the same level twice", wadFile({"MAP01", "MAP01"})},
        {"no PWAD any more", "not a WAD"},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        pc.writeFile("A.WAD", wadFile({"MAP01"}));
        pc.writeFile("B.WAD", wadFile({"MAP01", "MAP03"}));
        pc.script("key SPACE\nkey DOWN\nkey SPACE\nkey X\nkey ESC\n");
        pc.call([] { scanWadFiles(); });
        ASSERT_EQ(usedLevels(), "MAP01:2 MAP03:1") << c.name;
        // Name and list position stay the same, so the next scan keeps the tag although the
        // content is different.
        pc.writeFile("A.WAD", c.changedTo);
        int boxesBefore = messageBoxesShown(pc);
        // The conflict is warned of as the dialog opens; then A.WAD is untagged.
        pc.script("key X\nkey SPACE\ncheckpoint untagged\nkey ESC\n");
        ProgramRun run = pc.call([] { scanWadFiles(); });
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        EXPECT_EQ(messageBoxesShown(pc) - boxesBefore, 1) << c.name;
        EXPECT_EQ(wadList[0].tagged, 0) << c.name;
        EXPECT_EQ(taggedCount, 1) << c.name;
        // MAP01 goes from 2 to 1, and that one is B.WAD's. Going by the new content instead would
        // leave MAP01 at 2 in the first and last case, and bring it to 0 in the second, where the
        // file now names the level twice.
        EXPECT_EQ(usedLevels(), "MAP01:1 MAP03:1") << c.name;
        const ScreenCheckpoint* shot = pc.scripted.checkpoint("untagged");
        ASSERT_NE(shot, nullptr) << c.name;
        MarkCell map01 = levelMarkCell(1), map02 = levelMarkCell(2);
        // With one tagged file left that holds MAP01, its mark must go back from the conflict
        // colour to that of a plain used level.
        EXPECT_EQ(shot->cells[map01.row - 1][map01.column - 1][1], 0x1E) << c.name;
        EXPECT_EQ(shot->cells[map02.row - 1][map02.column - 1][0], ' ') << c.name;
    }
}

TEST(WadDialog, UntagWhileScrolledGoesBackToTheTop) {
    const char* untagKeys[] = {"key U\n", "key u\n", "click 33 13\n"};
    for (const char* untag : untagKeys) {
        TestMachine pc;
        writeNumberedWads(pc, 12);
        // These two replace files written just above, so there are still twelve entries. They
        // share MAP10, which gives UNTAG a level counted twice to clear as well as MAP11, counted
        // once.
        pc.writeFile("W10.WAD", wadFile({"MAP10"}));
        pc.writeFile("W00.WAD", wadFile({"MAP10", "MAP11"}));
        pc.script("key SPACE\n");
        // Ten Downs put the bar on entry 10 in the last window row, with entries 3 to 10 shown, so
        // the list is scrolled when UNTAG comes.
        for (int i = 0; i < 10; ++i) pc.script("key DOWN\n");
        // The second tag of MAP10 warns once.
        pc.script(std::string("key SPACE\nkey X\n") + untag +
                  "checkpoint untagged\nkey DOWN\ncheckpoint down\nkey ESC\n");
        ProgramRun run = pc.call([] { scanWadFiles(); });
        EXPECT_FALSE(run.scriptRanOut) << untag;
        EXPECT_EQ(messageBoxesShown(pc), 1) << untag;
        ListView untagged = checkpointList(pc, "untagged");
        EXPECT_EQ(untagged.rows, names(0, 7)) << untag;
        EXPECT_EQ(untagged.highlightRow, 0) << untag;
        // One Down from the top must reach row 1. This shows that the dialog's own position went
        // back to entry 0, not just the drawing.
        EXPECT_EQ(checkpointList(pc, "down").highlightRow, 1) << untag;
        for (int i = 0; i < wadListSize; ++i) EXPECT_EQ(wadList[i].tagged, 0) << untag << " record " << i;
        EXPECT_EQ(taggedCount, 0) << untag;
        EXPECT_EQ(usedLevels(), "") << untag;
        const ScreenCheckpoint* shot = pc.scripted.checkpoint("untagged");
        ASSERT_NE(shot, nullptr);
        // The grid has 32 levels, and none may keep its mark, neither the conflict on MAP10 nor
        // the single use of MAP11.
        for (int n = 1; n <= 32; ++n) {
            MarkCell cell = levelMarkCell(n);
            EXPECT_EQ(shot->cells[cell.row - 1][cell.column - 1][0], ' ') << untag << " MAP" << n;
        }
    }
}

// UNTAG clears the flag of all 30 records, also those past the files the
// dialog lists.
TEST(WadDialog, UntagClearsEveryRecord) {
    TestMachine pc;
    writeNumberedWads(pc, 3);
    for (int i = 0; i < wadListSize; ++i) {
        std::snprintf(wadList[i].name, sizeof wadList[i].name, "W%02d.WAD", i);
        // This tags records 1, 8, 15, 22 and 29, the five that taggedCount is set to below. Only
        // record 1 is among the three listed files, and 29 is the last record there is.
        wadList[i].tagged = i % 7 == 1;
    }
    wadCount = 3;
    taggedCount = 5;
    pc.script("key U\nkey ESC\n");
    // The dialog is opened directly because a scan would first drop the tags on records past the
    // end of the list, leaving UNTAG nothing to clear there.
    ProgramRun run = pc.call([] { wadTagDialog(wadCount); });
    EXPECT_FALSE(run.scriptRanOut);
    for (int i = 0; i < wadListSize; ++i) EXPECT_EQ(wadList[i].tagged, 0) << "record " << i;
    EXPECT_EQ(taggedCount, 0);
}

// Each click is followed by a checkpoint and ESC; a click that closed the
// dialog leaves both unused.
TEST(WadDialog, ClicksOnTheDialog) {
    // A click on an entry moves the bar there and tags it: screen row 9 is entry 2. The text
    // columns 8 to 23 count as the list, its frame does not. A button reacts from the column after
    // its first one, and neither the middle button nor both together do anything.
    struct Case {
        const char* name;
        const char* click;
        bool closes;
        int highlightRow;
        const char* tags;  // tag flags of entries 0 to 9
    } cases[] = {
        {"entry on the third row", "click 15 9", false, 2, "0010000000"},
        {"list's first inner column", "click 8 7", false, 0, "1000000000"},
        {"list's last inner column", "click 23 14", false, 7, "0000000100"},
        {"list's left frame", "click 7 9", false, 0, "0000000000"},
        {"list's bottom frame", "click 15 15", false, 0, "0000000000"},
        {"down arrow", "click 24 14", false, 1, "0000000000"},
        {"up arrow at the top", "click 24 7", false, 0, "0000000000"},
        {"scroll track", "click 24 10", false, 0, "0000000000"},
        {"button's first column", "click 28 11", false, 0, "0000000000"},
        {"between the buttons", "click 32 12", false, 0, "0000000000"},
        {"outer frame", "click 5 10", false, 0, "0000000000"},
        {"level grid", "click 46 12", false, 0, "0000000000"},
        {"OK", "click 30 11", true, 0, "0000000000"},
        {"CANCEL's last column", "click 35 15", true, 0, "0000000000"},
        {"middle button on an entry", "click 15 9 middle", false, 0, "0000000000"},
        {"both buttons on an entry", "click 15 9 both", false, 0, "0000000000"},
    };
    for (const auto& c : cases) {
        TestMachine pc;
        // Ten entries leave two below the window, so a click that scrolled by mistake would have
        // somewhere to go and would show.
        writeNumberedWads(pc, 10);
        pc.script(std::string(c.click) + "\ncheckpoint after\nkey ESC\n");
        ProgramRun run = pc.call([] { scanWadFiles(); });
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        std::string tags;
        for (int i = 0; i < 10; ++i) tags += wadList[i].tagged ? '1' : '0';
        EXPECT_EQ(tags, c.tags) << c.name;
        const ScreenCheckpoint* after = pc.scripted.checkpoint("after");
        // The checkpoint comes right after the click and is taken only if the dialog is still
        // reading input, so its absence means that the click closed the dialog.
        EXPECT_EQ(after == nullptr, c.closes) << c.name;
        if (!after) continue;
        ListView view = listView(after);
        EXPECT_EQ(view.highlightRow, c.highlightRow) << c.name;
        // The list has not scrolled.
        EXPECT_NE(view.rows[0].find("W00.WAD"), std::string::npos) << c.name;
    }
}

TEST(WadDialog, ClickOnTheDownArrowScrollsLikeTheKey) {
    TestMachine pc;
    writeNumberedWads(pc, 10);
    // END must not move the bar. Had it gone to the last entry, the window would show entries 2 to
    // 9 below and not 1 to 8.
    pc.script("key END\n");
    // Seven clicks bring the bar to the last window row and the eighth scrolls by one. The click
    // on the up arrow then moves the bar to row 6.
    for (int i = 0; i < 8; ++i) pc.script("click 24 14\n");
    pc.script("checkpoint scrolled\nclick 24 7\ncheckpoint up\nkey ESC\n");
    pc.call([] { scanWadFiles(); });
    ListView scrolled = checkpointList(pc, "scrolled");
    EXPECT_EQ(scrolled.rows, names(1, 8));
    EXPECT_EQ(scrolled.highlightRow, 7);
    EXPECT_EQ(checkpointList(pc, "up").highlightRow, 6);
}

// The route takes in a warning box, scrolling and UNTAG before closing, so that whatever each of
// them draws over the screen has to be gone at the end.
TEST(WadDialog, ClosingPutsTheScreenBack) {
    TestMachine pc;
    writeNumberedWads(pc, 12);
    pc.writeFile("W01.WAD", wadFile({"MAP01"}));
    pc.writeFile("W02.WAD", wadFile({"MAP01"}));
    mouseReset();
    // Shows the pointer before the call, so that a counter of 0 afterwards means each hide inside
    // the dialog was matched by a show.
    mouseShow();
    pc.fillScreenWithPattern();
    ScreenShot before = takeScreenShot();
    // Entries 1 and 2 both hold MAP01, so the second tag warns and X closes the box. The nine
    // Downs that follow go from entry 2 to entry 11, scrolling the list.
    pc.script("key DOWN\nkey SPACE\nkey DOWN\nkey SPACE\nkey X\n");
    for (int i = 0; i < 9; ++i) pc.script("key DOWN\n");
    pc.script("key U\nkey ESC\n");
    ProgramRun run = pc.call([] { scanWadFiles(); });
    EXPECT_FALSE(run.scriptRanOut);
    EXPECT_EQ(compareCells(console.cells, before.cells), "");
    EXPECT_EQ(mouse.hideCounter, 0);
    // The block that held the covered part of the screen must have been freed.
    EXPECT_EQ(heapBlocksInUse(), 0);
    // The high four bits are the background: the console's current colour must be left on blue.
    EXPECT_EQ(consoleAttribute() >> 4, 1);
}

TEST(WadDialog, WithoutMemoryForTheRectangleTheMenuIsRepainted) {
    TestMachine pc;
    pc.writeFile("A.WAD", wadFile({}));
    pc.fillScreenWithPattern();
    ScreenShot before = takeScreenShot();
    // The rectangle under the dialog is 62 columns by 14 rows at two bytes a cell, 1736 bytes: the
    // frame of 61 by 13 plus one column and one row of shadow. The size must follow the dialog's,
    // or the request no longer matches and does not fail.
    heapFailSize(62 * 14 * 2);
    pc.script("key SPACE\nkey DOWN\nkey ESC\n");
    ProgramRun run = pc.call([] { scanWadFiles(); });
    EXPECT_FALSE(run.scriptRanOut);
    // The dialog stays usable without the saved rectangle; only the way the screen is put back
    // differs.
    EXPECT_EQ(taggedCount, 1);
    // The pattern could not be saved, so it must not come back.
    EXPECT_NE(compareCells(console.cells, before.cells), "");
    // The menu was the last thing painted: painting it again changes nothing.
    EXPECT_EQ(changesOnRepaint(), "");
    EXPECT_EQ(heapBlocksInUse(), 0);
}
