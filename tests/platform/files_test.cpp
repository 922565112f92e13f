/*
 * Runs the DOS-style file calls against a real host directory, pc.dir, and compares what they
 * report with the host files themselves. Names pass a validity check and are matched to host files
 * without regard to case, by their own name or by a short alias, before anything is opened,
 * deleted or listed. The writeFile, readFile and fileExists helpers of TestMachine take the host's
 * exact name, so they can show which file a DOS call really touched.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/dosfiles.h"
#include "tests/support/machine.h"

TEST(DosFiles, NamesResolveWithoutRegardToCase) {
    TestMachine pc;
    pc.writeFile("doom2.wad", "IWAD");
    EXPECT_TRUE(dosExists("DOOM2.WAD"));
    DosFile* file = dosOpen("Doom2.Wad", "rb");
    ASSERT_NE(file, nullptr);
    char magic[5] = {0};
    EXPECT_EQ(dosRead(file, magic, 4), 4u);
    EXPECT_STREQ(magic, "IWAD");
    dosClose(file);
    // Writing an existing name of another case replaces that file.
    file = dosOpen("DOOM2.WAD", "wb");
    // The open above resolved to doom2.wad and emptied it, so the text lands there and no second
    // file differing only in case appears.
    dosPuts(file, "PWAD");
    dosClose(file);
    EXPECT_EQ(pc.readFile("doom2.wad"), "PWAD");
    EXPECT_FALSE(pc.fileExists("DOOM2.WAD"));
}

TEST(DosFiles, NamesCannotLeaveTheDirectory) {
    TestMachine pc;
    // Path separators of both systems, a drive prefix, the parent directory and the empty name are
    // all refused, for writing as well as for lookup.
    for (const char* name : {"", "../x", "sub/x", "a\\b", "..", "c:x"}) {
        EXPECT_EQ(dosOpen(name, "wb"), nullptr) << name;
        EXPECT_FALSE(dosExists(name)) << name;
    }
    // A folder has a valid name but is not a file, so neither lookup nor open accepts it.
    mkdir((pc.dir + "/folder").c_str(), 0755);
    EXPECT_FALSE(dosExists("folder"));
    EXPECT_EQ(dosOpen("folder", "rb"), nullptr);
}

// DOS names hold no control characters: such a name names no file, even
// where a host file has it, and none can be made under it.
TEST(DosFiles, NamesWithControlCharactersNameNoFile) {
    TestMachine pc;
    for (const char* name : {"x\ny.exe", "A\rB.EXE", "TAB\t.EXE", "\x1b[2J.EXE", "DEL\x7f.EXE"}) {
        // Made directly on the host, so the file exists and the refusals below can come only from
        // its name. Reading it back at the end shows that neither the create nor the delete
        // touched it.
        pc.writeFile(name, "MZ");
        EXPECT_FALSE(dosExists(name)) << name;
        EXPECT_EQ(dosOpen(name, "rb"), nullptr) << name;
        EXPECT_EQ(dosCreateReplacing(name, "wb"), nullptr) << name;
        EXPECT_FALSE(dosDelete(name)) << name;
        EXPECT_EQ(pc.readFile(name), "MZ") << name;
    }
}

TEST(DosFiles, TextModeDropsCarriageReturnsAndStopsAtCtrlZ) {
    TestMachine pc;
    // The explicit length of 23 covers the text after the 0x1A byte too, so the file really holds
    // more than the reader returns.
    pc.writeFile("t.txt", std::string("one\r\ntwo\rx\nthree\x1Ahidden", 23));
    DosFile* file = dosOpen("t.txt", "rt");
    char line[80];
    std::vector<std::string> lines;
    while (dosReadLine(file, line, 80)) lines.push_back(line);
    dosClose(file);
    // The carriage return inside "two\rx" goes as well, not just those before a newline. The last
    // line has no newline because 0x1A ended it.
    EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "twox\n", "three"}));
}

TEST(DosFiles, LineReadsStopAfterSeventyNineCharacters) {
    TestMachine pc;
    pc.writeFile("long.txt", std::string(100, 'a') + "\n");
    DosFile* file = dosOpen("long.txt", "rt");
    char line[80];
    // A buffer of 80 holds 79 characters and the terminating zero. The 100 letters therefore come
    // as 79, then 21 with the newline; a piece without a newline means the line goes on.
    ASSERT_TRUE(dosReadLine(file, line, 80));
    EXPECT_EQ(std::string(line), std::string(79, 'a'));
    ASSERT_TRUE(dosReadLine(file, line, 80));
    EXPECT_EQ(std::string(line), std::string(21, 'a') + "\n");
    EXPECT_FALSE(dosReadLine(file, line, 80));
    EXPECT_TRUE(dosEof(file));
    dosClose(file);
}

TEST(DosFiles, TextModeWritesCrLfAndRawModeBytes) {
    TestMachine pc;
    DosFile* file = dosOpen("out.txt", "wt");
    // In text mode the single newline is written as two bytes, while the binary file below keeps
    // its newline as one.
    dosPrintf(file, "-WARP %d\n", 1);
    dosClose(file);
    EXPECT_EQ(pc.readFile("out.txt"), "-WARP 1\r\n");
    file = dosOpen("out.bin", "wb");
    dosWrite(file, "a\nb", 3);
    dosClose(file);
    EXPECT_EQ(pc.readFile("out.bin"), "a\nb");
}

// Long and clashing names are found under the aliases DOSBox gives them,
// so the game run in DOSBox can open every name listed.
TEST(DosFiles, FindReportsDosNamesInUpperCaseSorted) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> found;
    } cases[] = {
        // odd+name.wad fits 8.3 in length, so DOSBox keeps its "+", which no
        // DOS name may hold: it is not offered.
        {"aliases, and no name DOS cannot use",
         {"zeta.wad", "Alpha.WAD", "doom2.wad", "toolongname.wad", "two.dots.wad", "b c.wad", "readme.txt", "x.wadx",
          "odd+name.wad"},
         {"ALPHA.WAD", "BC~1.WAD", "DOOM2.WAD", "TOOLON~1.WAD", "TWO~1.WAD", "X~1.WAD", "ZETA.WAD"}},
        // DOSBox gives the tenth alias of a one-letter prefix again.
        {"a name two files get, once",
         {"q.1.wadx", "q.2.wadx", "q.3.wadx", "q.4.wadx", "q.5.wadx", "q.6.wadx", "q.7.wadx", "q.8.wadx", "q.9.wadx",
          "q.10.wadx", "q.11.wadx"},
         {"Q~1.WAD", "Q~10.WAD", "Q~2.WAD", "Q~3.WAD", "Q~4.WAD", "Q~5.WAD", "Q~6.WAD", "Q~7.WAD", "Q~8.WAD",
          "Q~9.WAD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine pc;
        for (const std::string& name : c.files) pc.writeFile(name, "PWAD");
        // A folder that matches the pattern must not be listed when the attribute argument is 0.
        mkdir((pc.dir + "/DIR.WAD").c_str(), 0755);
        std::vector<std::string> found;
        DosFindState state;
        for (bool more = dosFindFirst("*.WAD", 0, &state); more; more = dosFindNext(&state))
            found.push_back(state.name);
        // The pattern is matched against the alias: x.wadx is listed because its extension is cut
        // to WAD. Sorting is by character, so Q~10 comes before Q~2.
        EXPECT_EQ(found, c.found);
        EXPECT_FALSE(dosFindFirst("*.DSG", 0, &state));
    }
}

TEST(DosFiles, AnAliasOpensItsFile) {
    TestMachine pc;
    pc.writeFile("eviternity.wad", "first");
    pc.writeFile("my maps.wad", "second");
    for (const char* alias : {"EVITER~1.WAD", "eviter~1.wad"}) {
        DosFile* file = dosOpen(alias, "rb");
        ASSERT_NE(file, nullptr) << alias;
        char text[6] = {0};
        EXPECT_EQ(dosRead(file, text, 5), 5u);
        EXPECT_STREQ(text, "first");
        dosClose(file);
    }
    // The blank is dropped before the prefix is formed, so "my maps" gives MYMAPS and then the
    // number.
    EXPECT_TRUE(dosExists("MYMAPS~1.WAD"));
    // One file alone has this prefix, so number 2 was not given out and the name finds nothing.
    EXPECT_FALSE(dosExists("EVITER~2.WAD"));
    // Deleting by alias removes the host file behind it, whose real name never fits DOS.
    EXPECT_TRUE(dosDelete("MYMAPS~1.WAD"));
    EXPECT_FALSE(pc.fileExists("my maps.wad"));
}

// A name has one to eight characters, then optionally a dot with one to three more. A dot needs
// something on both sides, and a second dot or a blank makes the name invalid.
TEST(DosFiles, ValidNames) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {{"DOOM2.EXE", true},    {"~KELV~.BAT", true}, {"A", true},   {"12345678.123", true},
                 {"123456789.A", false}, {"A.1234", false},    {"A.", false}, {".A", false},
                 {"A B.C", false},       {"A.B.C", false}};
    for (auto c : cases) EXPECT_EQ(dosIsValidName(c.name), c.valid) << c.name;
}

TEST(DosFiles, DeleteRemovesOnlyExistingFiles) {
    TestMachine pc;
    pc.writeFile("~KELV~.BAT", "x");
    EXPECT_TRUE(dosDelete("~kelv~.bat"));
    EXPECT_FALSE(pc.fileExists("~KELV~.BAT"));
    // The first delete took the file away, so the same call now reports failure.
    EXPECT_FALSE(dosDelete("~kelv~.bat"));
}
