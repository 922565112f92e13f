// What the bridge and kelv-engine both read: the words and lines of DOS
// text, and what a command line or the batch file it calls runs.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dosfiles.h"
#include "tests/support/hostfiles.h"
#include "tools/dosline/doswords.h"
#include "tools/dosline/gamefolder.h"
#include "tools/dosline/launchcommand.h"

namespace {

using Words = std::vector<std::string>;

TEST(DosText, WordsAsEachReaderSplitsThem) {
    struct Case {
        const char* name;
        std::string text;
        Words dos;     // as a DOS program reads them
        Words native;  // as a native engine reads them
    };
    // clang-format off
    const Case cases[] = {
        {"blanks, tabs and line ends", " -WARP\t1\r\n-SKILL  3 ", {"-WARP", "1", "-SKILL", "3"},
         {"-WARP", "1", "-SKILL", "3"}},
        {"a quoted name", "-file \"my maps.wad\" x.wad", {"-file", "\"my", "maps.wad\"", "x.wad"},
         {"-file", "my maps.wad", "x.wad"}},
        {"empty quotes", "-a \"\" -b", {"-a", "\"\"", "-b"}, {"-a", "", "-b"}},
        {"Ctrl-Z", "-COM1\x1a-ANSWER", {"-COM1", "-ANSWER"}, {"-COM1", "-ANSWER"}},
        {"nothing", " \r\n", {}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dosWords(c.text), c.dos);
        // With groupWords the quotes themselves are dropped and the blanks between them kept, so
        // "my maps.wad" is one word and an empty pair still gives an empty word. The default
        // reading treats a quote as an ordinary character and splits at the blank inside.
        EXPECT_EQ(dosWords(c.text, Quotes::groupWords), c.native);
    }
    // Where a word stands, so that it can be replaced in place.
    const std::vector<DosWord> words = dosWordsAt("-DIAL  \"a b\"\r\n", Quotes::groupWords);
    // Stops the test on a wrong count, since words[1] below would otherwise be read out of range.
    ASSERT_EQ(words.size(), 2u);
    // "-DIAL" fills offsets 0 to 4 and two blanks follow, so the opening quote is at 7. The
    // closing quote is at 11 and end is one past it: the range covers the quotes, and replacing it
    // replaces them too.
    EXPECT_EQ(words[1].start, 7u);
    EXPECT_EQ(words[1].end, 12u);
}

TEST(DosText, LinesEndAtCtrlZ) {
    // An empty line is kept as an empty string, and a last line without a line end still counts.
    EXPECT_EQ(dosTextLines("@echo off\r\n\r\nA\nB"), (Words{"@echo off", "", "A", "B"}));
    // Two strings are joined because "\x1aB" in one literal would be read as a single longer hex
    // escape. Ctrl-Z cuts the text off here, whereas dosWords only splits at it and reads on.
    EXPECT_EQ(dosTextLines(std::string("A\r\n\x1a") + "B\r\n"), Words{"A"});
    EXPECT_EQ(dosTextLines(""), Words{});
}

TEST(DosLine, CommandOfALine) {
    struct Case {
        const char* line;
        const char* program;
        LaunchKind kind;
        const char* responseFile;
        bool inputFromNul;
        Words arguments;
    };
    // Only the first "@" word becomes the response file, without its "@"; a second one stays an
    // argument, as does a bare "@". Likewise "< x" stays in the arguments, because only input from
    // NUL is recognised. A blank line gives an empty program and the kind game.
    const Case cases[] = {
        {"SERSETUP.EXE @kelv.drf < NUL", "SERSETUP.EXE", LaunchKind::driver, "kelv.drf", true, {}},
        // "@" before a batch line only keeps it from being echoed.
        {"@doom2.exe @kelv.drf <nul", "doom2.exe", LaunchKind::game, "kelv.drf", true, {}},
        {"call DOOM2 -warp 7", "DOOM2", LaunchKind::game, "", false, {"-warp", "7"}},
        {"C:\\GAMES\\DOOM2.EXE", "C:\\GAMES\\DOOM2.EXE", LaunchKind::game, "", false, {}},
        {"ipxsetup @a.drf @b.drf", "ipxsetup", LaunchKind::driver, "a.drf", false, {"@b.drf"}},
        {"doom2.exe @ < x", "doom2.exe", LaunchKind::game, "", false, {"@", "<", "x"}},
        {"  ", "", LaunchKind::game, "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const LaunchCommand command = readLaunchCommand(c.line);
        EXPECT_EQ(command.program, c.program);
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.responseFile, c.responseFile);
        EXPECT_EQ(command.inputFromNul, c.inputFromNul);
        EXPECT_EQ(command.arguments, c.arguments);
    }
}

TEST(DosLine, CommandsOfABatchFile) {
    const std::map<std::string, std::string> files = {
        {"~kelv~.bat", "@echo off\r\nrem SERSETUP.EXE @x.drf\r\n\r\n  \r\nSERSETUP.EXE @kelv.drf < NUL\r\ncls\r\n"},
        {"QUIET.BAT", "@echo off\r\n@ECHO @kelv.drf\r\nREM\r\n"},
    };
    // An absent name gives nullopt rather than empty text, which is how a missing batch file
    // differs from one that runs nothing.
    const ReadDosFile read = [&](const std::string& name) -> std::optional<std::string> {
        const auto found = files.find(name);
        if (found == files.end()) return std::nullopt;
        return found->second;
    };
    struct Case {
        const char* line;
        const char* batchFile;
        bool batchFound;
        Words programs;
    };
    // Echo, rem and blank lines yield no command in either case of letters, but cls does.
    // batchFound is also false for a line that calls no batch file, so only a non-empty batchFile
    // beside it means a missing one.
    const Case cases[] = {
        {"~kelv~.bat", "~kelv~.bat", true, {"SERSETUP.EXE", "cls"}},
        {"CALL ~kelv~.bat", "~kelv~.bat", true, {"SERSETUP.EXE", "cls"}},
        {"QUIET.BAT", "QUIET.BAT", true, {}},
        {"GONE.BAT", "GONE.BAT", false, {}},
        {"doom2.exe -warp 1", "", false, {"doom2.exe"}},
        {"", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const LineCommands run = commandsOfLine(c.line, read);
        EXPECT_EQ(run.batchFile, c.batchFile);
        EXPECT_EQ(run.batchFound, c.batchFound);
        Words programs;
        for (const LaunchCommand& command : run.commands) programs.push_back(command.program);
        EXPECT_EQ(programs, c.programs);
    }
}

// A lookup in the game folder resolves a DOS name as the game would, and
// leaves the DOS current directory where it was.
TEST(GameFolder, NamesResolveWithoutMovingTheDosDirectory) {
    TempDir folder;
    writeFile(folder.path / "doom2.wad", "IWAD");
    writeFile(folder.path / "LongNamedLevels.wad", "PWAD");
    const std::string dir = folder.path.string();
    struct Case {
        const char* dosName;
        const char* found;
    } cases[] = {
        {"DOOM2.WAD", "doom2.wad"},
        {"LONGNA~1.WAD", "LongNamedLevels.wad"},
        {"MISSING.WAD", ""},
        {"../doom2.wad", ""},
    };
    // The name found is in the host's spelling, and empty when there is none. "../doom2.wad" must
    // find nothing even though the folder holds a doom2.wad: the path is not stripped to its last
    // part.
    for (const Case& c : cases) {
        // Set anew for each case, so that a lookup that moved the directory fails under its own
        // name and does not affect the next.
        dosSetDirectory("/nowhere");
        EXPECT_EQ(folderFileNamed(dir, c.dosName), c.found) << c.dosName;
        EXPECT_EQ(dosDirectory(), "/nowhere") << c.dosName;
    }
    EXPECT_EQ(readFolderFile(dir, "doom2.WAD"), std::optional<std::string>("IWAD"));
}

}  // namespace
