// Text into fixed arrays, and printf into text whatever its length.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/stdout.h"
#include "platform/text.h"
#include "tests/support/machine.h"

namespace {

TEST(Text, CopiedIntoAFixedArray) {
    struct Case {
        const char* name;
        std::string text;
        const char* kept;
        bool whole;
    } cases[] = {
        {"fits", "DOOM2", "DOOM2", true},
        {"fills it to the NUL", "SERSETUP.EX", "SERSETUP.EX", true},
        {"cut to fit", "SERSETUP.EXE", "SERSETUP.EX", false},
        {"stops at a NUL", std::string("AB\0CD", 5), "AB", true},
        {"empty", "", "", true},
    };
    for (const Case& c : cases) {
        char to[12];
        std::memset(to, 'x', sizeof to);
        EXPECT_EQ(copyText(to, c.text), c.whole) << c.name;
        EXPECT_STREQ(to, c.kept) << c.name;
        // Nothing of what the array held before is left behind the text.
        for (size_t i = std::strlen(c.kept); i < sizeof to; ++i) EXPECT_EQ(to[i], 0) << c.name << " byte " << i;
    }
}

// The printf of the console, standard output and the DOS files gives the
// whole text, also beyond any buffer size.
TEST(Text, PrintfGivesTheWholeText) {
    EXPECT_EQ(formatText("-WARP %d", 12), "-WARP 12");
    EXPECT_EQ(formatText("%s", ""), "");
    const std::string longLine(1500, 'x');
    EXPECT_EQ(formatText("%s!", longLine.c_str()), longLine + "!");

    TestMachine pc;
    stdoutNoteClear();
    stdoutPrintf("%s", longLine.c_str());
    EXPECT_EQ(stdoutSinceClear().size(), longLine.size());
    consoleClear();
    consoleMoveTo(1, 1);
    consolePrintf("%s", longLine.c_str());
    // 1500 cells from the top left: 18 whole rows and 60 cells of the 19th.
    EXPECT_EQ(consoleCursorRow(), 19);
    EXPECT_EQ(consoleCursorColumn(), 61);
}

}  // namespace
