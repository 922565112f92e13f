/*
 * Checks how level lumps in PWAD files are counted, once through walkPwadBytes on bytes in memory
 * and once through tagPwadLevels on files in the machine's folder. The second also changes the
 * counters in levelUse, up with true and down with false, draws the marks of the levels and opens
 * message boxes. It gives 1 for a file it accepts and 0 for one it refuses. One table of damaged
 * files runs through both ways, so they have to agree on what a PWAD is. A new TestMachine starts
 * with the counters at zero, and the expected texts rely on that; within one machine the counts
 * add up from call to call.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "choosers/pwad.h"
#include "platform/dosfiles.h"
#include "platform/heap.h"
#include "tests/choosers/pwad_checks.h"
#include "tests/choosers/pwad_wadfile.h"
#include "tests/fuzz/fuzz_seed.h"
#include "tests/support/machine.h"

// Keys that close any message box and mean nothing else to the reader.
static const char* dismissKeys = "key X\nkey X\nkey X\nkey X\n";

// The levels a walk found, as "MAP07:1 MAP12:2".
static std::string levelsText(const PwadLevels& levels) {
    std::string text;
    for (int i = 0; i < 32; ++i) {
        // Levels without a lump are left out, so an empty text means that no level was found at
        // all.
        if (levels.lumps[i] == 0) continue;
        char item[24];
        std::snprintf(item, sizeof item, "%sMAP%02d:%u", text.empty() ? "" : " ", i + 1, levels.lumps[i]);
        text += item;
    }
    return text;
}

// The length is passed along with the pointer because the bytes hold NULs, which would end a C
// string early.
static PwadLevels walk(const std::string& bytes) {
    return walkPwadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A name counts only when it is MAP in capitals, two digits from 01 to 32 and then a NUL; what
// follows the NUL is ignored. MAP/1 and MAP:1 use the characters just below '0' and just above
// '9', which a careless digit test would let through, and MAQ01, NAP01 and MBP01 each have one
// wrong letter.
TEST(PwadWalk, CountsOnlyTheLumpsNamedMap01ToMap32) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::vector<std::string> lumps;
        const char* used;
        // clang-format off
    } cases[] = {
        {"first and last level", {"MAP01", "THINGS", "MAP32"}, "MAP01:1 MAP32:1"},
        {"no level lump", {"THINGS", "LINEDEFS", "PLAYPAL"}, ""},
        {"names like levels that are none",
         {"E1M1", "MAP00", "MAP33", "MAP99", "map05", "MAP1", "MAP001", "MAP01X", "MAP07ABC", "MAP/1", "MAP:1", "MAQ01",
          "NAP01", "MBP01"},
         ""},
        {"bytes after the NUL do not count", {"MAP07\0junk"s, "MAP08\0\xFF\xFF"s}, "MAP07:1 MAP08:1"},
        {"the same level twice counts twice", {"MAP12", "SECTORS", "MAP12"}, "MAP12:2"},
        {"every level", {"MAP10", "MAP19", "MAP20", "MAP29", "MAP30", "MAP31", "MAP09"},
         "MAP09:1 MAP10:1 MAP19:1 MAP20:1 MAP29:1 MAP30:1 MAP31:1"},
        {"empty directory", {}, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        saveFuzzSeed("fuzz_pwad", c.name, wadFile(c.lumps));
        PwadLevels levels = walk(wadFile(c.lumps));
        // A PWAD without any level is still accepted: having no levels and being refused are
        // different results.
        EXPECT_TRUE(levels.isPwad) << c.name;
        EXPECT_EQ(levelsText(levels), c.used) << c.name;
    }
}

// lumpCount entries of THINGS from offset 12, with level lumps at chosen
// entries, cut to `size` bytes when that is not 0.
static std::string bigDirectory(int64_t lumpCount, int entries, const std::vector<std::pair<int, const char*>>& levels,
                                size_t size = 0) {
    // lumpCount goes only into the header, while entries is how many are really written, so a
    // header can claim more or fewer lumps than follow it.
    std::string file = wadHeaderBytes("PWAD", lumpCount, 12);
    for (int i = 0; i < entries; ++i) {
        const char* name = "THINGS";
        for (const auto& [at, level] : levels)
            if (at == i) name = level;
        file += wadDirEntryBytes(name);
    }
    if (size) file.resize(size);
    return file;
}

// The directory is read in blocks of 4096 entries: entries on either side
// of a block's edge count alike.
static const std::string acrossBlocks = bigDirectory(
    8200, 8200, {{0, "MAP01"}, {4095, "MAP02"}, {4096, "MAP03"}, {8191, "MAP04"}, {8192, "MAP05"}, {8199, "MAP06"}});

// A file whose header cannot be read whole is refused like any file that is
// no PWAD, and so is one whose directory does not lie wholly inside it (the
// engine would abort on it).
struct DamagedCase {
    const char* name;
    std::string bytes;
    // What tagPwadLevels has to return, 1 or 0; the walk's isPwad has to match it.
    int result;
    const char* used;
};

// clang-format off
static const std::vector<DamagedCase> damagedCases = [] {
    // Two entries are 32 bytes. Behind the 12-byte header they end at 44, exactly the end of the
    // file, and a directory offset of 13 would need 45. A count of 3 needs 48 bytes, and the case
    // with the cut entry offers 47.
    std::string twoLevels = wadDirEntryBytes("MAP01") + wadDirEntryBytes("MAP02");
    // The huge counts test the arithmetic: in 32 bits 0x7FFFFFFF * 16 wraps to -16, and a
    // directory from 12 would seem to end at -4, inside the file. The cases built from
    // acrossBlocks replace bytes 4 to 7, the lump count. With 4097 the entries 0 to 4096 count,
    // which takes in MAP03 as the first entry of the second block but not MAP04.
    return std::vector<DamagedCase>{
        {"IWAD", wadFile({"MAP01"}, "IWAD"), 0, ""},
        {"magic with a wrong last byte", wadFile({"MAP01"}, "PWAX"), 0, ""},
        {"magic in lower case", wadFile({"MAP01"}, "Pwad"), 0, ""},
        {"magic with a wrong first byte", wadFile({"MAP01"}, "XWAD"), 0, ""},
        {"empty file", "", 0, ""},
        {"magic only", "PWAD", 0, ""},
        {"header one byte short", wadHeaderBytes("PWAD", 0, 12).substr(0, 11), 0, ""},
        {"lumpCount 0 with entries behind", wadHeaderBytes("PWAD", 0, 12) + twoLevels, 1, ""},
        {"negative lumpCount", wadHeaderBytes("PWAD", -5, 12) + twoLevels, 0, ""},
        {"directory shorter than lumpCount", wadHeaderBytes("PWAD", 3, 12) + twoLevels + wadDirEntryBytes("MAP03").substr(0, 15),
         0, ""},
        {"directory that ends with the file", wadHeaderBytes("PWAD", 2, 12) + twoLevels, 1, "MAP01:1 MAP02:1"},
        {"directory one byte past the end", wadHeaderBytes("PWAD", 2, 13) + twoLevels, 0, ""},
        {"lumpCount 0 at the end of the file", wadHeaderBytes("PWAD", 0, 12), 1, ""},
        {"lumpCount 0 past the end of the file", wadHeaderBytes("PWAD", 0, 13), 0, ""},
        {"lumpCount 32768", wadHeaderBytes("PWAD", 32768, 12) + twoLevels, 0, ""},
        {"lumpCount 2^31-1", wadHeaderBytes("PWAD", 0x7FFFFFFF, 12) + twoLevels, 0, ""},
        {"directory past the end", wadHeaderBytes("PWAD", 2, 100000) + twoLevels, 0, ""},
        {"directoryOffset 2^31-1", wadHeaderBytes("PWAD", 2, 0x7FFFFFFF) + twoLevels, 0, ""},
        {"negative directoryOffset", wadHeaderBytes("PWAD", 2, -16) + twoLevels, 0, ""},
        {"directory inside the header", wadHeaderBytes("PWAD", 1, 4), 0, ""},
        {"directory across blocks", acrossBlocks, 1, "MAP01:1 MAP02:1 MAP03:1 MAP04:1 MAP05:1 MAP06:1"},
        {"lumpCount ends in the second block", acrossBlocks.substr(0, 4) + littleEndian32(4097) + acrossBlocks.substr(8), 1,
         "MAP01:1 MAP02:1 MAP03:1"},
        {"lumpCount 2^31-1 over blocks", acrossBlocks.substr(0, 4) + littleEndian32(0x7FFFFFFF) + acrossBlocks.substr(8), 0,
         ""},
        {"cut inside an entry of the third block", acrossBlocks.substr(0, 12 + 16 * 8192 + 15), 0, ""},
    };
}();
// clang-format on

TEST(PwadWalk, DamagedAndForeignFiles) {
    for (const auto& c : damagedCases) {
        saveFuzzSeed("fuzz_pwad", c.name, c.bytes);
        PwadLevels levels = walk(c.bytes);
        EXPECT_EQ(levels.isPwad, c.result == 1) << c.name;
        EXPECT_EQ(levelsText(levels), c.used) << c.name;
    }
}

// The same files on disk: what is no PWAD is refused with the message box,
// and every file is closed again.
TEST(PwadReader, DamagedAndForeignFiles) {
    for (const auto& c : damagedCases) {
        TestMachine pc;
        pc.writeFile("DAMAGED.WAD", c.bytes);
        // Only a refused file opens a box. An accepted one leaves these keys unread, which is why
        // leftover steps are not checked here.
        pc.script(dismissKeys);
        int openBefore = dosOpenFileCount();
        // Neither of the two results, so a call that never got to assign one cannot pass.
        int result = -1;
        ProgramRun run = pc.call([&] { result = tagPwadLevels("DAMAGED.WAD", true); });
        EXPECT_FALSE(run.scriptRanOut) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(messageBoxesShown(pc), c.result == 1 ? 0 : 1) << c.name;
        // A refused file must not leave half its levels behind: the directory that is too short
        // holds MAP01 and MAP02 whole, yet no counter may change.
        EXPECT_EQ(usedLevels(), c.used) << c.name;
        EXPECT_EQ(dosOpenFileCount(), openBefore) << c.name;
        EXPECT_EQ(heapBlocksInUse(), 0) << c.name;
    }
}

// A file that cannot be opened gives the same 0 as a foreign one, but without a box, so the result
// alone does not tell a caller which of the two happened.
TEST(PwadReader, NoFileIsRefusedWithoutAMessage) {
    const char* names[] = {"MISSING.WAD", ""};
    for (const char* name : names) {
        TestMachine pc;
        pc.script(dismissKeys);
        int openBefore = dosOpenFileCount();
        int result = -1;
        pc.call([&] { result = tagPwadLevels(name, true); });
        EXPECT_EQ(result, 0) << name;
        EXPECT_EQ(messageBoxesShown(pc), 0) << name;
        EXPECT_EQ(dosOpenFileCount(), openBefore) << name;
    }
}

TEST(PwadReader, ForeignFileShowsNotAValidPwad) {
    TestMachine pc;
    pc.writeFile("DOOM2.WAD", wadFile({"MAP01"}, "IWAD"));
    pc.script("checkpoint box\nkey X\n");
    pc.call([] { tagPwadLevels("DOOM2.WAD", true); });
    const ScreenCheckpoint* box = pc.scripted.checkpoint("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(checkpointText(box, 32, 11, 17), "Not a valid PWAD!");
}

// A.WAD brings MAP07 and MAP08 to 1, each with a mark in 0x1E. B.WAD raises MAP07 to 2, which
// turns its mark to 0x1C and opens a box. Taking A.WAD back leaves MAP07 at 1 in the first colour
// again and MAP08 at 0, where the mark is wiped to a blank.
TEST(PwadReader, ConflictTurnsTheMarkRedAndUntagTurnsItBack) {
    TestMachine pc;
    pc.writeFile("A.WAD", wadFile({"MAP07", "MAP08"}));
    pc.writeFile("B.WAD", wadFile({"MAP07"}));
    pc.script(dismissKeys);
    MarkCell map07 = levelMarkCell(7);
    pc.call([&] {
        tagPwadLevels("A.WAD", true);
        EXPECT_EQ(messageBoxesShown(pc), 0);
        EXPECT_EQ(charAt(map07.column, map07.row), 254);
        EXPECT_EQ(attrAt(map07.column, map07.row), 0x1E);

        tagPwadLevels("B.WAD", true);
        EXPECT_EQ(messageBoxesShown(pc), 1);
        EXPECT_EQ(usedLevels(), "MAP07:2 MAP08:1");
        EXPECT_EQ(attrAt(map07.column, map07.row), 0x1C);

        tagPwadLevels("A.WAD", false);
        // The helper counts the boxes since the machine was made, so a number still at 1 means
        // that the untag opened none.
        EXPECT_EQ(messageBoxesShown(pc), 1);
        EXPECT_EQ(usedLevels(), "MAP07:1");
        EXPECT_EQ(attrAt(map07.column, map07.row), 0x1E);
        MarkCell map08 = levelMarkCell(8);
        EXPECT_EQ(charAt(map08.column, map08.row), ' ');
        EXPECT_EQ(attrAt(map08.column, map08.row), 0x10);
    });
}

TEST(PwadReader, ThreeFilesOnOneLevelWarnUntilOneIsLeft) {
    TestMachine pc;
    for (const char* name : {"A.WAD", "B.WAD", "C.WAD"}) pc.writeFile(name, wadFile({"MAP01"}));
    pc.script(dismissKeys);
    pc.call([&] {
        for (const char* name : {"A.WAD", "B.WAD", "C.WAD"}) tagPwadLevels(name, true);
        EXPECT_EQ(usedLevels(), "MAP01:3");
        EXPECT_EQ(messageBoxesShown(pc), 2);
        tagPwadLevels("B.WAD", false);
        EXPECT_EQ(usedLevels(), "MAP01:2");
        EXPECT_EQ(messageBoxesShown(pc), 3);
        tagPwadLevels("C.WAD", false);
        EXPECT_EQ(usedLevels(), "MAP01:1");
        EXPECT_EQ(messageBoxesShown(pc), 3);
    });
}

// The file no longer matches what was counted: MAP05 stands at 0 already, and MAP06 occurs twice
// against a counter of 1, which is levelUse[5]. Both must stop at 0, and the untag still reports
// success.
TEST(PwadReader, UntagNeverTakesACounterBelowZero) {
    TestMachine pc;
    pc.writeFile("CHANGED.WAD", wadFile({"MAP05", "MAP06", "MAP06"}));
    levelUse[5] = 1;
    int result = -1;
    pc.call([&] { result = tagPwadLevels("CHANGED.WAD", false); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(usedLevels(), "");
}

TEST(PwadReader, MarksStandBetweenTheBracketsOfEachLevel) {
    TestMachine pc;
    pc.fillScreenWithPattern();
    // Levels 3, 14 and 30 in conflict, every other odd level used once.
    for (int n = 1; n <= 32; ++n) levelUse[n - 1] = static_cast<int16_t>(n % 2);
    // Indexes are one below the level numbers. 14 and 30 are even and would otherwise be unused,
    // so all three states occur in the grid.
    levelUse[2] = levelUse[13] = levelUse[29] = 2;
    pc.script(dismissKeys);
    pc.call([] { drawConflictMarks(); });
    // One box for each of the three levels in conflict, not one for the whole drawing.
    EXPECT_EQ(messageBoxesShown(pc), 3);
    for (int n = 1; n <= 32; ++n) {
        MarkCell cell = levelMarkCell(n);
        int use = levelUse[n - 1];
        EXPECT_EQ(charAt(cell.column, cell.row), use ? 254 : ' ') << "MAP" << n;
        EXPECT_EQ(attrAt(cell.column, cell.row), use == 0 ? 0x10 : use == 1 ? 0x1E : 0x1C) << "MAP" << n;
    }
    // Nothing else of the screen is drawn.
    EXPECT_EQ(charAt(45, 6), 'A' + (5 + 44) % 26);
    // The pattern's letter depends on row and column counted from 0: column 47 in row 6 gives (5 +
    // 46) % 26 = 25, a 'Z'. This cell lies just right of the mark of MAP01, and the one checked
    // next lies just below that of MAP32.
    EXPECT_EQ(charAt(47, 6), 'A' + (5 + 46) % 26);
    EXPECT_EQ(charAt(60, 16), 'A' + (15 + 59) % 26);
}

// A sparse file of 64 MB whose header claims 2^31-1 lumps: the reader walks
// it to its end (the holes read as unnamed lumps), counts the level lumps
// at both ends, and an untag takes them back.
TEST(PwadReader, LargeSparseFileIsReadToItsEnd) {
    TestMachine pc;
    const int64_t size = int64_t{64} << 20;
    // The start of the last whole entry: (67108864 - 12) / 16 gives 4194303 entries, which end at
    // 67108860, so the last one begins at 67108844 and four bytes remain behind it.
    const int64_t lastEntry = 12 + (size - 12) / 16 * 16 - 16;
    std::string header = wadHeaderBytes("PWAD", (size - 12) / 16, 12);
    std::string first = wadDirEntryBytes("MAP05"), last = wadDirEntryBytes("MAP06");
    int fd = open((pc.dir + "/BIG.WAD").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, header.data(), 12, 0), 12);
    ASSERT_EQ(pwrite(fd, first.data(), 16, 12), 16);
    ASSERT_EQ(pwrite(fd, last.data(), 16, lastEntry), 16);
    // Stretches the file over those last four bytes to its full size. What was never written reads
    // as zeros and need not take up disk space.
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
    int tagged = -1, untagged = -1;
    // No keys are scripted, because each level is used only once and no box opens.
    pc.call([&] { tagged = tagPwadLevels("BIG.WAD", true); });
    EXPECT_EQ(tagged, 1);
    EXPECT_EQ(usedLevels(), "MAP05:1 MAP06:1");
    pc.call([&] { untagged = tagPwadLevels("BIG.WAD", false); });
    EXPECT_EQ(untagged, 1);
    EXPECT_EQ(usedLevels(), "");
}
